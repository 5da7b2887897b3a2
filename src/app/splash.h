// The window shown while the program starts.
#pragma once

#include <QWidget>

namespace rozurazi {

// An empty window, client area 384 x 262, centred, titled "    initializing...".
class TSplash : public QWidget {
  Q_OBJECT

 public:
  explicit TSplash(QWidget* parent = nullptr);
};

}  // namespace rozurazi
