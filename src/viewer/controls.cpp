#include "viewer/controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

namespace rozurazi {

namespace {

// The style's dotted focus frame just inside `rect` of `widget`.
void DrawFocusFrame(QWidget* widget, const QRect& rect) {
  QStylePainter painter(widget);
  QStyleOptionFocusRect focus;
  focus.initFrom(widget);
  focus.rect = rect;
  focus.backgroundColor = widget->palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace

void SetColourPair(QWidget* widget, const QColor& text, const QColor& background) {
  QPalette p = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) p.setColor(role, text);
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) p.setColor(role, background);
  widget->setPalette(p);
  widget->setAutoFillBackground(true);
}

void KeepSelectionVisible(QWidget* widget) {
  QPalette p = widget->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  }
  widget->setPalette(p);
}

QFont FittedFont(QFont font, const QString& text, qreal room) {
  if (room <= 0 || QFontMetricsF(font).horizontalAdvance(text) <= room) return font;
  for (int stretch = 95; stretch >= 60; stretch -= 5) {
    font.setStretch(stretch);
    if (QFontMetricsF(font).horizontalAdvance(text) <= room) return font;
  }
  while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > room) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

void FitCaption(QAbstractButton* button) {
  QString caption = button->text();
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  // What the style puts round a caption: the size it gives a button for a wide one, less that width.
  QStyleOptionButton option;
  option.initFrom(button);
  constexpr int kWide = 1000;
  const int chrome =
      button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(kWide, 10), button).width() - kWide;
  button->setFont(FittedFont(button->font(), caption, button->width() - chrome));
}

QFont NamedFont(const char* family, int pixelSize, bool bold, QFont::StyleHint hint) {
  QFont font;
  QStringList families{QString::fromLatin1(family)};
  if (hint == QFont::SansSerif) families << QStringLiteral("Liberation Sans");
  font.setFamilies(families);
  font.setStyleHint(hint);
  if (hint == QFont::TypeWriter || hint == QFont::Monospace) font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont ViewerFace(int cellHeight) {
  QFont font;
  font.setFamilies({QStringLiteral("Terminal"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(cellHeight);
  return font;
}

QFont ViewerFont(int textWidth, int columns, int cellHeight) {
  QFont font = ViewerFace(cellHeight);
  const QString ruler(columns, QLatin1Char('M'));
  if (QFontInfo(font).family() == QLatin1String("Terminal") &&
      QFontMetricsF(font).horizontalAdvance(ruler) <= textWidth) {
    return font;  // the design's own cell
  }
  // A scalable face: the tallest size whose line fits the cell, then widened to the columns.
  for (int size = cellHeight; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetricsF(font).height() <= cellHeight) break;
  }
  const qreal advance = QFontMetricsF(font).horizontalAdvance(ruler);
  int stretch = std::clamp(static_cast<int>(100.0 * textWidth / advance), 50, 200);
  for (font.setStretch(stretch); stretch > 50 && QFontMetricsF(font).horizontalAdvance(ruler) > textWidth;) {
    font.setStretch(--stretch);
  }
  return font;
}

namespace {

// An arrow button of the up-down: a plain button face with a solid dark arrow, so the
// control reads as enabled at its small size (the style's own arrows come out pale there).
class ArrowButton : public QToolButton {
 public:
  ArrowButton(bool up, QWidget* parent) : QToolButton(parent), up_(up) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    // The face of a push button, raised or pressed.
    QStyleOptionButton face;
    face.initFrom(this);
    face.rect = rect();
    face.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, face);
    const QColor ink =
        isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText);
    const qreal w = std::min(width() - 6, 2 * (height() - 4)) / 2.0;  // half the arrow's base
    const QPointF c = QRectF(rect()).center() + QPointF(0, isDown() ? 0.5 : 0);
    const qreal h = w;  // the arrow's height
    QPolygonF arrow;
    if (up_) {
      arrow << QPointF(c.x() - w, c.y() + h / 2) << QPointF(c.x() + w, c.y() + h / 2) << QPointF(c.x(), c.y() - h / 2);
    } else {
      arrow << QPointF(c.x() - w, c.y() - h / 2) << QPointF(c.x() + w, c.y() - h / 2) << QPointF(c.x(), c.y() + h / 2);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(arrow);
    if (parentWidget() != nullptr && parentWidget()->hasFocus()) {
      // The keyboard's focus: a frame in the highlight colour round the button's face.
      painter.setRenderHint(QPainter::Antialiasing, false);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  bool up_;
};

}  // namespace

UpDown::UpDown(int minimum, int maximum, bool wrap, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), wrap_(wrap), position_(minimum) {
  up_ = new ArrowButton(true, this);
  down_ = new ArrowButton(false, this);
  up_->setObjectName("UpButton");
  down_->setObjectName("DownButton");
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
  }
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setFocusPolicy(Qt::StrongFocus);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up) {
    Step(1);
  } else if (event->key() == Qt::Key_Down) {
    Step(-1);
  } else {
    QWidget::keyPressEvent(event);
  }
}

// The arrow buttons cover the control: each shows its focus.
void UpDown::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  up_->update();
  down_->update();
}

void UpDown::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  up_->update();
  down_->update();
}

void UpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

void UpDown::setPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDown::Step(int delta) {
  int next = position_ + delta * increment_;
  if (next > maximum_) next = wrap_ ? minimum_ : maximum_;
  if (next < minimum_) next = wrap_ ? maximum_ : minimum_;
  position_ = next;
  emit clicked(delta > 0);
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setFocusPolicy(Qt::StrongFocus); }

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (!event->isAutoRepeat()) emit clicked();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QFont fitted = FittedFont(font(), text(), room.width());
  if (fitted == font()) {
    QLabel::paintEvent(event);
  } else {
    // Drawn as the label draws a plain caption, in the narrower face.
    QPainter painter(this);
    painter.setFont(fitted);
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(), text(),
                          foregroundRole());
  }
  if (hasFocus()) DrawFocusFrame(this, rect());
}

void FittingTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->text.isEmpty()) return;
  const QStyle* style = option->widget != nullptr ? option->widget->style() : QApplication::style();
  // The text's room beside the check box, less the blank the style keeps on each side.
  const int room = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() -
                   2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
  QFont font = option->font;
  const qreal advance = room > 0 ? QFontMetricsF(font).horizontalAdvance(option->text) : 0;
  if (room <= 0 || advance <= room) return;
  // Rows of one width take one fitting (a day's keys mostly have one length in a fixed-pitch
  // face): the narrower face found for an earlier row of the same width serves when the text
  // fits it.
  const QString fitKey = font.key() + QLatin1Char('/') + QString::number(room) + QLatin1Char('/') +
                         QString::number(advance, 'f', 2) + QLatin1Char('/') + QString::number(option->text.size());
  const auto known = fitted_.constFind(fitKey);
  if (known != fitted_.constEnd() && QFontMetricsF(*known).horizontalAdvance(option->text) <= room) {
    font = *known;
  } else {
    font = FittedFont(font, option->text, room);
    fitted_.insert(fitKey, font);
  }
  option->font = font;
  option->fontMetrics = QFontMetrics(font);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

}  // namespace rozurazi
