// The main window's printing: the print mode selector, PRINT and "PRINT Current View  Only",
// the printer choice, the print preview, and the post-time schedule with its page options.
// The rules live in the print core; these handlers gather the window's state and show the
// outcome.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/error_report.h"
#include "platform/qt_printer.h"
#include "platform/qt_text.h"
#include "platform/system_spooler.h"
#include "print/driver_compose.h"
#include "print/print_file.h"
#include "print/print_modes.h"
#include "print/print_request.h"
#include "print/schedule.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"
#include "viewer/print_run.h"

namespace rozurazi {

namespace {

PrintDeviceFactory& Factory() {
  static PrintDeviceFactory factory;
  return factory;
}

QString Caption(int printMode) { return QString::fromLatin1(kPrintModeCaptions[static_cast<std::size_t>(printMode)]); }

// True when the printer object writes a PDF file chosen in the print setup.
bool PrintsToFile(Printer& printer) {
  QPrinter* qprinter = QtPrinterOf(printer);
  return qprinter != nullptr && qprinter->outputFormat() == QPrinter::PdfFormat &&
         !qprinter->outputFileName().isEmpty();
}

// Says plainly that there is nothing to print on, before any file is written. A PCL job
// needs a printer; a drawn print (a WIN mode, or the schedule in any mode) can still go into
// a PDF file chosen in the print setup, which the label opens in the WIN modes only.
void RequirePrinter(Printer& printer, bool pclJob, bool pclModeSelected) {
  if (!printer.PrinterNames().empty()) return;
  if (!pclJob && PrintsToFile(printer)) return;
  if (pclJob) throw PrinterError("Cannot print: no printer is installed.");
  if (pclModeSelected) {
    throw PrinterError(
        "Cannot print: no printer is installed.\n"
        "Choose a WIN print mode and click the print mode label to print into a PDF file instead.");
  }
  throw PrinterError(
      "Cannot print: no printer is installed.\n"
      "Click the print mode label to print into a PDF file instead.");
}

// Deletes a temporary file when the scope ends, however it ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (FileExists(path_)) RunGuarded([&] { DeleteFile(path_); });
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A PDF file's name made from the day and what it holds, in characters every file system takes.
QString PdfFileName(const QString& day, const QString& subject) {
  QString name = QString("Rozurazi %1 %2").arg(day.trimmed(), subject).simplified();
  for (QChar& c : name)
    if (!(c.isLetterOrNumber() || c == ' ' || c == '-' || c == '_' || c == '.')) c = '-';
  return name + ".pdf";
}

// How a print names the reports it holds: the file of a single one (its key), else their number.
QString SubjectOf(const std::vector<std::string>& reportPaths) {
  if (reportPaths.size() == 1) return QFileInfo(FromUtf8(reportPaths.front())).fileName();
  return QString("%1 reports").arg(reportPaths.size());
}

// The printer a print of the system's printer object goes to through the print server;
// empty for a PDF file and for other printer objects.
std::string ServerPrinterOf(Printer& printer) {
  if (!PrintsThroughTheSystem() || PrintsToFile(printer)) return {};
  return printer.DeviceName();
}

void RequirePrintServerOf(PrintProgress& progress) { RequirePrintServer({}, &progress); }

// The progress dialog's line of where a print goes: the raw PCL queue `queue` of a PCL job,
// else the printer object's PDF file or printer.
QString DestinationLine(Printer& printer, bool pcl, const std::string& queue) {
  if (pcl) return QString("To the raw PCL queue \"%1\"").arg(FromUtf8(queue));
  if (PrintsToFile(printer))
    return QString("Into the PDF file \"%1\"").arg(QDir::toNativeSeparators(QtPrinterOf(printer)->outputFileName()));
  try {
    return QString("To the printer \"%1\"").arg(FromUtf8(printer.DeviceName()));
  } catch (const Error&) {
    return QString("To the printer");
  }
}

}  // namespace

bool PrintsThroughTheSystem() { return !Factory(); }

void SetPrintDeviceFactory(PrintDeviceFactory factory) { Factory() = std::move(factory); }

PrintDevices MakePrintDevices() {
  if (Factory()) return Factory()();
  return {MakeSystemPrinter(), MakeSystemSpooler()};
}

// --- devices and dialogs ----------------------------------------------------------------

PrintRun& TMainForm::PrintRunner() {
  if (printRun_ == nullptr) {
    printRun_ = new PrintRun(this);
    // The end of a print: the controls come back, and a close asked for meanwhile happens,
    // with the day merged back as always.
    connect(printRun_, &PrintRun::ended, this, [this] {
      PrintButton->setEnabled(true);
      // A signal's end of the run waited for the print: it happens now.
      if (endAfterPrint_) {
        QTimer::singleShot(0, this, [this] { CloseAtSignal(std::exchange(endAfterPrint_, nullptr)); });
      }
    });
    connect(printRun_, &PrintRun::closeAsked, this, &QWidget::close, Qt::QueuedConnection);
  }
  return *printRun_;
}

bool TMainForm::Printing() const { return printRun_ != nullptr && printRun_->Busy(); }

Printer& TMainForm::PrinterObject() {
  const bool first = !PrintRunner().DevicesMade();
  Printer& printer = PrintRunner().PrinterObject();
  if (first) {
    // The PCL options list the printers once, and remember the printer current at first use.
    PclOptions().FormCreate(printer);
    ShowPrintDestination();
  }
  return printer;
}

RawSpooler& TMainForm::Spooler() {
  PrinterObject();
  return PrintRunner().Spooler();
}

TPrintSetupForm& TMainForm::PrintSetup() {
  if (!printSetup_) printSetup_ = std::make_unique<TPrintSetupForm>(this);
  return *printSetup_;
}

TPrinterXForm& TMainForm::PclOptions() {
  if (!pclOptions_) pclOptions_ = std::make_unique<TPrinterXForm>(settings_, this);
  return *pclOptions_;
}

TDezoOpts& TMainForm::ScheduleOptions() {
  if (!scheduleOptions_) scheduleOptions_ = std::make_unique<TDezoOpts>(this);
  return *scheduleOptions_;
}

// --- the print mode selector ------------------------------------------------------------

void TMainForm::FontSelectClick(bool) {
  state_.PrintMode = PrintModeAt(FontSelect->position());
  SpinFont->setText(Caption(state_.PrintMode));
  PrintButton->setEnabled(true);
  const TPrinterXForm& pcl = PclOptions();
  const bool legal = pcl.LegalBox->isChecked();
  const bool duplex = pcl.DuplexBox->isChecked();
  settings_.OptionFlags = OptionFlagsFor(state_.PrintMode, legal, duplex);
  settings_.LegalFlag = legal;
  settings_.DuplexFlag = duplex;
  ShowPrintDestination();
}

// --- where PRINT goes -------------------------------------------------------------------

QString TMainForm::PrintDestination() {
  const bool pcl = IsPclMode(state_.PrintMode);
  // The printers are listed at the first print or printer dialog, not before: until then
  // the print goes to the system's default.
  if (printRun_ == nullptr || !printRun_->DevicesMade() || printRun_->JobRunning())
    return pcl ? "the system's default printer, as a raw PCL job" : "the system's default printer";
  Printer& printer = PrinterObject();
  if (pcl) {
    const std::string queue = PclOptions().QueueName();
    if (queue.empty()) return "nowhere: no printer is installed for the PCL modes";
    return QString("the raw PCL queue \"%1\"").arg(FromUtf8(queue));
  }
  if (PrintsToFile(printer)) {
    const QString folder =
        lastPdfFolder_.isEmpty() ? QFileInfo(QtPrinterOf(printer)->outputFileName()).absolutePath() : lastPdfFolder_;
    return QString("a PDF file in \"%1\" (each print asks for its name)").arg(QDir::toNativeSeparators(folder));
  }
  if (printer.PrinterNames().empty()) return "nowhere: no printer is installed (click here to choose a PDF file)";
  try {
    return QString("the printer \"%1\"").arg(FromUtf8(printer.DeviceName()));
  } catch (const Error&) {
    return "the current printer";
  }
}

void TMainForm::ShowPrintDestination() {
  SpinFont->setToolTip("CLICK for  More Options\nPRINT goes to " + PrintDestination());
}

// --- PRINT and the current view ---------------------------------------------------------

bool TMainForm::ChoosePdfFile(Printer& printer, const QString& subject) {
  if (!PrintsToChosenPdfFile(printer)) return true;
  QPrinter* qprinter = QtPrinterOf(printer);
  if (lastPdfFolder_.isEmpty()) lastPdfFolder_ = QFileInfo(qprinter->outputFileName()).absolutePath();
  QFileDialog dialog(this, "Print into a PDF file");
  dialog.setObjectName("PdfFileDialog");
  SetUpPdfFileDialog(dialog);
  dialog.setDirectory(lastPdfFolder_);
  dialog.selectFile(PdfFileName(RaceDate->text(), subject));
  // The dialog itself asks before it replaces a file that exists.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString file = dialog.selectedFiles().front();
  lastPdfFolder_ = QFileInfo(file).absolutePath();
  qprinter->setOutputFileName(file);
  return true;
}

void TMainForm::AskPrintServerFirst() {
  if (PrintRunner().DevicesMade() || !PrintsThroughTheSystem()) return;
  PrintRunner().Job({"Asking the print server ...", {}}, RequirePrintServerOf);
}

bool TMainForm::PrintServerAnswersForADialog() {
  if (PrintRunner().DevicesMade() || !PrintsThroughTheSystem()) return true;
  PrintButton->setEnabled(false);
  bool answered = false;
  RunGuarded([&] {
    PrintRunner().Request([&] {
      try {
        AskPrintServerFirst();
        // A close asked for meanwhile comes first.
        answered = !PrintRunner().CloseAsked();
      } catch (const PrintCancelled&) {
        // Cancelled: the dialog does not open.
      }
    });
  });
  return answered;
}

void TMainForm::RunPrint(PrintRequest request, const QString& subject) {
  PrintButton->setEnabled(false);
  RunGuarded([&] {
    PrintRunner().Request([&] {
      try {
        // Qt's calls to the print server wait without a limit: before the first of them, the
        // server is asked, with one, whether it answers.
        AskPrintServerFirst();
        Printer& printer = PrinterObject();
        const bool pcl = IsPclMode(request.printMode);
        RequirePrinter(printer, pcl, pcl);
        // A PCL job goes to the queue chosen in its own options, never into a file.
        if (pcl) request.rawQueue = PclOptions().QueueName();
        if (!pcl && !ChoosePdfFile(printer, subject)) return;
        RawSpooler& spooler = Spooler();
        std::string server = ServerPrinterOf(printer);
        if (pcl && !server.empty()) server = request.rawQueue;
        bool legal = settings_.LegalFlag;
        const PrintRun::Text text{"Printing ...", DestinationLine(printer, pcl, request.rawQueue)};
        PrintRunner().Job(text, [&](PrintProgress& progress) {
          if (!server.empty()) RequirePrintServer(server, &progress);
          legal = RunPrintRequest(request, printer, spooler, &progress);
        });
        settings_.LegalFlag = legal;
      } catch (const PrintCancelled&) {
        // Stopped by the user: the document was dropped, nothing more to say.
      }
    });
  });
  ShowPrintDestination();
}

void TMainForm::PrintButtonClick() {
  if (Printing()) return;
  const std::vector<CatalogueRow> rows = Rows();
  if (!AnyChecked(rows)) {
    ShowWarningBox("Nothing to print: no report is checked.\nCheck the reports to print in the list first.");
    return;
  }
  PrintRequest request;
  request.sources = CheckedReportPaths(state_.Keys, rows);
  const TPrinterXForm& pcl = PclOptions();
  settings_.LegalFlag = pcl.LegalBox->isChecked();
  settings_.DuplexFlag = pcl.DuplexBox->isChecked();
  request.workFolder = settings_.WorkFolder;
  request.printMode = state_.PrintMode;
  request.legal = settings_.LegalFlag;
  request.duplex = settings_.DuplexFlag;
  request.darkness = pcl.DarknessChoice();
  RunPrint(request, SubjectOf(request.sources));
}

void TMainForm::Quickie() {
  if (Printing()) return;
  if (currentReportPath_.empty()) {
    ShowWarningBox("Nothing to print: no report is shown in the viewer.");
    return;
  }
  PrintRequest request;
  request.workFolder = settings_.WorkFolder;
  request.sources.push_back(currentReportPath_);
  request.printMode = state_.PrintMode;
  // The flags as they stand: the boxes are read by PRINT and the mode selector only.
  request.legal = settings_.LegalFlag;
  request.duplex = settings_.DuplexFlag;
  request.darkness = PclOptions().DarknessChoice();
  RunPrint(request, QFileInfo(FromUtf8(currentReportPath_)).completeBaseName());
}

// --- printer choice ---------------------------------------------------------------------

void TMainForm::SpinFontDblClick() {
  // A double click follows a click: one dialog opens, not two.
  if (Printing() || QApplication::activeModalWidget() != nullptr) return;
  if (!PrintServerAnswersForADialog()) return;
  if (!IsPclMode(state_.PrintMode)) {
    OpenPrintSetup();
  } else {
    TPrinterXForm& pcl = PclOptions();
    RunGuarded([&] { pcl.FormCreate(PrinterObject()); });
    pcl.exec();
  }
  ShowPrintDestination();
}

void TMainForm::OpenPrintSetup() {
  RunGuarded([&] {
    Printer& printer = PrinterObject();
    // A printer or PDF file chosen there is the printer object's from now on, for the WIN
    // modes and the schedule; the PCL modes keep the queue of their own options.
    PrintSetup().Open(printer);
  });
}

// --- print preview ----------------------------------------------------------------------

void TMainForm::PreviewClick() {
  if (Printing()) return;
  if (IsPclMode(state_.PrintMode)) {
    ShowWarningBox("The print preview shows the WIN print modes.\nChoose one with the print mode selector first.");
    return;
  }
  const std::vector<CatalogueRow> rows = Rows();
  const std::vector<std::string> sources = CheckedReportPaths(state_.Keys, rows);
  if (!AnyChecked(rows)) {
    ShowWarningBox("Nothing to preview: no report is checked.");
    return;
  }
  if (!PrintServerAnswersForADialog()) return;
  bool printAfter = false;
  RunGuarded([&] {
    Printer& printer = PrinterObject();
    QPrinter* current = QtPrinterOf(printer);
    QPrinter own(QPrinter::HighResolution);
    QPrinter* target = current != nullptr ? current : &own;
    TemporaryFile printFile(settings_.WorkFolder + std::string(names::kPrintFile));
    BuildPrintFile(printFile.path(), sources);

    QPrintPreviewDialog dialog(target, this);
    dialog.setObjectName("PrintPreviewDialog");
    // The title says what the pages are: the checked reports, as PRINT prints them.
    dialog.setWindowTitle(QString("Print Preview: %1 as PRINT prints them in %2")
                              .arg(sources.size() == 1 ? QString("the checked report")
                                                       : QString("the %1 checked reports").arg(sources.size()),
                                   Caption(state_.PrintMode).trimmed()));
    dialog.resize(900, 720);
    const char letter = LayoutLetterOf(state_.PrintMode);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* pages) {
      bool legal = settings_.LegalFlag;  // a preview leaves the paper flag as it is
      RunGuarded([&] {
        std::unique_ptr<Printer> preview = MakePrinterOn(*pages);
        DriverCompose(*preview, printFile.path(), letter, legal);
      });
    });
    // The preview's Print button prints as PRINT does, through the program's printer object.
    for (QAction* action : dialog.findChildren<QAction*>()) {
      if (action->text().remove('&') != "Print") continue;
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, &dialog, [&] {
        printAfter = true;
        dialog.accept();
      });
    }
    dialog.exec();
  });
  if (printAfter) PrintButtonClick();
}

// --- the post-time schedule -------------------------------------------------------------

void TMainForm::ReloadCurrentView() {
  if (!currentReportPath_.empty() && FileExists(currentReportPath_)) {
    RunGuarded([&] { MainMemo->setPlainText(ViewerText(currentReportPath_)); });
  } else {
    MainMemo->setPlainText(QString::fromLatin1(kRuler));
  }
}

void TMainForm::PrintDezoClick() {
  if (Printing()) return;
  // Nothing kept: nothing prints, it says so, and the view stays as it is.
  if (FilterScheduleLines(state_.Schedule.Lines, Rows()).empty()) {
    ShowWarningBox("Nothing to print: no checked report's track has a line in the post-time schedule.");
    return;
  }
  SchedulePrint prepared;
  // The lines of the checked rows' tracks, written and shown; the day's schedule file
  // stays whole for the next split.
  const bool shown = RunGuarded([&] {
    prepared = PrepareDezoSchedule(settings_.WorkFolder, state_.Schedule, Rows(), settings_);
    MainMemo->setPlainText(Cp437ToText(ReadWholeFile(prepared.path)));
  });
  if (!shown || prepared.lines.empty()) return;

  PrintButton->setEnabled(false);
  MainMemo->repaint();
  RunGuarded([&] {
    PrintRunner().Request([&] {
      try {
        AskPrintServerFirst();
        Printer& printer = PrinterObject();
        RequirePrinter(printer, false, IsPclMode(state_.PrintMode));
        if (!ChoosePdfFile(printer, "schedule")) return;
        // The 2-up box as it stands now, whether or not its dialog was closed with OK.
        const bool twoUp = ScheduleOptions().x2->isChecked();
        const std::string header = RaceDate->text().toLatin1().toStdString();
        const std::string server = ServerPrinterOf(printer);
        // The schedule is drawn, in every print mode: it goes where the WIN modes print.
        const PrintRun::Text text{"Printing the schedule ...", DestinationLine(printer, false, {})};
        PrintRunner().Job(text, [&](PrintProgress& progress) {
          if (!server.empty()) RequirePrintServer(server, &progress);
          PrintPreparedSchedule(prepared, header, twoUp, printer);
        });
      } catch (const PrintCancelled&) {
        // Stopped by the user: nothing of the schedule was printed.
      }
    });
  });
  ShowPrintDestination();
  ReloadCurrentView();
}

void TMainForm::optionsClick() { ScheduleOptions().Open(settings_); }

}  // namespace rozurazi
