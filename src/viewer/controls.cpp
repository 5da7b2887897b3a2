#include "viewer/controls.h"

#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

namespace rozurazi {

QFont NamedFont(const char* family, int pixelSize, bool bold, QFont::StyleHint hint) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(hint);
  if (hint == QFont::TypeWriter || hint == QFont::Monospace) font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

UpDown::UpDown(int minimum, int maximum, bool wrap, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), wrap_(wrap), position_(minimum) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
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
}

void UpDown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

void UpDown::setPosition(int position) { position_ = std::clamp(position, minimum_, maximum_); }

void UpDown::Step(int delta) {
  int next = position_ + delta;
  if (next > maximum_) next = wrap_ ? minimum_ : maximum_;
  if (next < minimum_) next = wrap_ ? maximum_ : minimum_;
  position_ = next;
  emit clicked(delta > 0);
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
