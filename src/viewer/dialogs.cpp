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

TPrinterXForm::TPrinterXForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PrinterXForm");
  setWindowTitle("PCL Printer Options");
  setGeometry(302, 199, 500, 300);
}

TDezoOpts::TDezoOpts(QWidget* parent) : QDialog(parent) {
  setObjectName("DezoOpts");
  setWindowTitle("DezoOpts");
  resize(640, 480);
}

}  // namespace rozurazi
