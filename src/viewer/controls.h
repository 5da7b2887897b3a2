// Small controls the main window needs that Qt does not have as such.
#pragma once

#include <QFont>
#include <QLabel>
#include <QWidget>

class QToolButton;

namespace rozurazi {

// A font by family name, with a style hint so that a fitting face answers where the
// named one is not installed.
QFont NamedFont(const char* family, int pixelSize, bool bold, QFont::StyleHint hint);

// An up-down control: two arrow buttons stepping a position within a range.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  UpDown(int minimum, int maximum, bool wrap, QWidget* parent = nullptr);

  int position() const { return position_; }
  void setPosition(int position);  // kept within the range; raises no signal

 signals:
  // After a step by the user: `up` for the upper button.
  void clicked(bool up);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(int delta);

  QToolButton* up_;
  QToolButton* down_;
  int minimum_;
  int maximum_;
  bool wrap_;
  int position_;
};

// A label that reports clicks and double clicks.
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace rozurazi
