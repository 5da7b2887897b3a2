/*
 * Loads the built-in markdown into a text browser once, at construction; closing only hides the
 * window, so a later Open shows it where the reader left off.
 */
#include "viewer/user_guide.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace rozurazi {

namespace {

constexpr int kGuideWidth = 760;
constexpr int kGuideHeight = 640;
constexpr int kGuideMargin = 14;

}  // namespace

QByteArray UserGuideMarkdown() {
  const std::string_view text = UserGuideText();
  // The size is passed because a string_view need not end in a null.
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

TUserGuide::TUserGuide(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("UserGuide");
  setWindowTitle(QStringLiteral("How to use Rozurazi"));
  resize(kGuideWidth, kGuideHeight);
  GuideText = new QTextBrowser(this);
  GuideText->setObjectName("GuideText");
  // A clicked link would otherwise replace the guide in the browser.
  GuideText->setOpenLinks(false);
  GuideText->document()->setDocumentMargin(kGuideMargin);
  GuideText->setMarkdown(QString::fromUtf8(UserGuideMarkdown()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GuideText);
}

void TUserGuide::keyPressEvent(QKeyEvent* event) {
  // Escape closes the guide, as it closes the find bar.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TUserGuide::Open() {
  show();
  // For a guide already open behind another window, show() alone changes nothing.
  raise();
  activateWindow();
  GuideText->setFocus();
}

}  // namespace rozurazi
