/*
 * Sets up a small fixed-size window with its own light colours and moves it to the middle of the
 * primary screen's available area; with no primary screen the position is left alone.
 */
#include "app/splash.h"

#include <QGuiApplication>
#include <QScreen>

namespace rozurazi {

TSplash::TSplash(QWidget* parent) : QWidget(parent) {
  setObjectName("Splash");
  setWindowTitle("    initializing...");
  setFixedSize(384, 262);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(240, 240, 240));
  p.setColor(QPalette::WindowText, Qt::black);  // a pair, whatever the desktop's palette
  setPalette(p);
  setAutoFillBackground(true);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

}  // namespace rozurazi
