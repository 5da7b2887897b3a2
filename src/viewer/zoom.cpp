#include "viewer/zoom.h"

#include <QPlainTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "data/viewer_zoom.h"
#include "viewer/controls.h"

namespace rozurazi {

namespace {
constexpr int kDesignCellHeight = 12;
constexpr int kNotch = 120;  // one notch of a mouse wheel, in its eighths of a degree
}  // namespace

ViewerZoomer::ViewerZoomer(QPlainTextEdit* viewer, int textWidth, QObject* parent)
    : QObject(parent), viewer_(viewer), textWidth_(textWidth) {
  viewer_->viewport()->installEventFilter(this);
}

void ViewerZoomer::SetStep(int step) {
  step = std::clamp(step, kZoomMin, kZoomMax);
  if (step == step_) return;
  step_ = step;
  Apply();
  emit changed(step_);
}

void ViewerZoomer::Apply() {
  const double factor = ZoomFactor(step_);
  const int width = static_cast<int>(std::lround(textWidth_ * factor));
  const int cell = static_cast<int>(std::lround(kDesignCellHeight * factor));
  // Larger than the design, a line keeps its 80 columns and the viewer scrolls across.
  const bool wider = step_ > 0;
  viewer_->setLineWrapMode(wider ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  viewer_->setHorizontalScrollBarPolicy(wider ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  viewer_->setFont(ViewerFont(width, 80, cell));
  viewer_->ensureCursorVisible();
}

bool ViewerZoomer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      wheel_ += wheel->angleDelta().y();
      while (wheel_ >= kNotch) {
        wheel_ -= kNotch;
        ZoomIn();
      }
      while (wheel_ <= -kNotch) {
        wheel_ += kNotch;
        ZoomOut();
      }
      return true;  // the viewer's own Ctrl+wheel zoom would change the face
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace rozurazi
