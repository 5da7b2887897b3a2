// The dialogs of printing: "WIN Printer Setup" (the printer or PDF file, the paper and the
// orientation of the WIN modes and the schedule), "PCL Printer Options" (the raw queue, the
// paper and duplex choices and the print density of the PCL modes) and the schedule's page
// options. Each is created once and reused.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/settings.h"
#include "print/print_request.h"
#include "print/schedule_options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace rozurazi {

// Sets `dialog` up as the program's own chooser of a PDF file to write (not the system's, so
// it looks and behaves alike everywhere, the tests' included).
void SetUpPdfFileDialog(QFileDialog& dialog);

class Printer;
class UpDown;

// Printer choice for the WIN print modes and the schedule, which draw through the printer
// object: one of the installed printers or a PDF file, its paper and orientation. A PDF file
// can be chosen with no printer installed. The choice is the printer object's, apart from
// the raw queue the PCL modes send to.
class TPrintSetupForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintSetupForm(QWidget* parent = nullptr);

  // Shows the choices of `printer` as they stand and, modally, lets the user change them;
  // OK makes them the printer object's. Returns the dialog's result.
  int Open(Printer& printer);
  // The first half of Open: the controls from `printer`.
  void Load(Printer& printer);
  // The PDF entry's index in PrinterChoice (after the printers); -1 when the printer object
  // cannot write one.
  int PdfItem() const { return pdfItem_; }

 public slots:
  void OKClick();
  void BrowseClick();

 private:
  void PrinterChanged(int item);
  void FillPapers(const QString& selected);

  Printer* printer_ = nullptr;
  QPrinter* qprinter_ = nullptr;
  int pdfItem_ = -1;
  int shownItem_ = -1;

 public:
  QComboBox* PrinterChoice = nullptr;
  QLabel* NoPrinterLabel = nullptr;
  QLabel* PdfFileLabel = nullptr;
  QLineEdit* PdfFile = nullptr;
  QPushButton* PdfBrowse = nullptr;
  QComboBox* PaperSize = nullptr;
  QRadioButton* Portrait = nullptr;
  QRadioButton* Landscape = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* CancelButton = nullptr;
};

// Printer choice for the PCL print modes: the queue their raw stream goes to, kept apart from
// the printer object's choice for the WIN modes (a driver's job on a raw PCL queue prints as
// garbage, and a PCL stream needs a printer, never a file).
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
  // The queue a PCL job goes to: the remembered printer's, the system default's for none;
  // empty with no printer installed or before the list was filled.
  std::string QueueName() const;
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
  std::vector<std::string> names_;
  int remembered_ = -1;
  int default_ = -1;  // the printer current when the list was filled: the system default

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
  // Centred on the main window, at the same place at every opening.
  void showEvent(QShowEvent* event) override;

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
