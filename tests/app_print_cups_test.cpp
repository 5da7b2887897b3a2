// PRINT from the main window in a PCL mode, through the system's printer object and raw
// spooler, into the queues of a private CUPS scheduler: the bytes that reach the queue's
// device are the PCL composer's stream, and the printer chosen in "PCL Printer Options"
// is the queue that gets them.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QtPrintSupport/QPrinter>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "data/settings.h"
#include "platform/error_report.h"
#include "platform/qt_printer.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "support/app_support.h"
#include "support/cups_support.h"
#include "support/pdf_words.h"
#include "support/window_fixture.h"
#include "viewer/controls.h"
#include "viewer/edit_form.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"
#include "viewer/print_run.h"

using namespace rozurazi;
using namespace rozurazi::test;

// Every print goes to the system's printers and spooler, those of the private scheduler.
class PrintCupsTest : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  cups_test::Scheduler scheduler_;

  static std::string Options(int printMode) {
    return "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n" + std::to_string(printMode) + "7\r\n";
  }

  static std::string ExpectedPcl(const std::vector<std::string>& sources, char letter) {
    TempDir temp;
    BuildPrintFile(temp.Path("expected.prn"), sources);
    PclCompose(temp.Path("expected.prn"), temp.Path("expected.pcl"), letter, false, false);
    return temp.Read("expected.pcl");
  }

  static std::vector<std::string> CheckedPaths(TMainForm& form) {
    std::vector<std::string> paths;
    for (const CatalogueRow& row : form.Rows())
      if (row.Checked && !row.Text.empty()) paths.push_back(form.State().Keys.ReportPath(row.Text));
    return paths;
  }

 private slots:
  void initTestCase() {
    SetUpWindows();
    SetPrintDeviceFactory({});  // the system's printers and spooler
    scheduler_ = cups_test::FindScheduler();
    if (scheduler_.skip) QSKIP(scheduler_.problem.c_str());
    QVERIFY2(scheduler_.problem.empty(), scheduler_.problem.c_str());
  }
  void init() { ResetWindows(); }
  void cleanupTestCase() { TearDownWindows(); }

  // Mode 6 into the default queue; then the second queue, chosen with OK in the dialog.
  void pclPrintReachesTheChosenQueue() {
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", Options(6));
    auto form = std::make_unique<TMainForm>(p.Inputs());
    auto* dialog = &form->PclOptions();
    form->show();
    form->CheckAllClick();
    const std::string expected = ExpectedPcl(CheckedPaths(*form), 'H');
    QVERIFY(expected.size() > 100);

    const auto first = cups_test::CaptureOf(scheduler_, cups_test::kRawQueue);
    std::filesystem::remove(first);
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto got = cups_test::WaitForCapture(first);
    QVERIFY(got.has_value());
    QCOMPARE(got->size(), expected.size());
    QVERIFY(*got == expected);
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(!p.Exists("Rozurazi.PCL"));

    // The dialog lists the scheduler's queues with the default one selected.
    QRadioButton* second = nullptr;
    QRadioButton* shown = nullptr;
    for (QRadioButton* b : dialog->PrinterList->findChildren<QRadioButton*>()) {
      if (b->text() == cups_test::kSecondQueue) second = b;
      if (b->isChecked()) shown = b;
    }
    QVERIFY(second != nullptr);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(), QString(cups_test::kRawQueue));
    QTimer::singleShot(0, dialog, [&] {
      second->click();
      dialog->SelectOKClick();
    });
    form->SpinFontDblClick();

    const auto other = cups_test::CaptureOf(scheduler_, cups_test::kSecondQueue);
    std::filesystem::remove(other);
    form->Quickie();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto quick = cups_test::WaitForCapture(other);
    QVERIFY(quick.has_value());
    QVERIFY(*quick == ExpectedPcl({form->CurrentReportPath()}, 'H'));
  }

#ifdef _WIN32
  // A WIN mode through Qt's Windows printing: the checked reports reach the default queue as
  // the Windows printer driver's job. A copy is kept where ROZURAZI_WIN_JOB names (a Unix
  // path), for the check that renders it and reads its text back.
  void winPrintReachesTheDefaultQueue() {
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", Options(0));
    auto form = std::make_unique<TMainForm>(p.Inputs());
    form->show();
    form->CheckAllClick();
    const auto queue = cups_test::CaptureOf(scheduler_, cups_test::kRawQueue);
    std::filesystem::remove(queue);
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto got = cups_test::WaitForCapture(queue, std::chrono::seconds(60));
    QVERIFY(got.has_value());
    QVERIFY2(got->rfind("%!PS", 0) == 0, got->substr(0, 40).c_str());
    const QByteArray copy = qgetenv("ROZURAZI_WIN_JOB");
    if (!copy.isEmpty()) {
      // A copy left by an earlier run goes first: MinGW's copy_file refuses to overwrite.
      const std::filesystem::path kept = "Z:" + copy.toStdString();
      std::filesystem::remove(kept);
      std::filesystem::copy_file(queue, kept);
    }
    QVERIFY(!p.Exists("Rozurazi.PRN"));
  }
#endif

  // The print setup in a WIN mode lists the queues and a PDF file: the file chosen there on A4,
  // PRINT writes it and sends nothing to the queue, also after another queue was applied in
  // the PCL options meanwhile, which the PCL modes then print to.
  void winPrintIntoThePdfChosenInTheSetup() {
    TempDir temp;
    const std::string pdf = temp.Path("chosen.pdf");
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", Options(0));
    auto form = std::make_unique<TMainForm>(p.Inputs());
    form->show();
    bool chosen = false;
    QTimer::singleShot(200, form.get(), [&] {
      auto* setup = qobject_cast<TPrintSetupForm*>(QApplication::activeModalWidget());
      QVERIFY(setup != nullptr);
      QVERIFY(setup->PrinterChoice->findText(cups_test::kRawQueue) >= 0);
      QVERIFY(setup->PrinterChoice->findText(cups_test::kSecondQueue) >= 0);
      QVERIFY(setup->PdfItem() >= 0);
      QVERIFY(!setup->PdfFile->isEnabled());  // a queue is current
      setup->PrinterChoice->setCurrentIndex(setup->PdfItem());
      QVERIFY(setup->PdfFile->isEnabled());
      setup->PdfFile->setText(QString::fromStdString(pdf));
      const int a4 = setup->PaperSize->findText("A4");
      QVERIFY(a4 >= 0);
      setup->PaperSize->setCurrentIndex(a4);
      chosen = true;
      setup->OK->click();
    });
    form->SpinFontDblClick();
    QVERIFY(chosen);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));

    // The PCL options in a PCL mode: the second queue, applied with OK.
    const auto selectMode = [&](int mode) {
      form->FontSelect->setPosition(7 - mode);
      form->FontSelectClick(true);
    };
    selectMode(6);
    TPrinterXForm& pcl = form->PclOptions();
    QTimer::singleShot(0, &pcl, [&] {
      for (QRadioButton* b : pcl.PrinterList->findChildren<QRadioButton*>())
        if (b->text() == cups_test::kSecondQueue) b->click();
      pcl.SelectOKClick();
    });
    form->SpinFontDblClick();
    QCOMPARE(form->SpinFont->toolTip(),
             QString("CLICK for  More Options\nPRINT goes to the raw PCL queue \"%1\"").arg(cups_test::kSecondQueue));
    selectMode(0);
    QVERIFY2(form->SpinFont->toolTip().contains("PRINT goes to a PDF file in"), qPrintable(form->SpinFont->toolTip()));

    const auto queue = cups_test::CaptureOf(scheduler_, cups_test::kRawQueue);
    std::filesystem::remove(queue);
#ifndef _WIN32
    const int jobsBefore = cups_test::NewestJobId(cups_test::kRawQueue);
#endif
    form->CheckAllClick();
    // PRINT asks which file it writes, offering the folder of the one chosen.
    QString preset;
    QTimer::singleShot(200, form.get(), [&] {
      auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(files != nullptr);
      preset = files->selectedFiles().value(0);
      files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(pdf));
      static_cast<QDialog*>(files)->accept();
    });
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(QFileInfo(preset).absolutePath(), QFileInfo(QString::fromStdString(pdf)).absolutePath());
    QVERIFY(std::filesystem::exists(pdf));
    const std::string text = TempDir::ReadFile(pdf);
    QVERIFY(text.rfind("%PDF", 0) == 0);
#ifndef _WIN32
    // The words read back (poppler's pdftotext, which Windows programs lack).
    std::string words;
    if (FILE* pipe = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) words.append(buffer, n);
      pclose(pipe);
    }
    for (const std::string& key : SmallDayKeys()) QVERIFY2(words.find(key) != std::string::npos, key.c_str());
#endif
#ifndef _WIN32
    // A job is in the scheduler's list once PRINT has sent it: the list holds none new.
    QCOMPARE(cups_test::NewestJobId(cups_test::kRawQueue), jobsBefore);
#endif
    QVERIFY(!std::filesystem::exists(queue));
    // On the paper chosen: A4 is 595 x 842 points.
    QVERIFY2(text.find("/MediaBox [0 0 595") != std::string::npos, "not A4");

    // The PCL modes print to their own queue.
    selectMode(6);
    const auto second = cups_test::CaptureOf(scheduler_, cups_test::kSecondQueue);
    std::filesystem::remove(second);
    form->Quickie();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto quick = cups_test::WaitForCapture(second);
    QVERIFY(quick.has_value());
    QVERIFY(*quick == ExpectedPcl({form->CurrentReportPath()}, 'H'));
  }

  // WIN mode 0 into a queue: Qt draws a queue's pages at 1200 units per inch, and the pages
  // are those of 600: lines of a short page 0.2 inch apart, never closer than 8 pt at 9 pt.
  void winPrintToAQueueKeepsTheLineSteps() {
#ifdef _WIN32
    QSKIP("a Wine printer's job is PostScript at its driver's resolution; win_print_reads_back reads it");
#endif
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", Options(0));
    auto form = std::make_unique<TMainForm>(p.Inputs());
    form->show();
    QPrinter* qprinter = QtPrinterOf(form->PrinterObject());
    QVERIFY(qprinter != nullptr);
    QCOMPARE(form->PrinterObject().Resolution(), 1200);
    const auto queue = cups_test::CaptureOf(scheduler_, cups_test::kRawQueue);
    std::filesystem::remove(queue);
    form->CheckAllClick();
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto got = cups_test::WaitForCapture(queue);
    QVERIFY(got.has_value());
    TempDir temp;
    const std::string pdf = temp.Write("printed.pdf", *got);
    // The tops of the lines of each page's column, in points.
    std::map<int, std::set<double>> tops;
    for (const PdfWord& w : ReadPdfWords(pdf)) tops[w.page].insert(std::round(w.top * 10) / 10);
    QVERIFY(tops.size() >= 2);
    double widest = 0;
    for (const auto& [page, lines] : tops) {
      double previous = -100;
      for (double top : lines) {
        QVERIFY2(top - previous >= 8.0 - 0.1, qPrintable(QString("page %1 at %2 pt").arg(page).arg(top)));
        if (previous > 0) widest = std::max(widest, top - previous);
        previous = top;
      }
    }
    QVERIFY2(std::abs(widest - 14.4) < 0.2, qPrintable(QString::number(widest)));
  }

  // The print server stopped (its process stopped: it takes connections and never answers),
  // PRINT in a PCL and in a WIN mode, and the schedule print. The window goes on answering while the job waits (its
  // timers fire), the progress dialog offers Cancel; Cancel ends the job at once without an
  // error; without it the error naming the printer comes once the timeout (shortened here)
  // has passed; a close asked for meanwhile cancels the print and closes the window after
  // it. The day is whole afterwards in every case.
  void aStoppedPrintServerNeitherFreezesNorHangsTheWindow() {
#ifdef _WIN32
    QSKIP("the scheduler's process is stopped by a signal, which a Windows program cannot send");
#else
    enum class How { Wait, Cancel, Close };
    struct Case {
      const char* name;
      int mode;
      How how;
      bool schedule = false;  // "Print Dezo Schedule" instead of PRINT
      bool firstUse = false;  // the printer object not made yet: Qt has not listed the printers
    };
    const Case cases[] = {
        {"PCL mode, waited for", 4, How::Wait},        {"PCL mode, cancelled", 5, How::Cancel},
        {"WIN mode, waited for", 0, How::Wait},        {"WIN mode, cancelled", 2, How::Cancel},
        {"PCL mode, window closed", 6, How::Close},    {"schedule, waited for", 0, How::Wait, true},
        {"schedule, cancelled", 4, How::Cancel, true}, {"WIN mode, first print of the run", 1, How::Wait, false, true},
    };
    for (const Case& c : cases) {
      errors_.clear();
      Profile p;
      p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
      p.Write("Exec/Rozurazi.OPT", Options(c.mode));
      auto form = std::make_unique<TMainForm>(p.Inputs());
      form->show();
      form->CheckAllClick();
      if (!c.firstUse) form->PrinterObject();  // the printers as listed while the server answered
      form->PrintRunner().progressDelayMs = 100;
      std::map<std::string, std::string> day;
      for (const std::string& key : SmallDayKeys()) day[key] = p.Read(key);
      const int jobsBefore = cups_test::NewestJobId(cups_test::kRawQueue);

      cups_test::ShortServerTimeout timeout("2");
      cups_test::StoppedScheduler stopped(scheduler_);
      QVERIFY2(stopped.stopped(), c.name);
      int ticks = 0;
      QTimer ticker;
      connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
      ticker.start(20);
      QElapsedTimer clock;
      qint64 actedAt = -1;
      bool offeredCancel = false;
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = form->findChild<QProgressDialog*>("PrintProgress");
        if (dialog == nullptr || !dialog->isVisible() || offeredCancel) return;
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        offeredCancel = cancel != nullptr && cancel->text() == "Cancel" && dialog->isModal();
        QTimer::singleShot(500, form.get(), [&, cancel] {
          if (c.how == How::Wait) return;
          actedAt = clock.elapsed();
          if (c.how == How::Cancel && form->findChild<QProgressDialog*>("PrintProgress") != nullptr) cancel->click();
          if (c.how == How::Close) form->close();
        });
      });
      watch.start(10);
      clock.start();
      const int ticksBefore = ticks;
      if (c.schedule) {
        form->PrintDezoClick();
      } else {
        form->PrintButtonClick();
      }
      const qint64 took = clock.elapsed();
      watch.stop();
      const int ticked = ticks - ticksBefore;
      stopped.Resume();

      QVERIFY2(offeredCancel, c.name);
      // The window's timers ran all along: one every 20 ms for at least half a second.
      QVERIFY2(ticked >= 15, qPrintable(QString("%1: %2 ticks in %3 ms").arg(c.name).arg(ticked).arg(took)));
      if (c.how == How::Wait) {
        QCOMPARE(errors_.size(), 1);
        // Before the printers are listed, the server is what did not answer.
        const QString named = c.firstUse ? QString("the print server \"%1\"").arg(qgetenv("CUPS_SERVER").constData())
                                         : QString("\"rozurazi-raw\"");
        QVERIFY2(errors_[0].contains(named) && errors_[0].contains("did not answer for 2 seconds"),
                 qPrintable(errors_[0]));
        QVERIFY2(took >= 1900 && took < 8000, qPrintable(QString("%1: %2 ms").arg(c.name).arg(took)));
      } else {
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
        QVERIFY2(actedAt > 0 && took - actedAt < 1000,
                 qPrintable(QString("%1: ended %2 ms after the cancel").arg(c.name).arg(took - actedAt)));
      }
      QVERIFY(!p.Exists("Rozurazi.PRN"));
      QVERIFY(!p.Exists("Rozurazi.PCL"));
      QVERIFY(!form->Printing());
      QVERIFY(form->PrintButton->isEnabled() || c.how == How::Close);
      // Nothing of the job printed once the server answered again.
      QTest::qWait(300);
      const auto newest = cups_test::NewestJob(cups_test::kRawQueue);
      QVERIFY2(!newest || newest->id == jobsBefore || newest->state != IPP_JSTATE_COMPLETED, c.name);

      // The window prints again as soon as the server answers: a cancel or a timeout is over
      // with its print.
      if (c.how != How::Close) {
        const auto capture = cups_test::CaptureOf(scheduler_, cups_test::kRawQueue);
        std::filesystem::remove(capture);
        errors_.clear();
        if (c.schedule) {
          form->PrintDezoClick();
        } else {
          form->PrintButtonClick();
        }
        QVERIFY2(errors_.isEmpty(), qPrintable(QString("%1: %2").arg(c.name, errors_.join("; "))));
        QVERIFY2(cups_test::WaitForCapture(capture).has_value(), c.name);
      }

      if (c.how == How::Close) {
        QTRY_VERIFY2(!form->isVisible(), c.name);
      } else {
        form->close();
        QVERIFY(!form->isVisible());
      }
      // Merged back whole: every report as it was before the print, and none left as a file.
      const std::string merged = p.Read("Rozurazi.TXT");
      for (const auto& [key, text] : day) {
        QVERIFY2(!text.empty() && merged.find(text) != std::string::npos, key.c_str());
        QVERIFY2(!p.Exists(key), key.c_str());
      }
    }
#endif
  }

  // A printer dialog opened first in a run, with the print server stopped: the server is
  // asked first, off the window's thread, and the dialog does not open when it does not
  // answer; the error says so. (Qt would otherwise wait without a limit to list the printers.)
  void aPrinterDialogWithAStoppedServerSaysSoInstead() {
#ifdef _WIN32
    QSKIP("the scheduler's process is stopped by a signal, which a Windows program cannot send");
#else
    for (const int mode : {4, 0}) {  // the PCL Printer Options, Qt's print setup
      errors_.clear();
      Profile p;
      p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
      p.Write("Exec/Rozurazi.OPT", Options(mode));
      auto form = std::make_unique<TMainForm>(p.Inputs());
      form->show();
      cups_test::ShortServerTimeout timeout("2");
      cups_test::StoppedScheduler stopped(scheduler_);
      QVERIFY(stopped.stopped());
      int ticks = 0;
      QTimer ticker;
      connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
      ticker.start(20);
      QString opened;
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || qobject_cast<QProgressDialog*>(modal) != nullptr) return;
        opened = modal->objectName();
        modal->close();
      });
      watch.start(10);
      form->SpinFontDblClick();
      watch.stop();
      stopped.Resume();
      QVERIFY2(opened.isEmpty(), qPrintable(opened));
      QCOMPARE(errors_.size(), 1);
      QVERIFY2(errors_[0].contains("the print server") && errors_[0].contains("did not answer for 2 seconds"),
               qPrintable(errors_[0]));
      QVERIFY2(ticks >= 50, qPrintable(QString::number(ticks)));
      QVERIFY(!form->Printing());
      QVERIFY(form->PrintButton->isEnabled());
    }
#endif
  }

  // A queue that refuses jobs: the message names the queue and the reason.
  void refusingQueueIsReported() {
#ifdef _WIN32
    QSKIP("the queue is made with lpadmin, which a Windows program cannot start");
#else
    QVERIFY(std::system("lpadmin -p rozurazi-refusing -v file:/dev/null -m raw >/dev/null 2>&1") == 0);
    std::system("cupsreject rozurazi-refusing >/dev/null 2>&1");
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", Options(4));
    auto form = std::make_unique<TMainForm>(p.Inputs());
    form->PrinterObject();
    int refusing = -1;
    const auto names = form->PrinterObject().PrinterNames();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == "rozurazi-refusing") refusing = static_cast<int>(i);
    QVERIFY(refusing >= 0);
    // The PCL modes' queue is the one applied in their options.
    form->PclOptions().SelectPrinterIndex(refusing);
    form->PclOptions().SelectOKClick();
    form->Quickie();
    std::system("lpadmin -x rozurazi-refusing >/dev/null 2>&1");
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("rozurazi-refusing"), qPrintable(errors_[0]));
    QVERIFY2(errors_[0].contains("not accepting", Qt::CaseInsensitive), qPrintable(errors_[0]));
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(!p.Exists("Rozurazi.PCL"));
    QVERIFY(form->PrintButton->isEnabled());
#endif
  }
};

QTEST_MAIN(PrintCupsTest)
#include "app_print_cups_test.moc"
