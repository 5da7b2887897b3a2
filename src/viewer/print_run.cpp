#include "viewer/print_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>
#include <utility>

#include "data/error.h"

namespace rozurazi {

// The progress of a job that runs on a thread of its own: the sheets done, told by the job,
// and the user's Cancel, asked by the job while it draws or waits on the print server. Both
// sides may touch it from their own threads; each sheet is told to the window's thread by
// `told`, which posts it there.
class JobProgress final : public PrintProgress {
 public:
  explicit JobProgress(std::function<void(int)> told) : told_(std::move(told)) {}
  bool SheetDone(int sheetsDone) override {
    told_(sheetsDone);
    return !cancel_;
  }
  bool CancelRequested() const noexcept override { return cancel_; }
  void RequestCancel() noexcept { cancel_ = true; }

 private:
  std::function<void(int)> told_;
  std::atomic<bool> cancel_{false};
};

namespace {

// Names the printer object's owner in the error a second user of it gets.
const char* const kBusy = "Cannot print: the printer is busy with the print that runs.";

// A dialog of the print that runs, shown at once and kept until it is taken away; without a
// cancel text it has no button.
QProgressDialog* NewPrintDialog(const QString& text, const QString& cancel, const char* name, QWidget* window) {
  auto* dialog = new QProgressDialog(text, cancel, 0, 0, window);
  dialog->setObjectName(name);
  dialog->setWindowTitle("Printing");
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setMinimumDuration(0);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setMinimumWidth(360);
  return dialog;
}

}  // namespace

PrintRun::PrintRun(QWidget* window) : QObject(window), window_(window) {
  setObjectName("PrintRun");
  delay_ = new QTimer(this);
  delay_->setSingleShot(true);
  connect(delay_, &QTimer::timeout, this, &PrintRun::ShowProgress);
  cancelDelay_ = new QTimer(this);
  cancelDelay_->setSingleShot(true);
  connect(cancelDelay_, &QTimer::timeout, this, &PrintRun::ShowCancelling);
}

// A job never outlives its wait in Job(), so none runs here.
PrintRun::~PrintRun() = default;

Printer& PrintRun::PrinterObject() {
  if (JobRunning()) throw PrinterError(kBusy);
  if (!devices_.printer) {
    PrintDevices made = MakePrintDevices();
    if (!made.printer || !made.spooler) throw PrinterError("Cannot print: the printer could not be set up.");
    devices_ = std::move(made);
  }
  return *devices_.printer;
}

RawSpooler& PrintRun::Spooler() {
  PrinterObject();
  return *devices_.spooler;
}

void PrintRun::Request(const std::function<void()>& steps) {
  const bool outer = !busy_;
  busy_ = true;
  const auto end = [&] {
    if (!outer) return;
    busy_ = false;
    emit ended();
    if (closeAsked_) {
      closeAsked_ = false;
      emit closeAsked();
    }
  };
  try {
    steps();
  } catch (...) {
    end();
    throw;
  }
  end();
}

QString PrintRun::ProgressText(int sheets, const Text& text) {
  QString status = text.status;
  if (sheets == 1) status = "Printing: 1 sheet done";
  if (sheets > 1) status = QString("Printing: %1 sheets done").arg(sheets);
  return text.destination.isEmpty() ? status : status + "\n" + text.destination;
}

void PrintRun::Job(const Text& text, const std::function<void(PrintProgress&)>& job) {
  if (!busy_) throw PrinterError("a print job runs within a print request");
  if (JobRunning()) throw PrinterError(kBusy);
  JobProgress progress([this](int sheets) {
    QMetaObject::invokeMethod(
        this, [this, sheets] { SheetDone(sheets); }, Qt::QueuedConnection);
  });
  // The printer object and spooler are the job's until it ends: PrinterObject() refuses
  // meanwhile, the print controls refuse while Busy(), and a dialog, once shown, holds the
  // input.
  Printer* printer = devices_.printer.get();
  RawSpooler* spooler = devices_.spooler.get();
  if (printer != nullptr) printer->WatchForCancel(&progress);
  if (spooler != nullptr) spooler->WatchForCancel(&progress);
  progress_ = &progress;
  text_ = text;
  sheets_ = 0;
  jobDone_ = false;
  if (closeAsked_) progress.RequestCancel();  // the window closes: nothing more prints

  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      job(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(this, &PrintRun::JobEnded, Qt::QueuedConnection);
  });

  QEventLoop wait;
  wait_ = &wait;
  if (progress.CancelRequested()) {
    cancelDelay_->start(cancellingDelayMs);
  } else {
    delay_->start(progressDelayMs);
  }
  // The window repaints and its timers run while the job does. Until a dialog shows, and
  // after the last went, the input waits; while one shows, it holds the input itself. The
  // wait starts again (Requeue) whenever a dialog comes or goes.
  while (!jobDone_) {
    const bool shown = (dialog_ && dialog_->isVisible()) || (cancelling_ && cancelling_->isVisible());
    wait.exec(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  worker.join();
  wait_ = nullptr;
  delay_->stop();
  cancelDelay_->stop();
  progress_ = nullptr;
  if (printer != nullptr) printer->WatchForCancel(nullptr);
  if (spooler != nullptr) spooler->WatchForCancel(nullptr);
  delete dialog_;
  delete cancelling_;
  if (failure) std::rethrow_exception(failure);
}

void PrintRun::Cancel() {
  if (progress_ == nullptr || progress_->CancelRequested()) return;
  progress_->RequestCancel();
  delay_->stop();
  cancelDelay_->start(cancellingDelayMs);
  // The progress dialog took itself away: the input waits again.
  Requeue();
}

void PrintRun::CloseWhenEnded() {
  if (!busy_) return;
  closeAsked_ = true;
  Cancel();
}

void PrintRun::ShowProgress() {
  if (progress_ == nullptr || progress_->CancelRequested() || jobDone_) return;
  auto* dialog = NewPrintDialog(ProgressText(sheets_, text_), "Cancel", "PrintProgress", window_);
  // Cancel, the close box or Escape: whichever takes the dialog away cancels the print.
  connect(dialog, &QProgressDialog::canceled, this, &PrintRun::Cancel);
  connect(dialog, &QDialog::rejected, this, &PrintRun::Cancel);
  dialog_ = dialog;
  dialog->show();
  Requeue();
}

void PrintRun::ShowCancelling() {
  if (progress_ == nullptr || jobDone_) return;
  if (dialog_) dialog_->hide();
  auto* dialog = NewPrintDialog("Cancelling the print ...", QString(), "PrintCancelling", window_);
  cancelling_ = dialog;
  dialog->show();
  Requeue();
}

void PrintRun::SheetDone(int sheets) {
  sheets_ = sheets;
  if (dialog_ && progress_ != nullptr && !progress_->CancelRequested())
    dialog_->setLabelText(ProgressText(sheets, text_));
}

void PrintRun::JobEnded() {
  jobDone_ = true;
  if (wait_ != nullptr) wait_->quit();
}

void PrintRun::Requeue() {
  if (wait_ != nullptr) wait_->quit();
}

}  // namespace rozurazi
