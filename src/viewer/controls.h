// Small controls the main window needs that Qt does not have as such.
#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace rozurazi {

// A font by family name, with a style hint so that a fitting face answers where the
// named one is not installed. A sans serif family falls back to Liberation Sans, whose
// narrower letters keep the captions inside controls laid out for the named face.
QFont NamedFont(const char* family, int pixelSize, bool bold, QFont::StyleHint hint);

// The viewer's font: "Terminal" where the system has it; elsewhere DejaVu Sans Mono (every
// glyph of code page 437), at the largest size whose line fits `cellHeight` pixels and
// widened so that `columns` columns fill `textWidth` pixels: the character cell of the
// memo's design, 8 x 12 in its 640 pixels of text.
QFont ViewerFont(int textWidth, int columns = 80, int cellHeight = 12);
// The viewer's faces in the order tried, at `cellHeight` pixels, before the fitting.
QFont ViewerFace(int cellHeight = 12);

// Colours are set in pairs, so that whatever palette the style or the desktop brings (a dark
// one, say), no text is drawn in a colour of the style's on a background of ours or the
// other way round. SetColourPair gives `widget` its text colour on its background, for the
// window and the text-field roles alike, and fills its background.
void SetColourPair(QWidget* widget, const QColor& text, const QColor& background);
// Draws `widget`'s selection in the palette's own highlight pair whether the widget has the
// focus or not: a style whose inactive highlight is the window's colour (the Windows
// style's) would hide it, as it would the viewer's current find hit while the find bar
// has the focus.
void KeepSelectionVisible(QWidget* widget);

// `font` made narrower (and, when that is not enough, smaller) until `text` fits `room`
// pixels, measured with the face the system actually gives for it; `font` itself when the
// text fits.
QFont FittedFont(QFont font, const QString& text, qreal room);
// Gives `button` the fitted face of its caption (without its mnemonic's "&") for the room its
// style leaves inside it; call it once its geometry and font are set.
void FitCaption(QAbstractButton* button);

// An up-down control: two arrow buttons stepping a position within a range. It takes the
// keyboard focus: Up and Down step it as its buttons do.
class UpDown : public QWidget {
  Q_OBJECT

 public:
  UpDown(int minimum, int maximum, bool wrap, QWidget* parent = nullptr);

  int position() const { return position_; }
  void setPosition(int position);                               // kept within the range; raises no signal
  void setIncrement(int increment) { increment_ = increment; }  // the size of one step

 signals:
  // After a step by the user: `up` for the upper button.
  void clicked(bool up);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Step(int delta);

  QToolButton* up_;
  QToolButton* down_;
  int minimum_;
  int maximum_;
  bool wrap_;
  int position_;
  int increment_ = 1;
};

// A label that reports clicks and double clicks. It takes the keyboard focus, shown by a
// dotted frame, and Enter or Space click it.
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// A ClickLabel draws its caption whole, narrower where the face it gets is too wide.
// Draws each row's text whole: a text wider than its column is drawn narrower (and, when
// that is not enough, smaller), never cut.
class FittingTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  // The narrower faces found so far, by face, room, width and length of the text.
  mutable QHash<QString, QFont> fitted_;
};

}  // namespace rozurazi
