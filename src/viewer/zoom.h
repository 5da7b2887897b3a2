// The viewer's zoom: Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel scale its text; the 80
// columns of a report stay 80 columns, scrolled across when they no longer fit.
#pragma once

#include <QObject>

class QPlainTextEdit;

namespace rozurazi {

class ViewerZoomer : public QObject {
  Q_OBJECT

 public:
  // `textWidth`: the viewer's width for 80 columns at the design's size.
  ViewerZoomer(QPlainTextEdit* viewer, int textWidth, QObject* parent = nullptr);

  int Step() const { return step_; }
  // Shows the text at `step` (clamped); raises `changed` when the step changed.
  void SetStep(int step);
  void ZoomIn() { SetStep(step_ + 1); }
  void ZoomOut() { SetStep(step_ - 1); }
  void Reset() { SetStep(0); }

 signals:
  void changed(int step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();

  QPlainTextEdit* viewer_;
  int textWidth_;
  int step_ = 0;
  int wheel_ = 0;  // wheel turns not yet a whole notch
};

}  // namespace rozurazi
