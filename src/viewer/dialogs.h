// The four dialogs of the program, created once at start and reused. Each starts as an
// empty window of its own class with its caption.
#pragma once

#include <QDialog>

#include "viewer/print_dialogs.h"

namespace rozurazi {

// Track groups, report types and performance lines.
class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsForm(QWidget* parent = nullptr);
};

// The scratch editor.
class TEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditForm(QWidget* parent = nullptr);
};

// The dialogs of the running program, set by the program entry once they exist.
extern TOptionsForm* OptionsForm;
extern TEditForm* EditForm;
extern TPrinterXForm* PrinterXForm;
extern TDezoOpts* DezoOpts;

}  // namespace rozurazi
