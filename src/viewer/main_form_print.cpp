// The main window's printing: the print mode selector, PRINT and "PRINT Current View  Only",
// the printer choice, the print preview, and the post-time schedule with its page options.
// The rules live in the print core; these handlers gather the window's state and show the
// outcome.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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

namespace rozurazi {

namespace {

PrintDeviceFactory& Factory() {
  static PrintDeviceFactory factory;
  return factory;
}

QString Caption(int printMode) { return QString::fromLatin1(kPrintModeCaptions[static_cast<std::size_t>(printMode)]); }

// True when the printer object writes a PDF file chosen in Qt's print dialog.
bool PrintsToFile(Printer& printer) {
  QPrinter* qprinter = QtPrinterOf(printer);
  return qprinter != nullptr && qprinter->outputFormat() == QPrinter::PdfFormat &&
         !qprinter->outputFileName().isEmpty();
}

// Says plainly that there is nothing to print on, before any file is written. A PCL job
// needs a printer; a drawn print (a WIN mode, or the schedule in any mode) can still go into
// a PDF file chosen in the print dialog, which the label opens in the WIN modes only.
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

// The progress of a print that runs on a thread of its own: the sheets done, told by the
// print, and the user's Cancel, asked by the print while it draws or waits on the server.
// Both sides may touch it from their own threads.
class JobProgress final : public PrintProgress {
 public:
  bool SheetDone(int sheetsDone) override {
    sheets_ = sheetsDone;
    return !cancel_;
  }
  bool CancelRequested() const noexcept override { return cancel_; }
  void RequestCancel() noexcept { cancel_ = true; }
  int Sheets() const noexcept { return sheets_; }

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<int> sheets_{0};
};

// The progress dialog's text: `waiting` until a sheet is done, then the sheets done.
QString ProgressText(int sheets, const QString& waiting) {
  if (sheets == 0) return waiting;
  return sheets == 1 ? QString("Printing: 1 sheet done") : QString("Printing: %1 sheets done").arg(sheets);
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

// Where a print goes, as its progress names it.
QString DestinationOf(Printer& printer) {
  if (PrintsToFile(printer)) return QString("\"%1\"").arg(QFileInfo(QtPrinterOf(printer)->outputFileName()).fileName());
  try {
    return QString("\"%1\"").arg(FromUtf8(printer.DeviceName()));
  } catch (const Error&) {
    return QString("the printer");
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

Printer& TMainForm::PrinterObject() {
  if (!devices_.printer) {
    PrintDevices made = MakePrintDevices();
    if (!made.printer || !made.spooler) throw PrinterError("Cannot print: the printer could not be set up.");
    devices_ = std::move(made);
    // The PCL options list the printers once, and remember the printer current at first use.
    PclOptions().FormCreate(*devices_.printer);
  }
  return *devices_.printer;
}

RawSpooler& TMainForm::Spooler() {
  PrinterObject();
  return *devices_.spooler;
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
}

// --- PRINT and the current view ---------------------------------------------------------

bool TMainForm::ChoosePdfFile(Printer& printer, const QString& subject) {
  if (!PrintsToChosenPdfFile(printer)) return true;
  QPrinter* qprinter = QtPrinterOf(printer);
  if (lastPdfFolder_.isEmpty()) lastPdfFolder_ = QFileInfo(qprinter->outputFileName()).absolutePath();
  QFileDialog dialog(this, "Print into a PDF file");
  dialog.setObjectName("PdfFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("PDF files (*.pdf)");
  dialog.setDefaultSuffix("pdf");
  dialog.setDirectory(lastPdfFolder_);
  dialog.selectFile(PdfFileName(RaceDate->text(), subject));
  // The dialog itself asks before it replaces a file that exists.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString file = dialog.selectedFiles().front();
  lastPdfFolder_ = QFileInfo(file).absolutePath();
  qprinter->setOutputFileName(file);
  return true;
}

void TMainForm::RequestPrintCancel() {
  if (printCancel_) printCancel_();
}

void TMainForm::RunOffTheWindow(const QString& waiting, const std::function<void(PrintProgress&)>& job) {
  JobProgress progress;
  // The printer object and spooler are the job's until it ends: nothing on this thread uses
  // them meanwhile (the print controls refuse while printing_ is set, and the progress
  // dialog, once shown, holds the input).
  Printer* printer = devices_.printer.get();
  RawSpooler* spooler = devices_.spooler.get();
  if (printer != nullptr) printer->WatchForCancel(&progress);
  if (spooler != nullptr) spooler->WatchForCancel(&progress);
  printCancel_ = [&progress] { progress.RequestCancel(); };
  if (closeAfterPrint_) progress.RequestCancel();  // the window closes: nothing more prints

  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      job(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    // Wakes the window's wait below.
    QMetaObject::invokeMethod(
        qApp, [] {}, Qt::QueuedConnection);
  });

  // The window repaints and its timers run while the job does. Until the progress dialog
  // shows, and after it went, the input waits; while it shows, it holds the input itself.
  // Once the user cancelled, and if dropping what the job began takes more than a moment, a
  // dialog says so.
  const auto makeDialog = [this](const QString& text, const QString& cancel, const char* name) {
    auto made = std::make_unique<QProgressDialog>(text, cancel, 0, 0, this);
    made->setObjectName(name);
    made->setWindowTitle("Printing");
    made->setWindowModality(Qt::ApplicationModal);
    made->setMinimumDuration(0);
    made->setAutoClose(false);
    made->setAutoReset(false);
    made->setMinimumWidth(320);
    made->show();
    return made;
  };
  std::unique_ptr<QProgressDialog> dialog;
  bool cancelling = false;
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer sinceCancel;
  QTimer tick;
  tick.start(50);
  while (!done) {
    if (!dialog && !progress.CancelRequested() && clock.elapsed() >= progressDelayMs) {
      dialog = makeDialog(waiting, "Cancel", "PrintProgress");
      connect(dialog.get(), &QProgressDialog::canceled, this, [&progress] { progress.RequestCancel(); });
    }
    bool shown = dialog && dialog->isVisible();
    if (dialog && !cancelling) {
      // Cancel, the close box or Escape: whichever took the dialog away cancels the print.
      if (!shown || dialog->wasCanceled()) {
        progress.RequestCancel();
      } else {
        dialog->setLabelText(ProgressText(progress.Sheets(), waiting));
      }
    }
    if (progress.CancelRequested() && !cancelling) {
      cancelling = true;
      sinceCancel.start();
    }
    if (cancelling && !shown && sinceCancel.elapsed() >= 300) {
      dialog = makeDialog("Cancelling the print ...", QString(), "PrintCancelling");
      shown = true;
    }
    QCoreApplication::processEvents(shown ? QEventLoop::WaitForMoreEvents
                                          : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  printCancel_ = nullptr;
  if (printer != nullptr) printer->WatchForCancel(nullptr);
  if (spooler != nullptr) spooler->WatchForCancel(nullptr);
  dialog.reset();
  if (failure) std::rethrow_exception(failure);
}

void TMainForm::AskPrintServerFirst() {
  if (devices_.printer || !PrintsThroughTheSystem()) return;
  RunOffTheWindow("Asking the print server ...", RequirePrintServerOf);
}

bool TMainForm::PrintServerAnswersForADialog() {
  if (devices_.printer || !PrintsThroughTheSystem()) return true;
  printing_ = true;
  PrintButton->setEnabled(false);
  bool answered = false;
  RunGuarded([&] {
    try {
      AskPrintServerFirst();
      answered = true;
    } catch (const PrintCancelled&) {
      // Cancelled: the dialog does not open.
    }
  });
  // A close asked for meanwhile comes first.
  answered = answered && !closeAfterPrint_;
  EndPrint();
  return answered;
}

void TMainForm::EndPrint() {
  printing_ = false;
  PrintButton->setEnabled(true);
  // A signal's end of the run waited for the print: it happens now.
  if (endAfterPrint_) {
    QTimer::singleShot(0, this, [this] { CloseAtSignal(std::exchange(endAfterPrint_, nullptr)); });
    return;
  }
  // A close asked for during the print happens now, with the day merged back as always.
  if (closeAfterPrint_) {
    closeAfterPrint_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

void TMainForm::RunPrint(const PrintRequest& request, const QString& subject) {
  PrintButton->setEnabled(false);
  printing_ = true;
  RunGuarded([&] {
    try {
      // Qt's calls to the print server wait without a limit: before the first of them, the
      // server is asked, with one, whether it answers.
      AskPrintServerFirst();
      Printer& printer = PrinterObject();
      RequirePrinter(printer, IsPclMode(request.printMode), IsPclMode(request.printMode));
      // A PCL job goes to a printer, never into a file.
      if (!IsPclMode(request.printMode) && !ChoosePdfFile(printer, subject)) return;
      RawSpooler& spooler = Spooler();
      const std::string server = ServerPrinterOf(printer);
      bool legal = settings_.LegalFlag;
      RunOffTheWindow(QString("Printing to %1 ...").arg(DestinationOf(printer)), [&](PrintProgress& progress) {
        if (!server.empty()) RequirePrintServer(server, &progress);
        legal = RunPrintRequest(request, printer, spooler, &progress);
      });
      settings_.LegalFlag = legal;
    } catch (const PrintCancelled&) {
      // Stopped by the user: the document was dropped, nothing more to say.
    }
  });
  EndPrint();
}

void TMainForm::PrintButtonClick() {
  if (printing_) return;
  PrintButton->setEnabled(false);
  const std::vector<CatalogueRow> rows = Rows();
  PrintRequest request;
  request.sources = CheckedReportPaths(state_.Keys, rows);
  if (!AnyChecked(rows)) {
    PrintButton->setEnabled(true);
    return;
  }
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
  if (printing_) return;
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
  if (printing_ || QApplication::activeModalWidget() != nullptr) return;
  if (!PrintServerAnswersForADialog()) return;
  if (!IsPclMode(state_.PrintMode)) {
    OpenPrintSetup();
    return;
  }
  TPrinterXForm& pcl = PclOptions();
  RunGuarded([&] { pcl.FormCreate(PrinterObject()); });
  pcl.exec();
}

void TMainForm::OpenPrintSetup() {
  RunGuarded([&] {
    Printer& printer = PrinterObject();
    QPrinter* qprinter = QtPrinterOf(printer);
    if (qprinter == nullptr) throw PrinterError("This printer has no settings to choose.");
    const bool none = printer.PrinterNames().empty();
    // Laying out a page points the QPrinter at the current printer, so the dialog opens on it.
    if (!none) printer.PageWidth();
    QPrintDialog dialog(qprinter, this);
    dialog.setObjectName("PrinterSetupDialog1");
    dialog.setWindowTitle(none ? "Print Setup: no printer is installed; a PDF file can be chosen" : "Print Setup");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // It chooses the printer; printing is PRINT's.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText("OK");
    }
    // A printer or PDF file chosen there is the printer object's from now on; the outcome
    // itself is not looked at.
    dialog.exec();
  });
}

// --- print preview ----------------------------------------------------------------------

void TMainForm::PreviewClick() {
  if (printing_) return;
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
  if (printing_) return;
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

  printing_ = true;
  PrintButton->setEnabled(false);
  MainMemo->repaint();
  RunGuarded([&] {
    try {
      AskPrintServerFirst();
      Printer& printer = PrinterObject();
      RequirePrinter(printer, false, IsPclMode(state_.PrintMode));
      if (!ChoosePdfFile(printer, "schedule")) return;
      // The 2-up box as it stands now, whether or not its dialog was closed with OK.
      const bool twoUp = ScheduleOptions().x2->isChecked();
      const std::string header = RaceDate->text().toLatin1().toStdString();
      const std::string server = ServerPrinterOf(printer);
      RunOffTheWindow(QString("Printing to %1 ...").arg(DestinationOf(printer)), [&](PrintProgress& progress) {
        if (!server.empty()) RequirePrintServer(server, &progress);
        PrintPreparedSchedule(prepared, header, twoUp, printer);
      });
    } catch (const PrintCancelled&) {
      // Stopped by the user: nothing of the schedule was printed.
    }
  });
  EndPrint();
  ReloadCurrentView();
}

void TMainForm::optionsClick() { ScheduleOptions().Open(settings_); }

}  // namespace rozurazi
