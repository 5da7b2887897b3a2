// The two dialogs of printing: "PCL Printer Options" (the printer of the program run, the
// paper and duplex choices and the print density of the PCL modes) and the schedule's page
// options. Both are created once and reused.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "data/settings.h"
#include "print/print_request.h"
#include "print/schedule_options.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rozurazi {

class Printer;
class UpDown;

// Printer choice for the PCL print modes.
class TPrinterXForm : public QDialog {
  Q_OBJECT

 public:
  // The Legal box starts with the stored choice (OptionFlags bit 3 of `settings`), the
  // Duplex box unchecked.
  explicit TPrinterXForm(const SettingsRecord& settings, QWidget* parent = nullptr);

  // Lists the installed printers of `printer` and remembers its current printer. Runs once:
  // the list stays as it was filled for the rest of the run.
  void FormCreate(Printer& printer);
  bool Filled() const { return printer_ != nullptr; }

  // The printer last applied with OK (at first the one current when the list was filled);
  // -1 for none.
  int RememberedPrinterIndex() const { return remembered_; }
  int SelectedPrinterIndex() const;
  void SelectPrinterIndex(int index);  // -1 selects none

  // The chosen print density; none when no item is chosen.
  std::optional<PrintDarkness> DarknessChoice() const;

 public slots:
  void SelectOKClick();

 protected:
  // Every closing, OK or otherwise, goes through here.
  void done(int result) override;

 private:
  void FormClose();

  QButtonGroup* printerButtons_ = nullptr;
  QButtonGroup* darknessButtons_ = nullptr;
  QVBoxLayout* printerItems_ = nullptr;
  Printer* printer_ = nullptr;
  int remembered_ = -1;

 public:
  QGroupBox* PrinterList = nullptr;
  QLabel* NoPrinterLabel = nullptr;
  QPushButton* SelectOK = nullptr;
  QCheckBox* DuplexBox = nullptr;
  QCheckBox* LegalBox = nullptr;
  QGroupBox* Darkness = nullptr;
};

// Page options of schedule printing.
class TDezoOpts : public QDialog {
  Q_OBJECT

 public:
  explicit TDezoOpts(QWidget* parent = nullptr);

  // Sets the controls and the working values from `settings` and shows the dialog modally;
  // OK writes the working values back into `settings`.
  int Open(SettingsRecord& settings);
  // The first half of Open: the controls and working values from `settings`.
  void Load(SettingsRecord& settings);

  // How the three key handlers show their text (a plain message box unless replaced).
  std::function<void(const QString&)> ShowKeyMessage;

 public slots:
  void OptimumLinesClick();
  void MaximumLinesClick();
  void x2Click();
  void OKClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void FormKeyDown();
  void FormKeyPress();
  void FormKeyUp();
  bool FormHasFocus() const;
  void ShowWorking();

  SettingsRecord* settings_ = nullptr;
  SchedulePageOptions working_;

 public:
  QLabel* OPTIMUMlabel = nullptr;
  UpDown* OptimumLines = nullptr;
  QLabel* OptimumPanel = nullptr;
  QLabel* MAXIMUMlabel = nullptr;
  UpDown* MaximumLines = nullptr;
  QLabel* MaximumPanel = nullptr;
  QCheckBox* x2 = nullptr;
  QPushButton* OK = nullptr;
};

}  // namespace rozurazi
