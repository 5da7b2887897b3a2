// Printing from the main window on the offscreen platform: the print mode selector, PRINT
// and "PRINT Current View  Only" in every mode, the paper flags, errors, progress and
// cancel, the two printer dialogs, the preview, and the post-time schedule with its page
// options. The window prints through a recording printer and spooler, or into PDF files
// that are read back with pdftotext.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "data/settings.h"
#include "platform/error_report.h"
#include "platform/qt_printer.h"
#include "print/driver_compose.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "print/print_request.h"
#include "support/app_support.h"
#include "support/pdf_words.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "support/window_fixture.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"
#include "viewer/print_run.h"

using namespace rozurazi;
using namespace rozurazi::test;

namespace {

constexpr std::uint16_t kRaceDay = 15338;  // Thu 26-Nov-2015
const char* const kRaceDate = "Thu 26-Nov-2015";

// The calls that put something on paper, one line each, for comparing two printers' logs.
std::vector<std::string> PaperCalls(const RecordingPrinter& printer) {
  std::vector<std::string> out;
  for (const PrinterCall& c : printer.calls()) {
    std::ostringstream line;
    switch (c.kind) {
      case PrinterCall::Kind::SetOrientation:
        line << "orientation " << (c.orientation == PageOrientation::Landscape ? "landscape" : "portrait");
        break;
      case PrinterCall::Kind::BeginDoc:
        line << "begin";
        break;
      case PrinterCall::Kind::NewPage:
        line << "new page";
        break;
      case PrinterCall::Kind::EndDoc:
        line << "end";
        break;
      case PrinterCall::Kind::Abort:
        line << "abort";
        break;
      case PrinterCall::Kind::SetFont:
        line << "font " << c.text << " " << c.x << (c.bold ? " bold" : "");
        break;
      case PrinterCall::Kind::TextOut:
        line << "text " << c.x << "," << c.y << " " << c.text;
        break;
      default:
        continue;
    }
    out.push_back(line.str());
  }
  return out;
}

bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

using Word = PdfWord;

// Reading a PDF's words back takes poppler's pdftotext, a Linux program that a Windows
// program under Wine cannot start: there a test checks the file's page count and stops.
#ifdef _WIN32
int PdfFilePages(const std::string& pdf) {
  const std::string bytes = TempDir::ReadFile(pdf);
  auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
  };
  return count("/Type /Page") - count("/Type /Pages");
}
#define ROZURAZI_PAGES_ONLY_ON_WINDOWS(pdf, pages)                                \
  do {                                                                            \
    QCOMPARE(PdfFilePages(pdf), pages);                                           \
    QSKIP("the words are read back with pdftotext, which Windows programs lack"); \
  } while (0)
#define ROZURAZI_SKIP_WITHOUT_PDFTOTEXT() QSKIP("the words are read back with pdftotext, which Windows programs lack")
#else
#define ROZURAZI_PAGES_ONLY_ON_WINDOWS(pdf, pages) \
  do {                                             \
  } while (0)
#define ROZURAZI_SKIP_WITHOUT_PDFTOTEXT() \
  do {                                    \
  } while (0)
#endif

std::vector<Word> ReadWords(const std::string& pdf) { return ReadPdfWords(pdf); }

int PageCount(const std::vector<Word>& words) {
  int pages = 0;
  for (const Word& w : words) pages = std::max(pages, w.page);
  return pages;
}

std::vector<const Word*> Find(const std::vector<Word>& words, const std::string& text) {
  std::vector<const Word*> found;
  for (const Word& w : words)
    if (w.text == text) found.push_back(&w);
  return found;
}

// Runs `step` on the modal dialog that the code under test opens next (of class `type` when
// one is named). The poll runs at every turn of an event loop, including the one a print
// turns between sheets.
void WhenModal(std::function<void(QWidget*)> step, const char* type = nullptr) {
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setObjectName("WhenModal");
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [poll, step, type] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (type != nullptr && !modal->inherits(type)) return;
    poll->stop();
    poll->deleteLater();
    step(modal);
  });
  poll->start();
}

// Answers the next PDF file dialog of a print: `preset` gets the file it offers; then it
// takes `path`, or is cancelled when `path` is empty.
void AnswerPdfFile(const std::string& path, QString* preset = nullptr) {
  WhenModal(
      [path, preset](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->objectName(), QString("PdfFileDialog"));
        if (preset != nullptr && !dialog->selectedFiles().isEmpty()) *preset = dialog->selectedFiles().front();
        if (path.empty()) {
          dialog->reject();
          return;
        }
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
      },
      "QFileDialog");
}

// Waits on the print's thread until `condition` holds or 10 s have passed.
template <typename F>
void WaitOnPrint(F condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The options file: its fourth line keeps OptionFlags bits 0-3 and emax, one hex digit each.
std::string Options(int optionFlags) {
  const char digits[] = "0123456789ABCDEF";
  return std::string("0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n") + digits[optionFlags & 15] + "7\r\n";
}

// A reports on seven tracks of the sample schedule (65 of its lines) and the X report of
// one of them (Tam, 9 lines), so the schedule's filter and page plans can be seen.
std::string ScheduleDay() {
  std::string day;
  for (const char* key : {"A01GPx", "A02CDx", "A03WOx", "A04Tam", "X04Tam", "A05Lrl", "A06FGx", "A07Aqu"})
    day += Report(key, 2);
  return day;
}

}  // namespace

// Every print goes to the recorder unless a test puts its own factory in its place.
class PrintTest : public QObject, public WindowFixture {
  Q_OBJECT

 public:
  PrintTest() : WindowFixture({.recorder = true}) {}

 private:
  // The print dialogs, children of the window as in the program (the window deletes them).
  TPrinterXForm* pclOptions_ = nullptr;
  TDezoOpts* scheduleOptions_ = nullptr;

  // The window on a day of `text`, with the options file holding `optionFlags`, and its
  // two print dialogs as the program makes them.
  std::unique_ptr<TMainForm> Start(const Profile& p, const std::string& text, int optionFlags) {
    p.Write("Data/Rozurazi.DAT", DataFile(text, kRaceDay));
    p.Write("Exec/Rozurazi.OPT", Options(optionFlags));
    auto form = Make(p);
    pclOptions_ = &form->PclOptions();
    scheduleOptions_ = &form->ScheduleOptions();
    return Show(std::move(form));
  }

  // The bytes of the last job spooled; empty when none was.
  std::string Spooled() const {
    return spooler_ == nullptr || spooler_->jobs.empty() ? std::string() : spooler_->jobs.back().bytes;
  }
  std::size_t JobCount() const { return spooler_ == nullptr ? 0 : spooler_->jobs.size(); }

  static void SelectMode(TMainForm& form, int mode) {
    form.FontSelect->setPosition(7 - mode);
    form.FontSelectClick(true);
  }

  // The report paths of the checked rows, in list order.
  static std::vector<std::string> CheckedPaths(TMainForm& form) {
    std::vector<std::string> paths;
    for (const CatalogueRow& row : form.Rows())
      if (row.Checked && !row.Text.empty()) paths.push_back(form.State().Keys.ReportPath(row.Text));
    return paths;
  }

  // What the driver composer draws for `sources` in `letter` on a fresh recorder.
  std::vector<std::string> ExpectedDrawing(const std::vector<std::string>& sources, char letter) {
    TempDir temp;
    BuildPrintFile(temp.Path("expected.prn"), sources);
    RecordingPrinter expected(portrait_, landscape_);
    bool legal = false;
    DriverCompose(expected, temp.Path("expected.prn"), letter, legal);
    return PaperCalls(expected);
  }

  // The PCL stream the composer makes for `sources`.
  static std::string ExpectedPcl(const std::vector<std::string>& sources, char letter, bool legal, bool duplex) {
    TempDir temp;
    BuildPrintFile(temp.Path("expected.prn"), sources);
    PclCompose(temp.Path("expected.prn"), temp.Path("expected.pcl"), letter, legal, duplex);
    return temp.Read("expected.pcl");
  }

  static void ClickUpDown(UpDown* control, bool up) {
    auto* button = control->findChild<QToolButton*>(up ? "UpButton" : "DownButton");
    QTest::mouseClick(button, Qt::LeftButton);
  }

  static QRadioButton* PrinterItem(TPrinterXForm& dialog, const QString& name) {
    for (QRadioButton* b : dialog.PrinterList->findChildren<QRadioButton*>())
      if (b->text() == name) return b;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    SetUpWindows();
    // The system's printers, where a test uses them, are those of a print server that is not
    // there: none installed, and nothing of these tests reaches a real printer.
    qputenv("CUPS_SERVER", "/nonexistent/rozurazi-test/cups.sock");
  }
  void init() { ResetWindows(); }
  void cleanup() {
    // A poll whose dialog never opened must not act on the next test's.
    for (QTimer* poll : QCoreApplication::instance()->findChildren<QTimer*>("WhenModal")) delete poll;
    pclOptions_ = nullptr;
    scheduleOptions_ = nullptr;
    CleanUpWindows();
  }
  void cleanupTestCase() { TearDownWindows(); }

  // --- the mode selector ----------------------------------------------------------------

  void selectorStepsAndWraps_data() {
    QTest::addColumn<int>("startFlags");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("legal");
    QTest::addColumn<bool>("duplex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("mode 0, up wraps to 7") << 0 << true << false << false << 7 << "     PCL Landscape 6pt       ";
    QTest::newRow("mode 7, down wraps to 0") << 7 << false << true << false << 0 << "     WIN Portrait 9pt        ";
    QTest::newRow("mode 2, up to 1") << 2 << true << false << true << 1 << "     WIN  *reserved*         ";
    QTest::newRow("mode 4, up to 3") << 4 << true << true << true << 3 << "     WIN Landscape 7pt       ";
    QTest::newRow("mode 4, down to 5") << 4 << false << false << false << 5 << "     PCL  *reserved*         ";
    QTest::newRow("mode 5, down to 6") << 5 << false << true << false << 6 << "     PCL Portrait 6pt        ";
    QTest::newRow("mode 3, down to 4") << 3 << false << false << false << 4 << "     PCL Portrait 10pt       ";
    QTest::newRow("mode 3, up to 2") << 3 << true << false << false << 2 << "     WIN Portrait 7pt        ";
  }
  void selectorStepsAndWraps() {
    QFETCH(int, startFlags);
    QFETCH(bool, up);
    QFETCH(bool, legal);
    QFETCH(bool, duplex);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    Profile p;
    auto form = Start(p, SmallDay(), startFlags);
    QCOMPARE(form->FontSelect->position(), 7 - startFlags);
    pclOptions_->LegalBox->setChecked(legal);
    pclOptions_->DuplexBox->setChecked(duplex);
    form->Settings().OptionFlags |= 0xFF00;  // bits the selector clears
    form->PrintButton->setEnabled(false);

    ClickUpDown(form->FontSelect, up);

    QCOMPARE(form->State().PrintMode, mode);
    QCOMPARE(form->FontSelect->position(), 7 - mode);
    QCOMPARE(form->SpinFont->text(), caption);
    QVERIFY(form->PrintButton->isEnabled());
    QCOMPARE(int(form->Settings().OptionFlags), mode + (legal ? 8 : 0) + (duplex ? 16 : 0));
    QCOMPARE(form->Settings().LegalFlag, legal);
    QCOMPARE(form->Settings().DuplexFlag, duplex);
  }

  // The Legal box shows the stored choice at start; Duplex is never kept.
  void boxesAtStart() {
    Profile p;
    auto form = Start(p, SmallDay(), 8 | 4);
    QVERIFY(pclOptions_->LegalBox->isChecked());
    QVERIFY(!pclOptions_->DuplexBox->isChecked());
    QVERIFY(form->Settings().LegalFlag);
    QVERIFY(!form->Settings().DuplexFlag);
    // The first step keeps the legal paper chosen last time.
    ClickUpDown(form->FontSelect, false);
    QCOMPARE(int(form->Settings().OptionFlags), 5 | 8);
  }

  // --- PRINT in every mode --------------------------------------------------------------

  void printInEveryMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("letter");
    const char* letters = "JIHGJIHG";
    for (int mode = 0; mode < 8; ++mode)
      QTest::newRow(qPrintable(QString("mode %1").arg(mode))) << mode << QString(QChar(letters[mode]));
  }
  void printInEveryMode() {
    QFETCH(int, mode);
    QFETCH(QString, letter);
    Profile p;
    auto form = Start(p, SmallDay(), mode);
    form->CheckAllClick();
    const std::vector<std::string> sources = CheckedPaths(*form);
    QCOMPARE(sources.size(), std::size_t{5});

    form->PrintButtonClick();

    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(!p.Exists("Rozurazi.PCL"));
    const char l = letter.at(0).toLatin1();
    if (mode < 4) {
      QCOMPARE(JobCount(), std::size_t{0});
      const std::vector<std::string> drawn = PaperCalls(*printer_);
      QCOMPARE(drawn, ExpectedDrawing(sources, l));
      // Mode 1 is an ordinary mode that prints what mode 0 prints; each report on its own sheet.
      if (mode == 1) QCOMPARE(drawn, ExpectedDrawing(sources, 'J'));
      QCOMPARE(printer_->Sheets().size(), std::size_t{5});
    } else {
      QVERIFY(printer_->Sheets().empty());
      QCOMPARE(JobCount(), std::size_t{1});
      QCOMPARE(spooler_->jobs[0].printer, std::string("Recorder"));
      QCOMPARE(spooler_->jobs[0].title, std::string("Rozurazi"));
      QVERIFY(spooler_->jobs[0].finished);
      QCOMPARE(Spooled(), ExpectedPcl(sources, l, false, false));
    }
  }

  // Checked rows print in list order; unchecked ones, padding rows and vanished files are
  // left out; nothing checked prints nothing, makes nothing and says so.
  void printTakesTheCheckedRows() {
    Profile p;
    auto form = Start(p, SmallDay(), 4);
    QListWidget* list = form->ReportListBox;
    std::vector<CatalogueRow> rows = form->Rows();
    form->ClearAllClick();
    form->PrintButtonClick();
    QCOMPARE(errors_,
             QStringList{"Nothing to print: no report is checked.\nCheck the reports to print in the list first."});
    errors_.clear();
    QCOMPARE(devicesMade_, 0);
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!p.Exists("Rozurazi.PRN"));

    // X01Tam and A02Bel checked, A02Bel's file gone, and a padding row checked.
    std::vector<std::string> expected;
    for (int i = 0; i < list->count(); ++i) {
      const std::string key = rows[static_cast<std::size_t>(i)].Text;
      if (key == "X01Tam" || key == "A02Bel" || (key.empty() && i == list->count() - 1))
        list->item(i)->setCheckState(Qt::Checked);
      if (key == "X01Tam") expected.push_back(form->State().Keys.ReportPath(key));
    }
    std::filesystem::remove(form->State().Keys.ReportPath("A02Bel"));
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(Spooled(), ExpectedPcl(expected, 'J', false, false));

    // Only rows without a file: the composer still runs, on an empty print file.
    form->ClearAllClick();
    list->item(list->count() - 1)->setCheckState(Qt::Checked);
    form->PrintButtonClick();
    QCOMPARE(JobCount(), std::size_t{2});
    QCOMPARE(Spooled(), ExpectedPcl({}, 'J', false, false));
  }

  // Two keys that are equal once cut to 15 characters are two reports: each checked row prints
  // its own.
  void keysEqualWhenCutPrintEachTheirOwnReport() {
    Profile p;
    auto form = Start(p, Report("A0-Tam123456789", 2) + Report("A0-Tam1234567890", 3), 4);
    QVERIFY2(errors_.size() <= 1, qPrintable(errors_.join("; ")));  // the generated-names warning
    errors_.clear();
    UseRecorder();
    std::vector<std::string> expected;
    for (const CatalogueRow& row : form->Rows())
      if (row.Checked) expected.push_back(RowReportPath(form->State().Keys, row));
    QCOMPARE(expected.size(), std::size_t{2});
    QVERIFY(expected[0] != expected[1]);
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const std::string spooled = Spooled();
    QCOMPARE(spooled, ExpectedPcl(expected, 'J', false, false));
    QVERIFY(spooled.find("A0-Tam1234567890 line 3") != std::string::npos);
    QVERIFY(spooled.find("A0-Tam123456789 line 2") != std::string::npos);
  }

  // PRINT reads the Legal and Duplex boxes; the current view takes the flags as they stand,
  // including the long-paper test of the last WIN print.
  void legalAndDuplexOfPrintAndCurrentView() {
    portrait_ = {5760, 9720};  // legal paper
    landscape_ = {9720, 5760};
    Profile p;
    auto form = Start(p, SmallDay(), 4);
    const std::string shown = form->CurrentReportPath();
    QVERIFY(!shown.empty());
    pclOptions_->LegalBox->setChecked(true);
    pclOptions_->DuplexBox->setChecked(true);

    form->Quickie();  // the boxes are not read: the stored flags (both clear)
    QCOMPARE(Spooled(), ExpectedPcl({shown}, 'J', false, false));

    form->CheckAllClick();
    const std::vector<std::string> sources = CheckedPaths(*form);
    form->PrintButtonClick();
    QCOMPARE(Spooled(), ExpectedPcl(sources, 'J', true, true));
    QVERIFY(form->Settings().LegalFlag);
    QVERIFY(form->Settings().DuplexFlag);

    // A WIN print on long paper sets the flag to its long-paper test.
    SelectMode(*form, 0);
    pclOptions_->LegalBox->setChecked(false);
    form->Quickie();
    QVERIFY(form->Settings().LegalFlag);
  }

  // Legal paper stored from the last run: the current view prints on it as long as neither
  // PRINT nor the selector has read the boxes, whatever the Legal box now shows.
  void storedLegalFlagAndTheBox() {
    Profile p;
    auto form = Start(p, SmallDay(), 4 | 8);
    const std::string shown = form->CurrentReportPath();
    pclOptions_->LegalBox->setChecked(false);
    form->Quickie();
    QCOMPARE(Spooled(), ExpectedPcl({shown}, 'J', true, false));
    form->CheckAllClick();
    form->PrintButtonClick();
    QCOMPARE(Spooled(), ExpectedPcl(CheckedPaths(*form), 'J', false, false));
    QVERIFY(!form->Settings().LegalFlag);
  }

  // The current view prints whatever the viewer shows: a help text, or nothing at all.
  void currentViewPrintsTheShownFile() {
    Profile p;
    auto form = Start(p, SmallDay(), 6);
    form->WTFClickE();
    QCOMPARE(QString::fromStdString(form->CurrentReportPath()), QString::fromStdString(p.Path("Help/E-Report.HLP")));
    form->Quickie();
    QCOMPARE(Spooled(), ExpectedPcl({p.Path("Help/E-Report.HLP")}, 'H', false, false));

    Profile empty;
    auto bare = std::make_unique<TMainForm>(empty.Inputs());
    QVERIFY(bare->CurrentReportPath().empty());
    SelectMode(*bare, 0);
    const std::size_t before = printer_->calls().size();
    bare->Quickie();  // nothing shown: it says so and prints nothing
    QCOMPARE(errors_, QStringList{"Nothing to print: no report is shown in the viewer."});
    QCOMPARE(printer_->calls().size(), before);
  }

  // --- failures -------------------------------------------------------------------------

  void spoolerRefusalIsShownOnce() {
    Profile p;
    auto form = Start(p, SmallDay(), 7);
    refuse_ = RecordingSpooler::Refuse::Start;
    form->PrintButtonClick();
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("\"Recorder\"") && errors_[0].contains("the queue is not accepting jobs"),
             qPrintable(errors_[0]));
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!form->Printing());
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(!p.Exists("Rozurazi.PCL"));
  }

  void printerFailureIsShownOnce() {
    Profile p;
    auto form = Start(p, SmallDay(), 2);
    form->Quickie();
    printer_->set_fail_on_text_out(printer_->text_out_count() + 3);
    form->PrintButtonClick();
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("The printer stopped"), qPrintable(errors_[0]));
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!printer_->in_document());
    QVERIFY(!p.Exists("Rozurazi.PRN"));
  }

  void noPrinterInstalled() {
    printerNames_ = {};
    Profile p;
    auto form = Start(p, SmallDay(), 4);
    form->PrintButtonClick();
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(errors_[0], QString("Cannot print: no printer is installed."));
    QCOMPARE(JobCount(), std::size_t{0});
    QVERIFY(!p.Exists("Rozurazi.PRN"));

    SelectMode(*form, 2);
    form->PrintButtonClick();
    QCOMPARE(errors_.size(), 2);
    QVERIFY2(errors_[1].contains("no printer is installed") && errors_[1].contains("PDF"), qPrintable(errors_[1]));
    QVERIFY(printer_->Sheets().empty());
    QVERIFY(form->PrintButton->isEnabled());

    // The PCL options say so too, and offer nothing to pick.
    QVERIFY(pclOptions_->NoPrinterLabel->isVisibleTo(pclOptions_));
    QVERIFY(pclOptions_->PrinterList->findChildren<QRadioButton*>().isEmpty());
    QCOMPARE(pclOptions_->RememberedPrinterIndex(), -1);
  }

  // The schedule always draws through the printer object; in a PCL mode the label opens the
  // PCL options, so the way to a PDF file goes through a WIN mode, and the message says so.
  void noPrinterInstalledForTheSchedule() {
    printerNames_ = {};
    Profile p;
    auto form = Start(p, ScheduleDay(), 4);
    form->PrintDezoClick();
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("no printer is installed") && errors_[0].contains("Choose a WIN print mode"),
             qPrintable(errors_[0]));
    SelectMode(*form, 2);
    form->PrintDezoClick();
    QCOMPARE(errors_.size(), 2);
    QVERIFY2(errors_[1].contains("PDF") && !errors_[1].contains("Choose a WIN print mode"), qPrintable(errors_[1]));
    QVERIFY(printer_->Sheets().empty());
    QVERIFY(form->PrintButton->isEnabled());
  }

  // The print setup of the WIN modes: the installed printers, the current one shown; OK makes
  // the printer and orientation chosen the printer object's, Cancel keeps them, and the PCL
  // modes' queue stays where it was.
  void printSetupChoosesThePrinterAndOrientation() {
    printerNames_ = {"Alpha", "Bravo", "Charlie"};
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->PrinterObject();
    printer_->SetPrinterIndex(1);
    QStringList items;
    WhenModal([&](QWidget* modal) {
      auto* setup = qobject_cast<TPrintSetupForm*>(modal);
      QVERIFY(setup != nullptr);
      for (int i = 0; i < setup->PrinterChoice->count(); ++i) items << setup->PrinterChoice->itemText(i);
      QCOMPARE(setup->PrinterChoice->currentText(), QString("Bravo"));
      QVERIFY(setup->Portrait->isChecked());
      QVERIFY(!setup->NoPrinterLabel->isVisible());
      setup->PrinterChoice->setCurrentIndex(2);
      setup->Landscape->click();
      setup->OK->click();
    });
    form->SpinFontDblClick();
    // A printer object that is not Qt's writes no PDF file, and keeps its own paper.
    QCOMPARE(items, (QStringList{"Alpha", "Bravo", "Charlie"}));
    QCOMPARE(printer_->PrinterIndex(), 2);
    QCOMPARE(printer_->Orientation(), PageOrientation::Landscape);
    QVERIFY2(form->SpinFont->toolTip().endsWith("PRINT goes to the printer \"Charlie\""),
             qPrintable(form->SpinFont->toolTip()));
    WhenModal([&](QWidget* modal) {
      auto* setup = qobject_cast<TPrintSetupForm*>(modal);
      QCOMPARE(setup->PrinterChoice->currentText(), QString("Charlie"));
      QVERIFY(setup->Landscape->isChecked());
      QVERIFY(!setup->PaperSize->isEnabled());
      setup->PrinterChoice->setCurrentIndex(0);
      setup->Portrait->click();
      setup->CancelButton->click();
    });
    form->SpinFontDblClick();
    QCOMPARE(printer_->PrinterIndex(), 2);
    QCOMPARE(printer_->Orientation(), PageOrientation::Landscape);
    // The PCL jobs still go to the printer current when the printers were listed.
    QCOMPARE(pclOptions_->QueueName(), std::string("Alpha"));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  }

  // Into a PDF file on the paper and in the orientation chosen: the file must be named before
  // OK takes it, and the schedule prints on the legal paper chosen, upright as it is laid out.
  void printSetupPdfFileOnItsPaper() {
    SetPrintDeviceFactory({});
    TempDir temp;
    Profile p;
    auto form = Start(p, ScheduleDay(), 0);
    Printer& printer = form->PrinterObject();
    if (!printer.PrinterNames().empty()) QSKIP("this system has printers of its own");
    QString refused;
    WhenModal([&](QWidget* modal) {
      auto* setup = qobject_cast<TPrintSetupForm*>(modal);
      QVERIFY(setup != nullptr);
      setup->PdfFile->clear();
      const int legal = setup->PaperSize->findText(QPageSize(QPageSize::Legal).name());
      QVERIFY(legal >= 0);
      setup->PaperSize->setCurrentIndex(legal);
      setup->Landscape->click();
      setup->OK->click();  // no file named: it says so and stays
      QCOMPARE(errors_.size(), 1);
      refused = errors_.takeFirst();
      QVERIFY(setup->isVisible());
      // Browse chooses the file in a file dialog of the program's own.
      WhenModal(
          [&](QWidget* files) {
            QCOMPARE(files->objectName(), QString("SetupPdfFileDialog"));
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(temp.Path("schedule.pdf")));
            static_cast<QDialog*>(files)->accept();
          },
          "QFileDialog");
      setup->PdfBrowse->click();
      QCOMPARE(QDir::fromNativeSeparators(setup->PdfFile->text()),
               QDir::fromNativeSeparators(QString::fromStdString(temp.Path("schedule.pdf"))));
      setup->OK->click();
    });
    form->SpinFontDblClick();
    QVERIFY2(refused.startsWith("Choose the PDF file first"), qPrintable(refused));
    QVERIFY(PrintsToChosenPdfFile(printer));
    const QPageLayout layout = QtPrinterOf(printer)->pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::Legal);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);

    const std::string pdf = temp.Path("Rozurazi Thu 26-Nov-2015 schedule.pdf");
    AnswerPdfFile(pdf);
    form->PrintDezoClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    // On the legal paper chosen, upright as the schedule is always laid out: 8.5 x 14 inches.
    const std::string bytes = TempDir::ReadFile(pdf);
    QVERIFY2(bytes.find("/MediaBox [0 0 612.0") != std::string::npos &&
                 bytes.find("1008.0", bytes.find("/MediaBox")) != std::string::npos,
             bytes.substr(bytes.find("/MediaBox"), 40).c_str());
  }

  // With no printer installed, the print setup still offers a PDF file, and PRINT in a WIN
  // mode writes it.
  void pdfFileWithoutAnyPrinter() {
    ROZURAZI_SKIP_WITHOUT_PDFTOTEXT();
    SetPrintDeviceFactory({});
    TempDir temp;
    const std::string pdf = temp.Path("no-printer.pdf");
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    QVERIFY(form->PrinterObject().PrinterNames().empty());
    form->CheckAllClick();
    form->PrintButtonClick();  // no file chosen yet: nothing to print on
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("no printer is installed") && errors_[0].contains("PDF"), qPrintable(errors_[0]));
    errors_.clear();
    QVERIFY2(form->SpinFont->toolTip().endsWith("nowhere: no printer is installed (click here to choose a PDF file)"),
             qPrintable(form->SpinFont->toolTip()));
    bool offered = false;
    WhenModal([&](QWidget* modal) {
      auto* setup = qobject_cast<TPrintSetupForm*>(modal);
      QVERIFY(setup != nullptr);
      // The PDF file is the one entry, chosen already, and the dialog says why.
      QCOMPARE(setup->PrinterChoice->count(), 1);
      QCOMPARE(setup->PrinterChoice->currentIndex(), setup->PdfItem());
      QVERIFY(setup->NoPrinterLabel->isVisible());
      QVERIFY(setup->PdfFile->isEnabled());
      offered = true;
      setup->PdfFile->setText(QString::fromStdString(pdf));
      setup->OK->click();
    });
    form->SpinFontDblClick();
    QVERIFY(offered);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(temp.Path("")).chopped(1));
    QCOMPARE(form->SpinFont->toolTip(),
             QString("CLICK for  More Options\nPRINT goes to a PDF file in \"%1\" (each print asks for its name)")
                 .arg(folder));

    // Each print into a PDF file asks for its file, in the folder of the last one, under a
    // name made from the day and what it prints.
    QString preset;
    AnswerPdfFile(pdf, &preset);
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(preset, QString::fromStdString(temp.Path("Rozurazi Thu 26-Nov-2015 5 reports.pdf")));
    const std::vector<Word> words = ReadWords(pdf);
    QCOMPARE(PageCount(words), 5);
    for (const std::string& key : SmallDayKeys()) QVERIFY2(!Find(words, key).empty(), key.c_str());

    // Cancel prints nothing; another file is replaced only with the user's Yes.
    std::filesystem::remove(pdf);
    AnswerPdfFile("");
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QVERIFY(!std::filesystem::exists(pdf));
    const std::string other = temp.Write("other.pdf", "keep me");
    QString asked;
    WhenModal(
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          QVERIFY(dialog != nullptr);
          WhenModal(
              [&](QWidget* box) {
                asked = qobject_cast<QMessageBox*>(box)->text();
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
              },
              "QMessageBox");
          dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(other));
          static_cast<QDialog*>(dialog)->accept();  // No: the dialog stays open
          QVERIFY(dialog->isVisible());
          dialog->reject();
        },
        "QFileDialog");
    form->CheckAllClick();
    form->PrintButtonClick();
    QVERIFY2(asked.contains("already exists"), qPrintable(asked));
    QCOMPARE(TempDir::ReadFile(other), std::string("keep me"));

    // The PCL modes need a printer.
    SelectMode(*form, 4);
    form->PrintButtonClick();
    QCOMPARE(errors_, QStringList{"Cannot print: no printer is installed."});
    errors_.clear();

    // OK in the PCL options, whose list is empty, chooses no printer: the PDF file stays
    // chosen, for the schedule in this mode and for PRINT back in a WIN mode.
    WhenModal([&](QWidget* modal) {
      QCOMPARE(modal, static_cast<QWidget*>(pclOptions_));
      pclOptions_->SelectOK->click();
    });
    form->SpinFontDblClick();
    QVERIFY(!pclOptions_->isVisible());
    const std::string schedulePdf = temp.Path("Rozurazi Thu 26-Nov-2015 schedule.pdf");
    AnswerPdfFile(schedulePdf, &preset);
    form->PrintDezoClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(preset, QString::fromStdString(schedulePdf));
    const std::vector<Word> schedule = ReadWords(schedulePdf);
    QVERIFY(!Find(schedule, "26-Nov-2015").empty() && !Find(schedule, "Tam").empty());
    SelectMode(*form, 0);
    AnswerPdfFile(pdf);
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(PageCount(ReadWords(pdf)), 5);
  }

  // --- progress and cancel --------------------------------------------------------------

  // The print runs while the window answers: the first line waits on a slow printer until
  // the dialog has been cancelled, and the sheet's end then drops the document. While the
  // slow printer still holds the print after the cancel, a dialog says it is being cancelled.
  void progressShowsAndCancelStopsThePrint() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->CheckAllClick();
    form->PrintRunner().progressDelayMs = 0;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> released{false};
    form->PrinterObject();
    printer_->set_on_text_out([&](std::size_t n) {
      if (n != 1) return;
      for (int i = 0; i < 1000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    QString cancelling;
    bool disabledMeanwhile = false;
    QString label;
    WhenModal([&](QWidget* modal) {
      auto* progress = qobject_cast<QProgressDialog*>(modal);
      QVERIFY(progress != nullptr);
      disabledMeanwhile = !form->PrintButton->isEnabled() && form->Printing();
      label = progress->labelText();
      QPushButton* cancel = progress->findChild<QPushButton*>();
      QVERIFY(cancel != nullptr && cancel->text() == "Cancel");
      cancel->click();
      cancelled = true;
      WhenModal([&](QWidget* next) {
        cancelling = next->objectName() + ": " + qobject_cast<QProgressDialog*>(next)->labelText();
        QVERIFY(next->findChild<QPushButton*>() == nullptr);  // nothing more to click
        released = true;
      });
    });
    form->PrintButtonClick();
    printer_->set_on_text_out({});

    QVERIFY(cancelled);
    QVERIFY(released);
    QCOMPARE(cancelling, QString("PrintCancelling: Cancelling the print ..."));
    QVERIFY(disabledMeanwhile);
    QCOMPARE(label, QString("Printing ...\nTo the printer \"Recorder\""));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));  // a cancel is no error
    const std::vector<std::string> drawn = PaperCalls(*printer_);
    QVERIFY(Has(drawn, "abort"));
    QVERIFY(!Has(drawn, "end"));
    QVERIFY(!Has(drawn, "new page"));  // nothing after the first sheet
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(form->findChild<QProgressDialog*>("PrintProgress") == nullptr);
  }

  // A close asked for while a print runs cancels the print; the window closes once it has
  // ended, with the day merged back as in every close.
  void closeDuringAPrintClosesAfterIt() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->CheckAllClick();
    form->PrintRunner().progressDelayMs = 0;
    std::map<std::string, std::string> day;
    for (const std::string& key : SmallDayKeys()) day[key] = p.Read(key);
    form->PrinterObject();
    std::atomic<bool> closing{false};
    bool openMeanwhile = false;
    printer_->set_on_text_out([&](std::size_t n) {
      if (n == 1) WaitOnPrint([&] { return closing.load(); });
    });
    WhenModal([&](QWidget*) {
      form->close();
      openMeanwhile = form->isVisible() && p.Exists("E01Tam");
      closing = true;
    });
    form->PrintButtonClick();
    printer_->set_on_text_out({});
    QVERIFY(openMeanwhile);
    QVERIFY(Has(PaperCalls(*printer_), "abort"));
    QVERIFY(!Has(PaperCalls(*printer_), "end"));
    QTRY_VERIFY(!form->isVisible());
    const std::string merged = p.Read("Rozurazi.TXT");
    for (const auto& [key, text] : day) {
      QVERIFY2(!text.empty() && merged.find(text) != std::string::npos, key.c_str());
      QVERIFY2(!p.Exists(key), key.c_str());
    }
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  }

  // A quick print shows no dialog.
  void quickPrintShowsNoProgress() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->PrintRunner().progressDelayMs = 60000;
    form->PrintButtonClick();
    QVERIFY(Has(PaperCalls(*printer_), "end"));
    QVERIFY(form->findChild<QProgressDialog*>() == nullptr);
  }

  // --- the printer dialogs --------------------------------------------------------------

  // The PCL options choose the queue of the PCL jobs only: the printer object, which the WIN
  // modes and the schedule draw through, keeps its own choice (a driver's job on a raw PCL
  // queue would print garbage), and the caption's tooltip names each mode's destination.
  void pclDialogRemembersTheAppliedPrinter() {
    // Bravo is current when the printer object is made (the system default).
    SetPrintDeviceFactory([this] {
      auto printer = std::make_unique<RecordingPrinter>();
      printer->set_printer_names({"Alpha", "Bravo", "Charlie"});
      printer->SetPrinterIndex(1);
      printer_ = printer.get();
      auto spooler = std::make_unique<RecordingSpooler>();
      spooler_ = spooler.get();
      return PrintDevices{std::move(printer), std::move(spooler)};
    });
    Profile p;
    auto form = Start(p, SmallDay(), 4);
    QVERIFY(!pclOptions_->Filled());
    QVERIFY2(form->SpinFont->toolTip().endsWith("PRINT goes to the system's default printer, as a raw PCL job"),
             qPrintable(form->SpinFont->toolTip()));
    auto& dialog = *pclOptions_;

    // Open: Bravo shown; pick Charlie and close without OK.
    WhenModal([&](QWidget* modal) {
      QCOMPARE(modal, static_cast<QWidget*>(&dialog));
      QCOMPARE(modal->windowTitle(), QString("PCL Printer Options"));
      QVERIFY(PrinterItem(dialog, "Bravo")->isChecked());
      PrinterItem(dialog, "Charlie")->click();
      modal->close();
    });
    form->SpinFontDblClick();
    QCOMPARE(printer_->PrinterIndex(), 1);
    QCOMPARE(dialog.SelectedPrinterIndex(), 1);

    // Pick Charlie and OK.
    WhenModal([&](QWidget*) {
      PrinterItem(dialog, "Charlie")->click();
      QTest::mouseClick(dialog.SelectOK, Qt::LeftButton);
    });
    form->SpinFontDblClick();
    QCOMPARE(dialog.RememberedPrinterIndex(), 2);
    QCOMPARE(dialog.QueueName(), std::string("Charlie"));
    QCOMPARE(printer_->PrinterIndex(), 1);  // the WIN modes' printer stays
    QVERIFY2(form->SpinFont->toolTip().endsWith("PRINT goes to the raw PCL queue \"Charlie\""),
             qPrintable(form->SpinFont->toolTip()));
    form->Quickie();
    QCOMPARE(JobCount(), std::size_t{1});
    QCOMPARE(spooler_->jobs.back().printer, std::string("Charlie"));
    SelectMode(*form, 2);
    QVERIFY2(form->SpinFont->toolTip().endsWith("PRINT goes to the printer \"Bravo\""),
             qPrintable(form->SpinFont->toolTip()));
    form->Quickie();
    QVERIFY(Has(PaperCalls(*printer_), "end"));
    QCOMPARE(JobCount(), std::size_t{1});  // drawn by the printer object, not spooled
    SelectMode(*form, 4);

    // Another printer made current for the WIN modes; picking Alpha and Escape keeps it,
    // the dialog shows Charlie again, and the PCL jobs still go there.
    printer_->SetPrinterIndex(0);
    WhenModal([&](QWidget*) {
      QVERIFY(PrinterItem(dialog, "Charlie")->isChecked());
      PrinterItem(dialog, "Alpha")->click();
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    form->SpinFontDblClick();
    QCOMPARE(printer_->PrinterIndex(), 0);
    QCOMPARE(dialog.SelectedPrinterIndex(), 2);
    form->Quickie();
    QCOMPARE(spooler_->jobs.back().printer, std::string("Charlie"));

    // OK with nothing selected: the system default, as it was when the printers were listed.
    WhenModal([&](QWidget*) {
      dialog.SelectPrinterIndex(-1);
      dialog.SelectOKClick();
    });
    form->SpinFontDblClick();
    QCOMPARE(dialog.RememberedPrinterIndex(), -1);
    QCOMPARE(dialog.QueueName(), std::string("Bravo"));
    QCOMPARE(printer_->PrinterIndex(), 0);

    // The list was filled once: a printer installed meanwhile shows at the next start.
    printer_->set_printer_names({"Alpha", "Bravo", "Charlie", "Delta"});
    WhenModal([&](QWidget* modal) { modal->close(); });
    form->SpinFontDblClick();
    QCOMPARE(dialog.PrinterList->findChildren<QRadioButton*>().size(), 3);
  }

  // A WIN mode opens the print setup on the printer object, a PCL mode the PCL options: each
  // the program's own, and a setup is no print dialog (no copies, no range, no Print button).
  void eachFamilyOpensItsDialog_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("setupDialog");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("WIN click") << 0 << true << false;
    QTest::newRow("WIN double click") << 3 << true << true;
    QTest::newRow("PCL click") << 4 << false << false;
    QTest::newRow("PCL double click") << 7 << false << true;
  }
  void eachFamilyOpensItsDialog() {
    QFETCH(int, mode);
    QFETCH(bool, setupDialog);
    QFETCH(bool, doubleClick);
    TempDir temp;
    const std::string pdf = temp.Path("setup.pdf");
    SetPrintDeviceFactory([&] {
      return PrintDevices{MakePdfPrinter(pdf, PdfPaper::Letter), std::make_unique<RecordingSpooler>()};
    });
    Profile p;
    auto form = Start(p, SmallDay(), mode);
    int opened = 0;
    QString kind;
    WhenModal([&](QWidget* modal) {
      ++opened;
      kind = modal->metaObject()->className();
      if (auto* setup = qobject_cast<TPrintSetupForm*>(modal)) {
        QCOMPARE(setup->windowTitle(), QString("WIN Printer Setup"));
        QCOMPARE(setup->PrinterChoice->currentText(), QString::fromStdString(pdf));
        QVERIFY(setup->findChildren<QSpinBox*>().isEmpty());
        QStringList buttons;
        for (QPushButton* b : setup->findChildren<QPushButton*>()) buttons << b->text().remove('&');
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Browse...", "Cancel", "OK"}));
      }
      QTimer::singleShot(50, modal, [modal] { modal->close(); });
    });
    if (doubleClick)
      emit form->SpinFont->doubleClicked();
    else
      emit form->SpinFont->clicked();
    QCOMPARE(opened, 1);
    QCOMPARE(kind, setupDialog ? QString("rozurazi::TPrintSetupForm") : QString("rozurazi::TPrinterXForm"));
  }

  void darknessTravelsWithPclJobs() {
    Profile p;
    auto form = Start(p, SmallDay(), 4);
    QVERIFY(pclOptions_->Darkness->isEnabled());
    QVERIFY(!pclOptions_->DarknessChoice().has_value());
    auto items = pclOptions_->Darkness->findChildren<QRadioButton*>();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[2]->text(), QString("Dark"));
    items[2]->click();
    QVERIFY(pclOptions_->DarknessChoice() == PrintDarkness::Dark);
    form->Quickie();
    const std::string plain = ExpectedPcl({form->CurrentReportPath()}, 'J', false, false);
    QVERIFY(Spooled().size() > plain.size());
    QVERIFY(Spooled().find(plain) != std::string::npos);
    QVERIFY(Spooled().find("DENSITY=4") != std::string::npos);
    items[1]->click();  // one at a time
    QVERIFY(!items[2]->isChecked());
    items[1]->click();  // the chosen one again: none
    QVERIFY(!pclOptions_->DarknessChoice().has_value());
    form->Quickie();
    QCOMPARE(Spooled(), plain);
  }

  // --- preview --------------------------------------------------------------------------

  void previewShowsTheSheetsOfPrint() {
    Profile p;
    auto form = Start(p, SmallDay(), 2);
    form->CheckAllClick();
    int pages = -1;
    bool printFileMeanwhile = false;
    QString title;
    WhenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      auto* preview = modal->findChild<QPrintPreviewWidget*>();
      QVERIFY(preview != nullptr);
      preview->updatePreview();
      pages = preview->pageCount();
      printFileMeanwhile = p.Exists("Rozurazi.PRN");
      modal->close();
    });
    form->PrintPreview->trigger();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(pages, 5);
    QVERIFY2(title.startsWith("Print Preview: the 5 checked reports as PRINT prints them in "), qPrintable(title));
    QVERIFY(printFileMeanwhile);
    QVERIFY(!p.Exists("Rozurazi.PRN"));
    QVERIFY(printer_->Sheets().empty());  // a preview prints nothing

    SelectMode(*form, 5);
    form->PrintPreview->trigger();
    QCOMPARE(errors_.size(), 1);
    QVERIFY(errors_[0].contains("WIN"));

    // Nothing checked: nothing to preview, and it says so.
    SelectMode(*form, 2);
    form->ClearAllClick();
    form->PrintPreview->trigger();
    QCOMPARE(errors_.size(), 2);
    QVERIFY(errors_[1].contains("no report is checked"));
  }

  // The preview's own Print button prints as PRINT does, through the program's printer.
  void previewPrintButtonPrintsAsPrintDoes() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->CheckAllClick();
    const std::vector<std::string> sources = CheckedPaths(*form);
    bool found = false;
    WhenModal([&](QWidget* modal) {
      for (QAction* action : modal->findChildren<QAction*>()) {
        if (action->text().remove('&') != "Print") continue;
        found = true;
        action->trigger();
        return;
      }
      modal->close();
    });
    form->PrintPreview->trigger();
    QVERIFY(found);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(PaperCalls(*printer_), ExpectedDrawing(sources, 'J'));
    QVERIFY(!p.Exists("Rozurazi.PRN"));
  }

  // --- into a PDF file ------------------------------------------------------------------

  void winPrintIntoAPdf() {
    TempDir temp;
    const std::string pdf = temp.Path("reports.pdf");
    SetPrintDeviceFactory([&] {
      return PrintDevices{MakePdfPrinter(pdf, PdfPaper::Letter), std::make_unique<RecordingSpooler>()};
    });
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->CheckAllClick();
    form->PrintButtonClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    ROZURAZI_PAGES_ONLY_ON_WINDOWS(pdf, 5);
    const std::vector<Word> words = ReadWords(pdf);
    QCOMPARE(PageCount(words), 5);
    // Each report on its own sheet, in list order, its body below its first line.
    int page = 0;
    for (const CatalogueRow& row : form->Rows()) {
      if (row.Text.empty()) continue;
      ++page;
      const std::vector<const Word*> found = Find(words, row.Text);
      QVERIFY2(!found.empty(), row.Text.c_str());
      for (const Word* w : found) QCOMPARE(w->page, page);
    }
    const std::vector<const Word*> lines = Find(words, "line");
    QVERIFY(!lines.empty());
  }

  // --- the schedule ---------------------------------------------------------------------

  void scheduleKeepsTheCheckedTracks() {
    Profile p;
    auto form = Start(p, ScheduleDay(), 0);
    const std::string daySchedule = p.Read("DezoDump.LST");
    const std::string shown = form->CurrentReportPath();
    QListWidget* list = form->ReportListBox;

    // Only the X report (default marks leave it unchecked) and a padding row.
    form->ClearAllClick();
    for (int i = 0; i < list->count(); ++i) {
      const std::string key = form->Rows()[static_cast<std::size_t>(i)].Text;
      if (key == "X04Tam" || key.empty()) list->item(i)->setCheckState(Qt::Checked);
    }
    form->PrintDezoClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QVERIFY(printer_ != nullptr);
    const auto sheets = printer_->Sheets();
    QCOMPARE(sheets.size(), std::size_t{1});
    QCOMPARE(sheets[0].size(), std::size_t{10});  // the header and the 9 lines of Tam
    QCOMPARE(sheets[0][0], (DrawnText{525, 75, kRaceDate}));
    for (std::size_t i = 1; i < sheets[0].size(); ++i) QCOMPARE(sheets[0][i].text.substr(19, 3), std::string("Tam"));
    // The viewer is back on the report, and the day's schedule file is whole.
    QCOMPARE(form->CurrentReportPath(), shown);
    QCOMPARE(form->MainMemo->toPlainText(), Cp437ToText(TempDir::ReadFile(shown)));
    QCOMPARE(p.Read("DezoDump.LST"), daySchedule);
  }

  void scheduleWithNothingKept() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    form->ClearAllClick();
    // Bel has no line in the sample schedule.
    for (int i = 0; i < form->ReportListBox->count(); ++i)
      if (form->Rows()[static_cast<std::size_t>(i)].Text == "A02Bel")
        form->ReportListBox->item(i)->setCheckState(Qt::Checked);
    const QString shown = form->MainMemo->toPlainText();
    form->PrintDezoClick();
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].startsWith("Nothing to print"), qPrintable(errors_[0]));
    QCOMPARE(devicesMade_, 0);
    QCOMPARE(form->MainMemo->toPlainText(), shown);  // the report stays in view
    // Nothing checked at all: the same.
    form->ClearAllClick();
    form->PrintDezoClick();
    QCOMPARE(errors_.size(), 2);
    QVERIFY2(errors_[1].startsWith("Nothing to print"), qPrintable(errors_[1]));
    QCOMPARE(devicesMade_, 0);
  }

  void scheduleTwoPagesOrTwoUp_data() {
    QTest::addColumn<bool>("x2");
    QTest::newRow("two pages") << false;
    QTest::newRow("two-up") << true;
  }
  void scheduleTwoPagesOrTwoUp() {
    QFETCH(bool, x2);
    Profile p;
    auto form = Start(p, ScheduleDay(), 0);  // default marks: the seven A reports, 65 lines
    // The box as it stands at print time counts, even when its dialog was left without OK.
    WhenModal([&](QWidget* modal) {
      scheduleOptions_->x2->setChecked(x2);
      modal->close();
    });
    form->optionsClick();
    QVERIFY(!form->Settings().ScheduleTwoUp);
    form->PrintDezoClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const auto sheets = printer_->Sheets();
    const int width = portrait_.width;
    std::vector<int> headers;
    std::size_t lines = 0;
    for (const auto& sheet : sheets)
      for (const DrawnText& t : sheet) {
        if (t.text == kRaceDate)
          headers.push_back(t.x);
        else
          ++lines;
      }
    QCOMPARE(lines, std::size_t{65});
    if (x2) {
      QCOMPARE(sheets.size(), std::size_t{1});
      QCOMPARE(headers, (std::vector<int>{525, width / 2 + 525}));
      QCOMPARE(sheets[0].size(), std::size_t{67});
    } else {
      QCOMPARE(sheets.size(), std::size_t{2});
      QCOMPARE(headers, (std::vector<int>{525, 525}));
      QCOMPARE(sheets[0].size(), std::size_t{37});  // 36 lines per page
    }
  }

  void scheduleIntoAPdf() {
    TempDir temp;
    const std::string pdf = temp.Path("schedule.pdf");
    SetPrintDeviceFactory([&] {
      return PrintDevices{MakePdfPrinter(pdf, PdfPaper::Letter), std::make_unique<RecordingSpooler>()};
    });
    Profile p;
    auto form = Start(p, ScheduleDay(), 0);
    form->PrintDezoClick();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    ROZURAZI_PAGES_ONLY_ON_WINDOWS(pdf, 2);
    const std::vector<Word> words = ReadWords(pdf);
    QCOMPARE(PageCount(words), 2);
    // The race date on top of each page, the lines of the checked tracks below it.
    const auto dates = Find(words, "26-Nov-2015");
    QCOMPARE(dates.size(), std::size_t{2});
    QCOMPARE(dates[0]->page, 1);
    QCOMPARE(dates[1]->page, 2);
    for (const char* track : {"GPx", "CDx", "WOx", "Tam", "Lrl", "FGx", "Aqu"})
      QVERIFY2(!Find(words, track).empty(), track);
    QVERIFY(Find(words, "Pen").empty());
    for (const Word* w : Find(words, "Tam")) QVERIFY(w->top > dates[0]->top);
  }

  // --- the schedule's page options ------------------------------------------------------

  void pageOptionsKeepInStep() {
    Profile p;
    auto form = Start(p, SmallDay(), 0);
    TDezoOpts& d = *scheduleOptions_;
    QCOMPARE(d.windowTitle(), QString("DezoOpts"));
    QCOMPARE(d.size(), QSize(640, 480));
    QCOMPARE(d.x2->text(), QString("Use 2-up format if it fits on a single page"));

    // Optimum raised past the maximum pulls it up; closed without OK nothing is kept.
    WhenModal([&](QWidget* modal) {
      QCOMPARE(d.OptimumPanel->text(), QString("32"));
      QCOMPARE(d.MaximumPanel->text(), QString("64"));
      for (int i = 0; i < 8; ++i) ClickUpDown(d.MaximumLines, false);
      QCOMPARE(d.MaximumPanel->text(), QString("32"));
      QCOMPARE(d.OptimumPanel->text(), QString("32"));
      ClickUpDown(d.MaximumLines, false);  // the bottom of the range
      QCOMPARE(d.MaximumLines->position(), 32);
      ClickUpDown(d.OptimumLines, true);
      QCOMPARE(d.OptimumPanel->text(), QString("36"));
      QCOMPARE(d.MaximumPanel->text(), QString("36"));
      QCOMPARE(d.MaximumLines->position(), 36);
      modal->close();
    });
    form->optionsClick();
    QCOMPARE(int(form->Settings().ScheduleOptimumLines), 32);
    QCOMPARE(int(form->Settings().ScheduleMaximumLines), 64);

    // Reopened: the settings again. Maximum lowered below the optimum pulls it down; OK keeps.
    WhenModal([&](QWidget*) {
      QCOMPARE(d.OptimumPanel->text(), QString("32"));
      QCOMPARE(d.MaximumPanel->text(), QString("64"));
      for (int i = 0; i < 4; ++i) ClickUpDown(d.OptimumLines, true);
      QCOMPARE(d.OptimumPanel->text(), QString("48"));
      for (int i = 0; i < 5; ++i) ClickUpDown(d.MaximumLines, false);
      QCOMPARE(d.MaximumPanel->text(), QString("44"));
      QCOMPARE(d.OptimumPanel->text(), QString("44"));
      d.x2->setChecked(true);
      QTest::mouseClick(d.OK, Qt::LeftButton);
    });
    form->optionsClick();
    QCOMPARE(int(form->Settings().ScheduleOptimumLines), 44);
    QCOMPARE(int(form->Settings().ScheduleMaximumLines), 44);
    QVERIFY(form->Settings().ScheduleTwoUp);
  }

  void pageOptionsKeyMessages() {
    TDezoOpts d;
    QStringList shown;
    d.ShowKeyMessage = [&](const QString& text) { shown << text; };
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.x2->setFocus();
    QTest::keyClick(&d, Qt::Key_A);
    QVERIFY(shown.isEmpty());  // a control has the focus
    d.setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != &d) QSKIP("this platform gives a dialog no focus of its own");
    QTest::keyClick(&d, Qt::Key_A);
    QCOMPARE(shown, (QStringList{"KEYDOWN", "KEYPRESS", "KEYUP"}));
    shown.clear();
    QTest::keyClick(&d, Qt::Key_Shift);  // no character: no KEYPRESS
    QCOMPARE(shown, (QStringList{"KEYDOWN", "KEYUP"}));
  }
};

QTEST_MAIN(PrintTest)
#include "app_print_test.moc"
