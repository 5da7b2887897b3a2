// The window's print run on the offscreen platform: a job on a thread of its own while the
// window's event loop turns, its error handed back, the progress and cancel dialogs, the
// printer object kept to one thread at a time, and a close asked for during a print.
#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/error_report.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "viewer/print_devices.h"
#include "viewer/print_run.h"

using namespace rozurazi;

namespace {

// A recorder that remembers whose progress it watches for a cancel.
class WatchingPrinter final : public RecordingPrinter {
 public:
  void WatchForCancel(const PrintProgress* progress) noexcept override { watched = progress; }
  std::atomic<const PrintProgress*> watched{nullptr};
};

class WatchingSpooler final : public RecordingSpooler {
 public:
  void WatchForCancel(const PrintProgress* progress) noexcept override { watched = progress; }
  std::atomic<const PrintProgress*> watched{nullptr};
};

// Waits on the job's thread until `condition` holds or 10 s have passed.
template <typename F>
void WaitOnJob(F condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Runs `step` on the visible modal dialog named `name`, at the first turn of an event loop
// that shows it.
void WhenShown(const char* name, std::function<void(QProgressDialog*)> step) {
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setObjectName("WhenShown");
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [poll, name, step = std::move(step)] {
    auto* modal = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (modal == nullptr || !modal->isVisible() || modal->objectName() != name) return;
    poll->stop();
    poll->deleteLater();
    step(modal);
  });
  poll->start();
}

}  // namespace

class PrintRunTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;
  WatchingPrinter* printer_ = nullptr;
  WatchingSpooler* spooler_ = nullptr;
  PrintRun* run_ = nullptr;

  // Runs `job` in a request of the run, and returns what the request threw ("" for nothing).
  QString RunJob(const std::function<void(PrintProgress&)>& job, const PrintRun::Text& text = {"Printing ...", {}}) {
    try {
      run_->Request([&] { run_->Job(text, job); });
    } catch (const PrintCancelled&) {
      return "cancelled";
    } catch (const std::exception& error) {
      return QString::fromUtf8(error.what());
    }
    return {};
  }

 private slots:
  void init() {
    SetPrintDeviceFactory([this] {
      auto printer = std::make_unique<WatchingPrinter>();
      auto spooler = std::make_unique<WatchingSpooler>();
      printer_ = printer.get();
      spooler_ = spooler.get();
      return PrintDevices{std::move(printer), std::move(spooler)};
    });
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    window_->show();
    run_ = new PrintRun(window_.get());
  }
  void cleanup() {
    for (QTimer* poll : QCoreApplication::instance()->findChildren<QTimer*>("WhenShown")) delete poll;
    window_.reset();
    SetPrintDeviceFactory({});
  }

  // The job runs on a thread of its own while the window's timers run; what it throws comes
  // back to the one who asked, after the request has ended.
  void jobRunsOffTheWindowAndHandsBackItsError_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("thrown");
    QTest::newRow("ends") << 0 << QString();
    QTest::newRow("printer error") << 1 << QString("the printer is out of paper");
    QTest::newRow("cancelled") << 2 << QString("cancelled");
    QTest::newRow("anything else") << 3 << QString("a fault of its own");
  }
  void jobRunsOffTheWindowAndHandsBackItsError() {
    QFETCH(int, outcome);
    QFETCH(QString, thrown);
    run_->progressDelayMs = 60000;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    QSignalSpy ended(run_, &PrintRun::ended);
    std::thread::id jobThread;
    bool busyMeanwhile = false;
    bool heldMeanwhile = false;
    run_->Request([&] { busyMeanwhile = run_->Busy(); });
    QCOMPARE(ended.count(), 1);
    ended.clear();
    const QString got = RunJob([&](PrintProgress&) {
      jobThread = std::this_thread::get_id();
      heldMeanwhile = run_->JobRunning();
      WaitOnJob([&] { return ticks >= 10; });
      if (outcome == 1) throw PrinterError(thrown.toStdString());
      if (outcome == 2) throw PrintCancelled();
      if (outcome == 3) throw std::runtime_error(thrown.toStdString());
    });
    QCOMPARE(got, thrown);
    QVERIFY(busyMeanwhile);
    QVERIFY(heldMeanwhile);
    QVERIFY(jobThread != std::thread::id() && jobThread != std::this_thread::get_id());
    QVERIFY(ticks >= 10);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!run_->Busy());
    QVERIFY(!run_->JobRunning());
    QVERIFY(run_->findChildren<QProgressDialog*>().isEmpty() && window_->findChildren<QProgressDialog*>().isEmpty());
    // A job belongs to a request.
    bool refused = false;
    try {
      run_->Job({}, [](PrintProgress&) {});
    } catch (const PrinterError&) {
      refused = true;
    }
    QVERIFY(refused);
  }

  // The printer object and spooler are the job's while it runs: they watch its progress for
  // a cancel, and the window's thread cannot have them; afterwards they are the window's.
  void printerObjectIsUsedByOneThreadAtATime() {
    run_->progressDelayMs = 60000;
    QVERIFY(!run_->DevicesMade());
    Printer& printer = run_->PrinterObject();
    QVERIFY(run_->DevicesMade());
    QCOMPARE(&printer, static_cast<Printer*>(printer_));
    QCOMPARE(&run_->Spooler(), static_cast<RawSpooler*>(spooler_));
    QString refusal;
    std::atomic<bool> asked{false};
    const PrintProgress* watchedByPrinter = nullptr;
    const PrintProgress* watchedBySpooler = nullptr;
    const PrintProgress* job = nullptr;
    // The window's thread asks for the printer while the job holds it.
    QTimer::singleShot(0, run_, [&] {
      try {
        run_->PrinterObject();
      } catch (const PrinterError& error) {
        refusal = QString::fromUtf8(error.what());
      }
      asked = true;
    });
    QCOMPARE(RunJob([&](PrintProgress& progress) {
               job = &progress;
               watchedByPrinter = printer_->watched;
               watchedBySpooler = spooler_->watched;
               WaitOnJob([&] { return asked.load(); });
             }),
             QString());
    QVERIFY2(refusal.contains("busy with the print that runs"), qPrintable(refusal));
    QVERIFY(job != nullptr);
    QCOMPARE(watchedByPrinter, job);
    QCOMPARE(watchedBySpooler, job);
    QVERIFY(printer_->watched == nullptr && spooler_->watched == nullptr);
    QCOMPARE(&run_->PrinterObject(), &printer);  // made once, the window's again
  }

  // The progress dialog shows after the delay, modal, saying what the job does and where it
  // goes, then the sheets done; a quick job shows none.
  void progressSaysWhereThePrintGoesAndCountsTheSheets() {
    run_->progressDelayMs = 0;
    const PrintRun::Text text{"Printing ...", "To the printer \"Alpha\""};
    std::atomic<int> step{0};
    QStringList labels;
    bool modal = false;
    WhenShown("PrintProgress", [&](QProgressDialog* dialog) {
      modal = dialog->isModal() && dialog->parentWidget() == window_.get();
      labels << dialog->labelText();
      step = 1;
      // Each sheet told by the job reaches the dialog through the window's event loop.
      QTimer::singleShot(0, dialog, [&, dialog] {
        QVERIFY(QTest::qWaitFor([&] { return step.load() == 2; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return dialog->labelText().contains("2 sheets"); }, 5000));
        labels << dialog->labelText();
        step = 3;
      });
    });
    QCOMPARE(RunJob(
                 [&](PrintProgress& progress) {
                   WaitOnJob([&] { return step.load() == 1; });
                   progress.SheetDone(1);
                   progress.SheetDone(2);
                   step = 2;
                   WaitOnJob([&] { return step.load() == 3; });
                 },
                 text),
             QString());
    QVERIFY(modal);
    QCOMPARE(labels, (QStringList{"Printing ...\nTo the printer \"Alpha\"",
                                  "Printing: 2 sheets done\nTo the printer \"Alpha\""}));
    QCOMPARE(PrintRun::ProgressText(1, {"Asking the print server ...", {}}), QString("Printing: 1 sheet done"));
    QCOMPARE(PrintRun::ProgressText(0, {"Asking the print server ...", {}}), QString("Asking the print server ..."));
    QVERIFY(window_->findChildren<QProgressDialog*>().isEmpty());

    run_->progressDelayMs = 60000;
    bool shown = false;
    WhenShown("PrintProgress", [&](QProgressDialog*) { shown = true; });
    QCOMPARE(RunJob([](PrintProgress&) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }), QString());
    QVERIFY(!shown);
  }

  // Cancel, Escape or the close box: each asks the job to stop; a job slow to stop gets a
  // dialog saying it is being cancelled, with nothing to click.
  void everyWayOfClosingTheProgressCancels_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
  }
  void everyWayOfClosingTheProgressCancels() {
    QFETCH(int, how);
    run_->progressDelayMs = 0;
    run_->cancellingDelayMs = 50;
    std::atomic<bool> release{false};
    QString cancelling;
    WhenShown("PrintProgress", [&](QProgressDialog* dialog) {
      WhenShown("PrintCancelling", [&](QProgressDialog* next) {
        cancelling = next->labelText();
        QVERIFY(next->findChild<QPushButton*>() == nullptr);
        release = true;
      });
      if (how == 0) dialog->findChild<QPushButton*>()->click();
      if (how == 1) QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == 2) dialog->close();
    });
    bool sawCancel = false;
    QCOMPARE(RunJob([&](PrintProgress& progress) {
               WaitOnJob([&] { return progress.CancelRequested(); });
               sawCancel = progress.CancelRequested();
               // Slow to stop: the dialog that says so comes first.
               WaitOnJob([&] { return release.load(); });
               throw PrintCancelled();
             }),
             QString("cancelled"));
    QVERIFY(sawCancel);
    QCOMPARE(cancelling, QString("Cancelling the print ..."));
    QVERIFY(window_->findChildren<QProgressDialog*>().isEmpty());
  }

  // A close asked for while a request runs cancels its job, and is heard once the request has
  // ended: once, after ended(). A later request starts afresh.
  void closeDuringAPrintComesAfterIt() {
    run_->progressDelayMs = 60000;
    run_->cancellingDelayMs = 60000;
    QStringList heard;
    connect(run_, &PrintRun::ended, [&] { heard << "ended"; });
    connect(run_, &PrintRun::closeAsked, [&] { heard << "close"; });
    run_->CloseWhenEnded();  // no request runs: nothing to wait for
    QVERIFY(!run_->CloseAsked());
    bool cancelledAtOnce = false;
    QTimer::singleShot(0, run_, [&] { run_->CloseWhenEnded(); });
    QCOMPARE(RunJob([&](PrintProgress& progress) { WaitOnJob([&] { return progress.CancelRequested(); }); }),
             QString());
    // A second job of the same request is cancelled before it starts.
    try {
      run_->Request([&] {
        run_->CloseWhenEnded();
        run_->Job({}, [&](PrintProgress& progress) { cancelledAtOnce = progress.CancelRequested(); });
      });
    } catch (...) {
      QFAIL("the job threw");
    }
    QVERIFY(cancelledAtOnce);
    QCOMPARE(heard, (QStringList{"ended", "close", "ended", "close"}));
    QVERIFY(!run_->CloseAsked());
    heard.clear();
    bool cancelled = true;
    QCOMPARE(RunJob([&](PrintProgress& progress) { cancelled = progress.CancelRequested(); }), QString());
    QVERIFY(!cancelled);
    QCOMPARE(heard, QStringList{"ended"});
  }
};

QTEST_MAIN(PrintRunTest)
#include "app_print_run_test.moc"
