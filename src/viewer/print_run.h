// The window's prints: the printer object and spooler of the program run, and each print's
// job on a thread of its own while the window's event loop turns, with its progress and
// cancel dialogs. The printer object and spooler are used by one thread at a time: the
// job's, from its start to its end, else the window's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "print/print_progress.h"
#include "viewer/print_devices.h"

class QEventLoop;
class QProgressDialog;
class QTimer;
class QWidget;

namespace rozurazi {

class JobProgress;

class PrintRun : public QObject {
  Q_OBJECT

 public:
  // The dialogs show over `window`, which owns the run.
  explicit PrintRun(QWidget* window);
  ~PrintRun() override;

  // How long a job runs before its progress dialog shows.
  int progressDelayMs = 400;
  // How long a cancelled job may take to stop before a dialog says it is being cancelled.
  int cancellingDelayMs = 300;

  // The printer object and raw spooler, made on first use by the current device factory.
  // Throws PrinterError while a job has them, and when the factory makes none.
  Printer& PrinterObject();
  RawSpooler& Spooler();
  bool DevicesMade() const { return devices_.printer != nullptr; }

  // Runs the steps of one print request (asking the print server, choosing a file, one or
  // more jobs) with the run held: Busy() from its start to its end, where ended() is
  // emitted and, when a close was asked for meanwhile, closeAsked(). The steps' errors
  // propagate after that.
  void Request(const std::function<void()>& steps);
  bool Busy() const { return busy_; }

  // What a job's progress dialog says: `status` until a sheet is done, then the sheets done;
  // below it, where the print goes.
  struct Text {
    QString status;
    QString destination;
  };
  // Runs `job` on a thread of its own and returns once it has ended, the window repainting
  // and its timers running meanwhile; the job's error, if any, is thrown here. The printer
  // object and spooler watch its progress for a cancel while it runs. After
  // progressDelayMs a modal progress dialog with Cancel shows; until then the window's
  // input waits. Cancel, the dialog's close box or Escape asks the job to stop. Within
  // Request() only.
  void Job(const Text& text, const std::function<void(PrintProgress&)>& job);
  bool JobRunning() const { return progress_ != nullptr; }
  // The progress dialog's text for `sheets` done.
  static QString ProgressText(int sheets, const Text& text);

  // Asks the job that runs, if any, to stop.
  void Cancel();
  // A close of the window while a request runs: its job is cancelled, nothing more of it
  // prints, and closeAsked() follows its end.
  void CloseWhenEnded();
  bool CloseAsked() const { return closeAsked_; }

 signals:
  // A print request has ended, however it ended.
  void ended();
  // The request a close was asked for during has ended: the window may close now.
  void closeAsked();

 private:
  void ShowProgress();
  void ShowCancelling();
  void JobEnded();
  void SheetDone(int sheets);
  void Requeue();  // the wait's event loop takes up the input rule of the dialogs now shown

  QWidget* window_;
  PrintDevices devices_;
  bool busy_ = false;
  bool closeAsked_ = false;
  // The job that runs, if any, and its wait.
  JobProgress* progress_ = nullptr;
  Text text_;
  int sheets_ = 0;
  QEventLoop* wait_ = nullptr;
  bool jobDone_ = false;
  QPointer<QProgressDialog> dialog_;
  QPointer<QProgressDialog> cancelling_;
  QTimer* delay_ = nullptr;
  QTimer* cancelDelay_ = nullptr;
};

}  // namespace rozurazi
