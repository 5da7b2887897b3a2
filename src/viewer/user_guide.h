// The user's guide: docs/USER-GUIDE.md, built into the program, in a read-only window of its
// own beside the main window, with its headings, tables and lists.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <string_view>

class QTextBrowser;

namespace rozurazi {

// The guide's text as the program carries it (markdown, UTF-8), compiled in from
// docs/USER-GUIDE.md by the build.
std::string_view UserGuideText();
QByteArray UserGuideMarkdown();

class TUserGuide : public QWidget {
  Q_OBJECT

 public:
  // A window of its own, owned by `owner` (the main window), which closes with it.
  explicit TUserGuide(QWidget* owner);

  // Shows the window, in front, at the guide's top the first time.
  void Open();

  QTextBrowser* GuideText = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rozurazi
