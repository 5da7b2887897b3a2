#include "viewer/dialogs.h"

namespace rozurazi {

TOptionsForm* OptionsForm = nullptr;
TEditForm* EditForm = nullptr;
TPrinterXForm* PrinterXForm = nullptr;
TDezoOpts* DezoOpts = nullptr;

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OptionsForm");
  setWindowTitle("Options");
}

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("EditForm");
  setWindowTitle("Edit");
}

}  // namespace rozurazi
