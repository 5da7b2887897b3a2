// The main window on the offscreen platform: start-up, the report list, the help menu,
// the close sequence and the layout.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "data/cp437.h"
#include "data/day_record.h"
#include "data/list_rules.h"
#include "data/settings.h"
#include "data/viewer_limit.h"
#include "platform/error_report.h"
#include "support/app_support.h"
#include "support/failing_files.h"
#include "support/window_fixture.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/find_bar.h"
#include "viewer/main_form.h"

using namespace rozurazi;
using namespace rozurazi::test;

namespace {

int FirstPaddingRow(QListWidget* list) { return RowOf(list, QString()); }

void ClickRow(QListWidget* list, int row) {
  QRect r = list->visualRect(list->model()->index(row, 0));
  // Well right of the check box, so the click selects and does not toggle.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
}

bool MemoStartsWith(TMainForm& form, const std::string& line) {
  return form.MainMemo->toPlainText().startsWith(Cp437ToText(line));
}

std::vector<std::string> ReportAndTwinFiles(const Profile& p) {
  std::vector<std::string> found;
  for (const std::string& key : SmallDayKeys()) {
    std::string twin = key;
    twin[2] = '~';
    for (const std::string& name : {key, twin}) {
      if (p.Exists(name)) found.push_back(name);
    }
  }
  return found;
}

}  // namespace

// Every question is recorded and answered with answer_.
class MainFormTest : public QObject, public WindowFixture {
  Q_OBJECT

 public:
  MainFormTest() : WindowFixture({.questions = true}) {}

 private slots:
  // What the windows show names every path in the system's form; the rest of the text, and
  // a slash that is no path's, stay as they are.
  void pathsShownInTheSystemsForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("mixed") << "Cannot open \"C:\\users\\root/BrindlefieldData/Rozurazi/Data/Rozurazi.DAT\": gone"
                           << "Cannot open \"C:\\users\\root\\BrindlefieldData\\Rozurazi\\Data\\Rozurazi.DAT\": gone";
    QTest::newRow("a space in the profile")
        << "goes into\n    C:\\Users\\Ann Lee/BrindlefieldData/Data/Rozurazi.DAT\n\nand/or"
        << "goes into\n    C:\\Users\\Ann Lee\\BrindlefieldData\\Data\\Rozurazi.DAT\n\nand/or";
    QTest::newRow("ends at a word without one") << "C:/a/b and c/d"
                                                << "C:\\a\\b and c/d";
    QTest::newRow("a share") << "\\\\server\\day/Data/x.DAT"
                             << "\\\\server\\day\\Data\\x.DAT";
    QTest::newRow("no path") << "Add/Remove Programs, 1/2 done"
                             << "Add/Remove Programs, 1/2 done";
    QTest::newRow("a word ending in a colon") << "Mode:/x"
                                              << "Mode:/x";
  }
  void pathsShownInTheSystemsForm() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(WithPathSeparators(text, QLatin1Char('\\')), shown);
#ifdef _WIN32
    QCOMPARE(NativePaths(text), shown);
#else
    QCOMPARE(NativePaths(text), text);
#endif
  }

  void initTestCase() { SetUpWindows(); }
  void init() { ResetWindows(); }
  void cleanupTestCase() { TearDownWindows(); }

  void firstStartWithOnlyTheFolders() {
    Profile p;
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(form->windowTitle(), QString("/opt/rozurazi/Exec/Rozurazi        Build :  1468363032"));
    QCOMPARE(p.Read("Exec/Rozurazi.OPT"), std::string("0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n"));
    QCOMPARE(form->Settings().SelectedGroups.str(), std::string("@ABCDEFGHIJKLMNOPQRSTUVWXYZ"));  // no "G" appended
    for (const char* help : {"Help/A-Report.HLP", "Help/X-Report.HLP", "Help/E-Report.HLP", "Help/B-Report.HLP"}) {
      QVERIFY2(p.Exists(help), help);
    }
    QCOMPARE(p.Read("Help/X-Report.HLP"), p.Read("Help/A-Report.HLP"));
    QVERIFY(!p.Read("Help/A-Report.HLP").empty());
    QVERIFY(p.Exists("DezoDump.LST"));
    QVERIFY(std::filesystem::exists(p.Shortcut()));
    QCOMPARE(form->ReportListBox->count(), 0);
    QCOMPARE(form->RaceDate->text(), QString("Race Date"));
    QCOMPARE(form->SpinFont->text(), QString("     WIN Portrait 7pt        "));
    QCOMPARE(form->FontSelect->position(), 5);
    QVERIFY(form->PrintButton->isEnabled());
    QVERIFY(!form->SaveButton->isEnabled());
    QVERIFY(!form->LoadButton->isEnabled());
    // No data file and nothing to list: the viewer says which file it reads, and from where.
    QCOMPARE(form->MainMemo->toPlainText(), NativePaths(QString::fromStdString(NoDataFileNotice(p.work()))));
    QVERIFY(form->CurrentReportPath().empty());
    QVERIFY(!p.Exists("Rozurazi.TXT"));
  }

  // A new user: no work folder at all. The first start lays it out and says where the day's
  // data file goes; the launcher starts the running program (there is none in Exec/).
  void firstStartOfANewUserLaysOutTheWorkFolder() {
    Profile p;
    std::filesystem::remove_all(p.work());
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    for (const char* folder : {"Exec", "Data", "Help", "Archive"})
      QVERIFY2(std::filesystem::is_directory(p.work() + folder), folder);
    QVERIFY(p.Exists("Exec/Rozurazi.OPT"));
    QVERIFY(p.Exists("Help/E-Report.HLP"));
    const QString shown = form->MainMemo->toPlainText();
    QCOMPARE(shown, NativePaths(QString::fromStdString(FirstStartNotice(p.work()))));
    QVERIFY(shown.contains(NativePaths(QString::fromStdString(p.work() + "Data/Rozurazi.DAT"))));
    QVERIFY(form->CurrentReportPath().empty());
#ifdef _WIN32
    QVERIFY(std::filesystem::exists(p.Shortcut()));  // the shell link; its fields: win_platform_tests
#else
    const std::string launcher = TempDir::ReadFile(p.Shortcut());
    QVERIFY2(launcher.find("\nExec=/opt/rozurazi/Exec/Rozurazi\n") != std::string::npos, launcher.c_str());
    QVERIFY2(launcher.find("\nIcon=") != std::string::npos, launcher.c_str());
#endif
    form->close();
    form.reset();

    // Said once: the next start finds the folder and names the missing file.
    form = Start(p);
    QCOMPARE(form->MainMemo->toPlainText(), NativePaths(QString::fromStdString(NoDataFileNotice(p.work()))));
  }

  // A data file replaces the text left from before; the stored options apply.
  void startWithDataFile() {
    Profile p;
    p.Write("Rozurazi.TXT", Report("A09Tam", 2));  // left by an earlier run, as it decoded it
    StampCombinedText(p.work());
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    p.Write("Exec/Rozurazi.OPT", "0000\r\nAXE\r\nAY\r\n3e\r\n");
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(form->RaceDate->text(), QString("Thu 26-Nov-2015"));
    QVERIFY(form->SaveButton->isEnabled());  // the old text existed before decoding
    QCOMPARE(form->State().PrintMode, 3);
    QCOMPARE(form->FontSelect->position(), 4);
    QCOMPARE(form->SpinFont->text(), QString("     WIN Landscape 7pt       "));
    QCOMPARE(form->Settings().emax, std::uint16_t{14});
    QCOMPARE(form->State().Keys.Count(), std::size_t{5});
    QCOMPARE(RowOf(form->ReportListBox, "A09Tam"), -1);
    QVERIFY(!p.Exists("A09Tam"));
    QVERIFY(form->ReportListBox->count() > 0);
    // Row 0 is a report, and it is the one shown.
    QString first = form->ReportListBox->item(0)->text();
    QVERIFY(!first.isEmpty());
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(first.toStdString())));
    QVERIFY(MemoStartsWith(*form, "\x0C@" + first.toStdString()));
    QCOMPARE(form->ReportListBox->currentRow(), 0);
    // Default marks: reports checked except X, padding unchecked.
    for (int i = 0; i < form->ReportListBox->count(); ++i) {
      QListWidgetItem* item = form->ReportListBox->item(i);
      bool expected = !item->text().isEmpty() && !item->text().startsWith('X');
      QCOMPARE(item->checkState() == Qt::Checked, expected);
    }
    QVERIFY(RowOf(form->ReportListBox, "X01Tam") >= 0);
  }

  // A text that holds changes made since it was decoded (or that no decode of the program
  // stamped) is kept as an archive before the data file is decoded over it, and one line
  // says so; the next such text takes the next name.
  void startKeepsAChangedTextAsAnArchive() {
    Profile p;
    p.Write("Rozurazi.TXT", Report("A09Tam", 2));
    StampCombinedText(p.work());
    const std::string scratched = Report("A09Tam", 1);  // changed after the decode
    p.Write("Rozurazi.TXT", scratched);
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    {
      auto form = Start(p);
      QCOMPARE(errors_.size(), 1);
      QVERIFY2(errors_[0].contains("\"Kept0001\"") && !errors_[0].contains('\n'), qPrintable(errors_[0]));
      QCOMPARE(p.Read("Archive/Kept0001"), scratched);
      QCOMPARE(form->State().Keys.Count(), std::size_t{5});  // the day decoded as always
      form->close();
    }
    // Closed without a change: the merged text counts as decoded and is simply replaced.
    errors_.clear();
    {
      auto form = Start(p);
      QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
      form->close();
    }
    // No stamp at all: nothing tells that it is unchanged, so it is kept.
    std::filesystem::remove(p.Path("Rozurazi.STP"));
    auto form = Start(p);
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("\"Kept0002\""), qPrintable(errors_[0]));
    QVERIFY(p.Exists("Archive/Kept0002"));
  }

  // Random bytes in place of the data file: one message says in plain words that it is no day's
  // file and what to do, naming it; it is not decoded over the day's text, which is listed as
  // it stands, and the date label stays as it was.
  void startWithAFileThatIsNoDataFile() {
    Profile p;
    std::string bytes = DataFile("", 48408);  // Sat 12-Jun-2106
    bytes[0] = static_cast<char>(7331 & 0xFF);
    bytes[1] = static_cast<char>(7331 >> 8);
    std::uint32_t seed = 7;
    for (int i = 0; i < 3 * 4096; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes.push_back(static_cast<char>(seed >> 24));
    }
    p.Write("Data/Rozurazi.DAT", bytes);
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].startsWith("This file is not a day's data file from the service: "), qPrintable(errors_[0]));
    QVERIFY2(errors_[0].contains(QDir::toNativeSeparators(QString::fromStdString(p.Path("Data/Rozurazi.DAT")))),
             qPrintable(errors_[0]));
    QVERIFY2(errors_[0].contains("get a fresh copy"), qPrintable(errors_[0]));
    QCOMPARE(form->RaceDate->text(), QString("Race Date"));
    QVERIFY(RowOf(form->ReportListBox, "A01Tam") >= 0);
    QCOMPARE(p.Read("Data/Rozurazi.DAT"), bytes);
    form->close();
    QVERIFY(p.Read("Rozurazi.TXT").find(Report("A02Bel", 3)) != std::string::npos);
  }

  void startReusesOldText() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(form->RaceDate->text(), QString("Race Date"));
    QVERIFY(form->SaveButton->isEnabled() && form->LoadButton->isEnabled());
    QCOMPARE(form->State().Keys.Count(), std::size_t{5});
    QVERIFY(RowOf(form->ReportListBox, "A02Bel") >= 0);
    QVERIFY(!form->CurrentReportPath().empty());
    QCOMPARE(form->State().Schedule.Count(), std::size_t{113});  // the embedded schedule
  }

  // Without Help/ the start stops at the first help file; the window still opens.
  void missingHelpFolderStopsTheStart() {
    Layout layout;
    layout.help = false;
    Profile p(layout);
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    auto form = Start(p);
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains(NativePaths("C:/Help/A-Report.HLP").mid(2)), qPrintable(errors_[0]));
    QVERIFY(form->isVisible());
    QVERIFY(p.Exists("Exec/Rozurazi.OPT"));  // earlier steps ran
    QVERIFY(std::filesystem::exists(p.Shortcut()));
    QCOMPARE(form->ReportListBox->count(), 0);
    QCOMPARE(form->RaceDate->text(), QString("Race Date"));
    QVERIFY(!p.Exists("DezoDump.LST"));
    QVERIFY(!p.Exists("Rozurazi.TXT"));
    QCOMPARE(form->MainMemo->toPlainText(), QString(kRuler));
  }

  // A work folder path far beyond 127 characters is held whole.
  void longWorkFolderIsHeldWhole() {
    Profile p({}, std::string(150, 'p') + "/" + std::string(60, 'q'));
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QVERIFY(form->CurrentReportPath().size() > 255);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(form->ReportListBox->item(0)->text().toStdString())));
    QVERIFY(MemoStartsWith(*form, "\x0C@" + form->ReportListBox->item(0)->text().toStdString()));
  }

  // Paths are UTF-8 inside the program: a profile such as "Zoë" works at every step.
  void nonAsciiProfileWorksThroughStartAndClose() {
    Profile p({}, "Zo\u00eb \u00dcn\u00efcode");
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QVERIFY(form->windowTitle().startsWith("/opt/rozurazi/Exec/Rozurazi        Build :  "));
    QCOMPARE(form->State().Keys.Count(), std::size_t{5});
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(form->ReportListBox->item(0)->text().toStdString())));
    QVERIFY(MemoStartsWith(*form, "\x0C@" + form->ReportListBox->item(0)->text().toStdString()));
    form->close();
    QVERIFY(!form->isVisible());
    QVERIFY(ReportAndTwinFiles(p).empty());
    QVERIFY(p.Read("Rozurazi.TXT").find("@A02Bel") != std::string::npos);
  }

  // A row whose report cannot be read: its error shows once, the memo keeps what it showed, and
  // the list goes on working.
  void failingClickReportsItsErrorOnce() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    const QString shown = form->MainMemo->toPlainText();
    QListWidget* list = form->ReportListBox;
    {
      FailingFiles faults;
      faults.FailReadAfter("/A02Bel");
      ClickRow(list, RowOf(list, "A02Bel"));
      QCOMPARE(errors_.size(), 1);
      QVERIFY2(errors_[0].contains("A02Bel"), qPrintable(errors_[0]));
    }
    QCOMPARE(form->MainMemo->toPlainText(), shown);
    ClickRow(list, RowOf(list, "A01Tam"));
    QVERIFY(MemoStartsWith(*form, "\x0C@A01Tam"));
    QCOMPARE(errors_.size(), 1);
  }

  void clickShowsTheRowsReport() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    int a02 = RowOf(list, "A02Bel");
    QVERIFY(a02 > 0);
    ClickRow(list, a02);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QVERIFY(MemoStartsWith(*form, "\x0C@A02Bel report of Bel"));
    QVERIFY(form->MainMemo->toPlainText().contains(Cp437ToText(" A02Bel line 3 \xB3\xC4\xC4\xB3")));

    // A padding row, and a row whose file has gone, change nothing.
    QString shown = form->MainMemo->toPlainText();
    int padding = FirstPaddingRow(list);
    QVERIFY(padding >= 0);
    ClickRow(list, padding);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QCOMPARE(form->MainMemo->toPlainText(), shown);
    int a01 = RowOf(list, "A01Tam");
    QVERIFY(a01 >= 0);
    std::filesystem::remove(p.Path("A01Tam"));
    ClickRow(list, a01);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QCOMPARE(form->MainMemo->toPlainText(), shown);

    // A double click does what one click does; a click on the selected row after a
    // help text shows the report again.
    int e02 = RowOf(list, "E02Bel");
    QVERIFY(e02 >= 0);
    QRect r = list->visualRect(list->model()->index(e02, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E02Bel")));
    QCOMPARE(list->item(e02)->checkState(), Qt::Checked);
    form->WTFClickA();
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("Help/A-Report.HLP")));
    ClickRow(list, e02);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E02Bel")));
    QVERIFY(MemoStartsWith(*form, "\x0C@E02Bel"));
  }

  // A 240 MB report (a sparse file: no time to make) is not read into the viewer: it says
  // the report is too large, names it and its size, and the window goes on showing the
  // other reports. The report stays the shown one, for PRINT Current View.
  void aReportTooLargeToShowIsNamedNotRead() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    const std::uintmax_t kept = std::filesystem::file_size(p.Path("A02Bel"));
    std::filesystem::resize_file(p.Path("A02Bel"), std::uintmax_t{240} << 20);
    auto restore = qScopeGuard([&] { std::filesystem::resize_file(p.Path("A02Bel"), kept); });
    QElapsedTimer timer;
    timer.start();
    ClickRow(list, RowOf(list, "A02Bel"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(form->MainMemo->toPlainText(), QString::fromStdString(ViewerRefusal(p.Path("A02Bel"))));
    QVERIFY(form->MainMemo->toPlainText().startsWith("A02Bel is too large to show here:\n    240.0 MB"));
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QVERIFY(errors_.isEmpty());

    // The scratch editor does not open on it either: it says why, and the report is left
    // as it is.
    bool editorOpened = false;
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, [&editorOpened] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        editorOpened = true;
        modal->close();
      }
    });
    closer.start(0);
    form->MenuEdit->trigger();
    QVERIFY(!editorOpened);
    QCOMPARE(errors_, QStringList{QString::fromStdString(EditorRefusal(p.Path("A02Bel")))});
    QVERIFY(errors_[0].startsWith("A02Bel is too large to edit:\n    240.0 MB"));
    QCOMPARE(std::filesystem::file_size(p.Path("A02Bel")), std::uintmax_t{240} << 20);
    errors_.clear();

    // Find in all reports searches it all the same, a block at a time, and lists its hit.
    form->MainFind->FindText->setText("A02Bel line 3");
    form->MainFind->FindAll->click();
    QTreeWidget* hits = form->FindResultsList().ResultList;
    QCOMPARE(hits->topLevelItemCount(), 1);
    QCOMPARE(hits->topLevelItem(0)->text(0), QString("A02Bel"));
    QCOMPARE(hits->topLevelItem(0)->text(1), QString("4"));
    // Opened from the list, the report is named too large to show, as a click shows it.
    ClickRow(list, RowOf(list, "A01Tam"));
    form->FindResultsList().Choose(0);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QCOMPARE(form->MainMemo->toPlainText(), QString::fromStdString(ViewerRefusal(p.Path("A02Bel"))));
    form->FindResultsList().close();
    QVERIFY(errors_.isEmpty());

    ClickRow(list, RowOf(list, "A01Tam"));
    QVERIFY(MemoStartsWith(*form, "\x0C@A01Tam"));
  }

  void arrowKeysShowEachReport() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    list->setFocus();
    QCOMPARE(list->currentRow(), 0);
    for (int row = 1; row < list->count(); ++row) {
      std::string before = form->CurrentReportPath();
      QTest::keyClick(list, Qt::Key_Down);
      QCOMPARE(list->currentRow(), row);
      std::string text = list->item(row)->text().toStdString();
      QCOMPARE(Q(form->CurrentReportPath()), text.empty() ? Q(before) : Q(p.Path(text)));
      if (!text.empty()) QVERIFY(MemoStartsWith(*form, "\x0C@" + text));
    }
  }

  void backspaceMemoryRules_data() {
    QTest::addColumn<QList<int>>("presses");  // the row selected at each press
    QTest::addColumn<QList<int>>("jumps");    // the row jumped to, -1 for none
    QTest::addColumn<int>("rows");
    QTest::newRow("first press only remembers") << QList<int>{3} << QList<int>{-1} << 20;
    QTest::newRow("back and swap") << QList<int>{5, 9, 5} << QList<int>{-1, 5, 9} << 20;
    QTest::newRow("same row twice") << QList<int>{4, 4} << QList<int>{-1, 4} << 20;
    QTest::newRow("remembered row past a shrunk list") << QList<int>{12, 2} << QList<int>{-1, -1} << 10;
    QTest::newRow("no selection is remembered as none") << QList<int>{-1, 3, 6} << QList<int>{-1, -1, 3} << 20;
  }
  void backspaceMemoryRules() {
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, jumps);
    QFETCH(int, rows);
    BackspaceMemory memory;
    for (int i = 0; i < presses.size(); ++i) QCOMPARE(memory.Press(presses[i], rows), jumps[i]);
  }

  void backspaceJumpsOnTheList() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    int a01 = RowOf(list, "A01Tam");
    int e02 = RowOf(list, "E02Bel");
    QVERIFY(a01 >= 0 && e02 >= 0);
    QSignalSpy changes(list, &QListWidget::currentRowChanged);
    ClickRow(list, e02);
    QTest::keyClick(list, Qt::Key_Backspace);  // remembers E02Bel, shows nothing new
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E02Bel")));
    ClickRow(list, a01);
    QTest::keyClick(list, Qt::Key_Backspace);  // back to E02Bel
    QCOMPARE(list->currentRow(), e02);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E02Bel")));
    QTest::keyClick(list, Qt::Key_Backspace);  // and again to A01Tam
    QCOMPARE(list->currentRow(), a01);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A01Tam")));
    QCOMPARE(changes.count(), 2);  // the two clicks; the jumps move the selection quietly
  }

  void checkAllAndClearAll() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    int padding = FirstPaddingRow(list);
    QVERIFY(padding >= 0);
    list->item(padding)->setCheckState(Qt::Checked);  // as by hand
    QTest::mouseClick(form->checkALL, Qt::LeftButton);
    for (int i = 0; i < list->count(); ++i) {
      QCOMPARE(list->item(i)->checkState() == Qt::Checked, !list->item(i)->text().isEmpty());
    }
    int x01 = RowOf(list, "X01Tam");
    QVERIFY(x01 >= 0);
    QCOMPARE(list->item(x01)->checkState(), Qt::Checked);
    QTest::mouseClick(form->clearALL, Qt::LeftButton);
    for (int i = 0; i < list->count(); ++i) QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);

    // The space bar toggles the selected row's mark and nothing else.
    int a01 = RowOf(list, "A01Tam");
    QVERIFY(a01 >= 0);
    ClickRow(list, a01);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->item(a01)->checkState(), Qt::Checked);

    Profile empty;
    auto bare = Start(empty);
    QTest::mouseClick(bare->checkALL, Qt::LeftButton);
    QTest::mouseClick(bare->clearALL, Qt::LeftButton);
    QCOMPARE(bare->ReportListBox->count(), 0);
  }

  void helpMenu() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    std::string report = form->CurrentReportPath();
    QString shown = form->MainMemo->toPlainText();
    QSignalSpy opened(form->N1, &QMenu::aboutToShow);
    form->N1->popup(QPoint(10, 10));  // no Help/@-Report.HLP: nothing changes
    QCOMPARE(opened.count(), 1);
    form->N1->hide();
    QCOMPARE(Q(form->CurrentReportPath()), Q(report));
    QCOMPARE(form->MainMemo->toPlainText(), shown);

    p.Write("Help/@-Report.HLP", "today's notes\r\n");
    form->N1->popup(QPoint(10, 10));
    form->N1->hide();
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("Help/@-Report.HLP")));
    QCOMPARE(form->MainMemo->toPlainText(), QString("today's notes"));

    form->AReport->trigger();
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("Help/A-Report.HLP")));
    QCOMPARE(form->MainMemo->toPlainText(), Cp437ToText(p.Read("Help/A-Report.HLP")));
    form->EReport->trigger();
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("Help/E-Report.HLP")));
    std::filesystem::remove(p.Path("Help/A-Report.HLP"));
    form->AReport->trigger();
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("Help/E-Report.HLP")));
    // The list keeps its selection and marks through it all.
    QCOMPARE(form->ReportListBox->currentRow(), 0);
  }

  void closeMergesTheReportsBack() {
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    auto form = Start(p);
    QVERIFY(!ReportAndTwinFiles(p).empty());
    form->Settings().emax = 9;
    QVERIFY(form->close());
    QVERIFY(errors_.isEmpty());
    QCOMPARE(ReportAndTwinFiles(p), std::vector<std::string>{});
    std::string merged = p.Read("Rozurazi.TXT");
    std::string expected;
    for (const std::string& key : SmallDayKeys()) {
      int lines = key == "E01Tam" ? 3 : key == "E02Bel" ? 2 : key == "A01Tam" ? 4 : key == "X01Tam" ? 2 : 3;
      expected += Report(key, lines);
    }
    QCOMPARE(merged, expected);  // E reports in full; the lines before the first report are gone
    QCOMPARE(p.Read("Exec/Rozurazi.OPT").substr(p.Read("Exec/Rozurazi.OPT").size() - 4), std::string("29\r\n"));
  }

  // A failing close is reported and, unless the user closes anyway, keeps the window
  // open; closing again works.
  void failedCloseKeepsTheWindowOpen() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    std::filesystem::rename(p.Path("Exec"), p.Path("Exec.away"));
    QVERIFY(!form->close());
    QCOMPARE(questions_.size(), 1);
    QVERIFY2(questions_[0].contains(NativePaths("C:/Exec/Rozurazi.OPT").mid(2)), qPrintable(questions_[0]));
    QVERIFY(questions_[0].contains("Close Rozurazi anyway?"));
    QVERIFY(errors_.isEmpty());
    QVERIFY(form->isVisible());
    // The window still lists the day, and the reports it lists are there to show.
    QVERIFY(!ReportAndTwinFiles(p).empty());
    ClickRow(form->ReportListBox, RowOf(form->ReportListBox, "A02Bel"));
    QVERIFY(MemoStartsWith(*form, "\x0C@A02Bel"));
    std::filesystem::rename(p.Path("Exec.away"), p.Path("Exec"));
    QVERIFY(form->close());
    QCOMPARE(questions_.size(), 1);
    QVERIFY(errors_.isEmpty());
    // The reports went back at the first close, and again at the second.
    QVERIFY(p.Read("Rozurazi.TXT").find("@A02Bel") != std::string::npos);
    QVERIFY(ReportAndTwinFiles(p).empty());
  }

  // A start that stopped before or during the split: the close leaves the day's text as
  // it is and removes only the files the split wrote.
  void closeAfterAStartThatStoppedKeepsTheText() {
    const std::string text = SmallDay();
    {
      Layout layout;
      layout.help = false;  // the start stops before the split
      Profile p(layout);
      p.Write("Rozurazi.TXT", text);
      auto form = Start(p);
      QCOMPARE(errors_.size(), 1);
      QVERIFY(form->close());
      QCOMPARE(p.Read("Rozurazi.TXT"), text);
    }
    {
      Profile p;
      p.Write("Rozurazi.TXT", text);
      p.Write("B99Zzz", "a file of the user's\r\n");
      std::unique_ptr<TMainForm> form;
      {
        FailingFiles faults;
        faults.FailWriteAfter("A0~Tam", 10);  // the disk fills up during the split
        form = Start(p);
      }
      QCOMPARE(errors_.size(), 2);
      QVERIFY2(errors_[1].contains("A0~Tam"), qPrintable(errors_[1]));
      QCOMPARE(form->ReportListBox->count(), 0);
      QVERIFY(!ReportAndTwinFiles(p).empty());
      QVERIFY(form->close());
      QCOMPARE(p.Read("Rozurazi.TXT"), text);
      QCOMPARE(ReportAndTwinFiles(p), std::vector<std::string>{});
      QCOMPARE(p.Read("B99Zzz"), std::string("a file of the user's\r\n"));
    }
  }

  // Keys that share a file name get files of the store's own: each row shows its own
  // report, the window says once how many, and the close merges every one back.
  void reportsWithGeneratedNamesWorkLikeAnyOther() {
    Profile p;
    const std::string text = Report("E01Tam", 2) + Report("E0XTam", 3) + Report("A01Tam123456789", 1) +
                             Report("A01Tam1234567890", 2) + Report("A0xBel", 1) + Report("A0XBel", 2);
    p.Write("Rozurazi.TXT", text);
    auto form = Start(p);
    QCOMPARE(errors_.size(), 1);  // the warning
    QVERIFY2(errors_[0].startsWith("3 report(s) have keys that cannot name their own files"), qPrintable(errors_[0]));
    QListWidget* list = form->ReportListBox;
    ClickRow(list, RowOf(list, "E0XTam"));
    QVERIFY(MemoStartsWith(*form, "\x0C@E0XTam report"));
    QVERIFY(form->MainMemo->toPlainText().contains("E0XTam line 3"));
    ClickRow(list, RowOf(list, "E01Tam"));
    QVERIFY(MemoStartsWith(*form, "\x0C@E01Tam report"));
    // Two rows under one key cut to 15 characters, each with its own report.
    std::vector<int> cut;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == "A01Tam123456789") cut.push_back(i);
    QCOMPARE(cut.size(), std::size_t{2});
    ClickRow(list, cut[0]);
    QVERIFY(MemoStartsWith(*form, "\x0C@A01Tam123456789 report"));
    ClickRow(list, cut[1]);
    QVERIFY(MemoStartsWith(*form, "\x0C@A01Tam1234567890 report"));
    QVERIFY(form->CurrentReportPath().find(' ') != std::string::npos);  // a name of the store's own
    ClickRow(list, RowOf(list, "A0XBel"));
    QVERIFY(MemoStartsWith(*form, "\x0C@A0XBel report"));
    ClickRow(list, RowOf(list, "A0xBel"));
    QVERIFY(MemoStartsWith(*form, "\x0C@A0xBel report"));
    QVERIFY(form->close());
    QCOMPARE(p.Read("Rozurazi.TXT"), text);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(p.work())) files += entry.is_regular_file();
    QCOMPARE(files, std::size_t{2});  // Rozurazi.TXT and DezoDump.LST
  }

  // A report file that cannot be deleted once the text is in place is named and left; the
  // close goes on, so no second close can merge again from what is left.
  void closeGoesOnPastAFileThatCannotBeDeleted() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    {
      FailingFiles faults;
      faults.FailDelete("E0~Tam");
      QVERIFY(form->close());
    }
    QVERIFY(!form->isVisible());
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("could not be deleted") && errors_[0].contains("E0~Tam"), qPrintable(errors_[0]));
    QVERIFY(questions_.isEmpty());
    QCOMPARE(ReportAndTwinFiles(p), std::vector<std::string>{"E0~Tam"});
    QVERIFY(p.Read("Rozurazi.TXT").find(Report("E01Tam", 3)) != std::string::npos);
    QVERIFY(p.Read("Rozurazi.TXT").find(Report("A02Bel", 3)) != std::string::npos);
  }

  // The window leaves the screen once the merged text is in place: the report files are
  // deleted after it. When the options file then cannot be written the window comes back
  // with the question, the day's text merged and its report files gone.
  void closeHidesTheWindowBeforeDeletingTheReportFiles() {
    // Notes whether the window is on screen at each deletion.
    class Watch : public FileFaults {
     public:
      explicit Watch(const QWidget& window) : window_(window) { previous_ = InstallFileFaults(this); }
      ~Watch() override { InstallFileFaults(previous_); }
      int Check(const FileRequest& request, std::size_t&) override {
        if (request.operation == rozurazi::FileOperation::Delete) {
          ++deletions;
          if (window_.isVisible()) ++whileVisible;
        }
        return 0;
      }
      int deletions = 0;
      int whileVisible = 0;

     private:
      const QWidget& window_;
      FileFaults* previous_ = nullptr;
    };
    {
      Profile p;
      p.Write("Rozurazi.TXT", SmallDay());
      auto form = Start(p);
      Watch watch(*form);
      QVERIFY(form->close());
      QVERIFY(watch.deletions > 0);
      QCOMPARE(watch.whileVisible, 0);
      QVERIFY(ReportAndTwinFiles(p).empty());
    }
    {
      Profile p;
      p.Write("Rozurazi.TXT", SmallDay());
      auto form = Start(p);
      const int asked = static_cast<int>(questions_.size());
      answer_ = false;
      {
        FailingFiles faults;
        faults.FailCreate("Rozurazi.OPT");
        QVERIFY(!form->close());
      }
      QVERIFY(form->isVisible());
      QCOMPARE(static_cast<int>(questions_.size()), asked + 1);
      QVERIFY2(questions_.back().contains("Rozurazi.OPT"), qPrintable(questions_.back()));
      QVERIFY2(questions_.back().contains("The reports are merged back into Rozurazi.TXT"),
               qPrintable(questions_.back()));
      // Merged back, and the files the window lists are still there: nothing is deleted before
      // the options are written.
      QVERIFY(!ReportAndTwinFiles(p).empty());
      QVERIFY(p.Read("Rozurazi.TXT").find(Report("E01Tam", 3)) != std::string::npos);
      QVERIFY(form->close());  // the second close writes the options
      QVERIFY(!form->isVisible());
    }
  }

  // A close that cannot succeed (a work folder that is read-only or gone) asks whether to
  // close anyway, saying what stays where; closing anyway deletes nothing.
  void closeThatCannotSucceedAsksToCloseAnyway() {
    {
      Profile p;
      p.Write("Rozurazi.TXT", SmallDay());
      auto form = Start(p);
      const std::vector<std::string> files = ReportAndTwinFiles(p);
      QVERIFY(!files.empty());
      FailingFiles readOnly;
      readOnly.FailCreate("").FailDelete("").FailRename("");
      QVERIFY(!form->close());  // answered No
      QVERIFY(form->isVisible());
      QCOMPARE(questions_.size(), 1);
      const QString& q = questions_[0];
      QVERIFY2(q.contains("Rozurazi.TXT") && q.contains("Close Rozurazi anyway? Nothing is deleted if you do."),
               qPrintable(q));
      QVERIFY2(q.contains(
                   NativePaths(QString::fromStdString("The report files stay in the work folder (" + p.work() + ")"))),
               qPrintable(q));
      // The next start merges them back: the run's changes are not lost.
      QVERIFY2(q.contains("changes made to the reports in this run are kept"), qPrintable(q));
      answer_ = true;
      QVERIFY(form->close());
      QVERIFY(!form->isVisible());
      QCOMPARE(questions_.size(), 2);
      QCOMPARE(ReportAndTwinFiles(p), files);
      QCOMPARE(p.Read("Rozurazi.TXT"), SmallDay());
    }
    {
      Profile p;
      p.Write("Rozurazi.TXT", SmallDay());
      auto form = Start(p);
      std::filesystem::remove_all(p.work());
      answer_ = true;
      QVERIFY(form->close());
      QCOMPARE(questions_.size(), 3);
      QVERIFY2(questions_[2].contains(NativePaths("C:/Exec/Rozurazi.OPT").mid(2)), qPrintable(questions_[2]));
      QVERIFY2(!questions_[2].contains("report files"), qPrintable(questions_[2]));
    }
  }

  void listBox1PressWritesTheShortcut() {
    Profile p;
    auto form = Start(p);
    std::string link = p.Shortcut();
    std::filesystem::remove(link);
    for (int i = 0; i < 2; ++i) QTest::mousePress(form->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(form->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(std::filesystem::exists(link));
#ifndef _WIN32
    QVERIFY(TempDir::ReadFile(link).find("\nExec=/opt/rozurazi/Exec/Rozurazi\n") != std::string::npos);
#endif
    int launchers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(p.home() + "/Desktop"))
      launchers += entry.is_regular_file();
    QCOMPARE(launchers, 1);
  }

  void layout() {
    Profile p;
    auto form = Start(p);
    struct Place {
      const char* name;
      QRect rect;
    };
    const Place places[] = {
        {"RaceDate", {0, 0, 270, 30}},      {"ReportListBox", {0, 30, 270, 300}}, {"checkALL", {0, 332, 90, 30}},
        {"clearALL", {90, 332, 90, 30}},    {"ListBox1", {181, 332, 90, 90}},     {"PrintButton", {0, 364, 180, 62}},
        {"SpinFont", {0, 429, 169, 18}},    {"FontSelect", {164, 428, 16, 20}},   {"PrintBevel", {0, 449, 272, 1}},
        {"PrintDezo", {30, 485, 210, 30}},  {"options", {30, 515, 210, 20}},      {"MainMemo", {270, 0, 666, 545}},
        {"SaveButton", {181, 334, 90, 30}}, {"LoadButton", {181, 366, 90, 30}},   {"UpdateButton", {181, 332, 90, 30}},
    };
    for (const Place& place : places) {
      auto* w = form->centralWidget()->findChild<QWidget*>(place.name);
      QVERIFY2(w != nullptr, place.name);
      QCOMPARE(w->geometry(), place.rect);
    }
    QCOMPARE(form->centralWidget()->size(), QSize(984, 542));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->centralWidget()->y(), form->menuBar()->height());
    for (const char* hidden : {"SaveButton", "LoadButton", "UpdateButton"}) {
      QVERIFY(!form->centralWidget()->findChild<QWidget*>(hidden)->isVisible());
    }
    QCOMPARE(form->checkALL->text(), QString("Chec&k ALL"));
    QCOMPARE(form->clearALL->text(), QString("Clea&r ALL"));
    // What a click opens, and where PRINT goes (the printers are not listed yet).
    QCOMPARE(form->SpinFont->toolTip(), QString("CLICK for  More Options\nPRINT goes to the system's default printer"));

    // The menu bar, left to right, blank entries included.
    QStringList texts;
    for (QAction* a : form->menuBar()->actions()) texts << a->text();
    QStringList expected = {"&Archive", "&ScratchX", "&Options"};
    for (int i = 0; i < 12; ++i) expected << QString();
    expected << "?";
    for (int i = 0; i < 12; ++i) expected << QString();
    expected << "PRINT Current View  Only"
             << "Pre&view";
    for (int i = 0; i < 3; ++i) expected << QString();
    QCOMPARE(texts, expected);
    QCOMPARE(form->FileMenuSave->text(), QString("&Save"));
    QCOMPARE(form->FileMenuLoad->text(), QString("&Load"));
    QCOMPARE(form->AReport->text(), QString("A-Report"));
    QCOMPARE(form->EReport->text(), QString("E-Report"));
  }

  // Captions stay inside their controls, and the mode caption clear of the up-down beside it.
  void captionsFitTheirControls() {
    Profile p;
    auto form = Start(p);
    for (QPushButton* button : {form->checkALL, form->clearALL, form->PrintButton, form->PrintDezo, form->options}) {
      QStyleOptionButton option;
      option.initFrom(button);
      const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
      const int text = QFontMetrics(button->font()).horizontalAdvance(QString(button->text()).remove('&'));
      QVERIFY2(text + margins <= button->width(),
               qPrintable(button->objectName() + ": " + QString::number(text) + " + " + QString::number(margins) +
                          " in " + QFontInfo(button->font()).family()));
    }
    for (int mode = 0; mode < 8; ++mode) {
      const QString caption = Cp437ToText(form->Settings().PrintModeTable[static_cast<std::size_t>(mode)].str());
      QString shown = caption;  // its trailing blanks draw nothing
      while (shown.endsWith(' ')) shown.chop(1);
      const int right = form->SpinFont->x() + form->SpinFont->contentsRect().left() +
                        QFontMetrics(form->SpinFont->font()).horizontalAdvance(shown);
      QVERIFY2(right <= form->FontSelect->x() - 3, qPrintable(caption + " ends at " + QString::number(right)));
    }
  }

  // The mode up-down's arrows are drawn dark on their faces, as an enabled control's are.
  void modeArrowsReadAsEnabled() {
    Profile p;
    auto form = Start(p);
    for (const char* name : {"UpButton", "DownButton"}) {
      auto* button = form->FontSelect->findChild<QWidget*>(name);
      QVERIFY2(button != nullptr, name);
      const QImage image = button->grab().toImage();
      int darkest = 255;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
      QVERIFY2(darkest < 64, qPrintable(QString(name) + ": darkest grey " + QString::number(darkest)));
    }
  }

  // Fifteen rows to a column, two columns in view, more to the right.
  void listColumnsHoldFifteenRows() {
    Profile p;
    std::string day;
    for (int i = 0; i < 25; ++i) day += Report("A" + QString::number(10 + i).toStdString() + "Tam", 1);
    p.Write("Rozurazi.TXT", day);
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    QVERIFY(list->count() >= 45);
    auto rect = [&](int row) { return list->visualRect(list->model()->index(row, 0)); };
    for (int row = 1; row < 15; ++row) QCOMPARE(rect(row).x(), rect(0).x());
    QCOMPARE(rect(14).y(), rect(0).y() + 14 * 18);
    QCOMPARE(rect(15).y(), rect(0).y());
    QVERIFY(rect(15).x() > rect(0).x());
    QVERIFY(list->viewport()->rect().contains(rect(29)));
    QVERIFY(!list->viewport()->rect().contains(rect(30)));
    QVERIFY(list->horizontalScrollBar()->isVisible());
  }

  // The viewer's face is fixed-pitch, shows 80 columns in the memo and every byte.
  void viewerFontShowsCodePage437() {
    Profile p;
    auto form = Start(p);
    QFont font = form->MainMemo->font();
    QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
    QFontMetrics metrics(font);
    QString ruler(kRuler);
    QCOMPARE(ruler.size(), 80);
    QVERIFY(metrics.horizontalAdvance(ruler) <= form->MainMemo->viewport()->width() - 8);
    // The 80 columns fill the memo's width, no strip left beside them, and as many lines show
    // as the design's 8 x 12 cell gives in the memo's 545 pixels.
    QVERIFY2(QFontMetricsF(font).horizontalAdvance(ruler) >= form->MainMemo->viewport()->width() - 8 - 8,
             qPrintable(QString::number(QFontMetricsF(font).horizontalAdvance(ruler))));
    QCOMPARE(form->MainMemo->document()->firstBlock().layout()->lineCount(), 1);  // the ruler on one line
    const int lines = static_cast<int>((form->MainMemo->viewport()->height() - 8) / QFontMetricsF(font).lineSpacing());
    QVERIFY2(lines >= 545 / 12, qPrintable(QString::number(lines)));
    // Every byte has a glyph, in the face itself or in the face the font falls back to.
    QString all;
    for (char16_t unit : kCp437ToUnicode) all += QChar(unit);
    QTextLayout layout(all, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      for (quint32 index : run.glyphIndexes()) {
        QVERIFY2(index != 0, qPrintable("a missing glyph in " + run.rawFont().familyName()));
        ++glyphs;
      }
    }
    QCOMPARE(glyphs, 256);
    QVERIFY(QRawFont::fromFont(font).supportsCharacter(QChar(0x2554)));  // the face itself draws the frames
    QCOMPARE(QFontInfo(form->ReportListBox->font()).pixelSize(), 16);
    QVERIFY(QFontInfo(form->ReportListBox->font()).fixedPitch());
  }

  void screenText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF lines, last end dropped") << QByteArray("ab\r\ncd\r\n") << QString("ab\ncd");
    QTest::newRow("LF and lone CR end lines") << QByteArray("a\nb\rc") << QString("a\nb\nc");
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << QString("a\n\nb");
    QTest::newRow("control bytes as glyphs")
        << QByteArray("\x0C@K\x02\x1A\x01", 6) << QString::fromUtf16(u"\u2640@K\u263B\u2192\u263A");
    QTest::newRow("box drawing") << QByteArray("\xC9\xCD\xBB\xB3\xDB")
                                 << QString::fromUtf16(u"\u2554\u2550\u2557\u2502\u2588");
    QTest::newRow("NUL byte kept") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\u2400b");
  }
  void screenText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp437ToText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
  }
};

QTEST_MAIN(MainFormTest)
#include "app_main_form_test.moc"
