// The main window for every user, on the offscreen platform: whole report keys in the
// list with their tool tips, the keyboard (tab walk, the up-downs, the mode caption, F1,
// Ctrl+Q, Ctrl+P, About), the viewer's find bar and "Find in all reports", the zoom, and
// the window on a screen too small for it (this test also runs at 200 %).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <memory>

#include "app_support.h"
#include "data/settings.h"
#include "data/work_folder.h"
#include "platform/error_report.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/find_bar.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"
#include "viewer/zoom.h"

using namespace rozurazi;
using namespace rozurazi::test;

namespace {

// Runs `step` on the modal window the code under test opens next.
void WhenModal(std::function<void(QWidget*)> step) {
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    step(modal);
  });
  poll->start();
}

// A report of `lines` body lines with `horse` on the lines given.
std::string ReportWith(const std::string& key, int lines, const std::map<int, std::string>& horses) {
  std::string text = "\x0C@" + key + " Rozurazi report of " + key.substr(3) + "\r\n";
  for (int i = 1; i <= lines; ++i) {
    auto horse = horses.find(i);
    text += " " + key + " line " + std::to_string(i) + (horse != horses.end() ? "  " + horse->second : "") + "\r\n";
  }
  return text;
}

// A day where "Silver Charm" runs far down the A report and in an E report.
std::string HorseDay() {
  return ReportWith("A01Tam", 120, {{90, "Silver Charm"}, {110, "Silver Charmer"}}) +
         ReportWith("E01Tam", 10, {{4, "SILVER CHARM"}}) + ReportWith("A02Bel", 30, {{5, "Gold Rush"}}) +
         ReportWith("X01Tam", 5, {});
}

// The style option the list draws a row with, as its delegate finishes it.
class DelegateProbe : public FittingTextDelegate {
 public:
  using FittingTextDelegate::FittingTextDelegate;
  QStyleOptionViewItem OptionFor(QListWidget* list, int row) const {
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = QFontMetrics(list->font());
    option.rect = list->visualRect(list->model()->index(row, 0));
    option.showDecorationSelected = true;
    initStyleOption(&option, list->model()->index(row, 0));
    return option;
  }
};

int TextRoom(QListWidget* list, const QStyleOptionViewItem& option) {
  return list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).width() -
         2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  QStringList errors_;
  RecordingPrinter* printer_ = nullptr;
  RecordingSpooler* spooler_ = nullptr;

  std::unique_ptr<TMainForm> Start(const Profile& profile) {
    auto form = std::make_unique<TMainForm>(profile.Inputs());
    form->show();
    form->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
    return form;
  }

  static int Row(TMainForm& form, const char* key) { return RowOf(form.ReportListBox, QString::fromLatin1(key)); }
  static void Select(TMainForm& form, const char* key) { form.ReportListBox->setCurrentRow(Row(form, key)); }
  static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(w, key, modifiers); }

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(std::filesystem::temp_directory_path().string()));
    SetErrorPresenter([this](const QString& text) { errors_ << text; });
    SetPrintDeviceFactory([this] {
      auto printer = std::make_unique<RecordingPrinter>();
      printer->set_printer_names({"Recorder"});
      auto spooler = std::make_unique<RecordingSpooler>(RecordingSpooler::Refuse::Nothing, "");
      printer_ = printer.get();
      spooler_ = spooler.get();
      return PrintDevices{std::move(printer), std::move(spooler)};
    });
  }
  void init() {
    errors_.clear();
    printer_ = nullptr;
    spooler_ = nullptr;
  }

  // --- the report list -------------------------------------------------------------------

  // A thousand reports with keys of fifteen characters: every row draws its key whole.
  void everyKeyOfABigDayIsDrawnWhole() {
    Profile p;
    std::string day;
    for (int i = 0; i < 500; ++i) {
      const std::string n = std::to_string(1000 + i).substr(1);
      day += Report("E01Tamx1128R" + n, 1) + Report("B01Tamx1128R" + n, 1);
    }
    p.Write("Rozurazi.TXT", day);
    p.Write("Exec/Rozurazi.OPT", "0000\r\nAXEB\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n07\r\n");  // B reports listed too
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    QVERIFY(qobject_cast<FittingTextDelegate*>(list->itemDelegate()) != nullptr);
    DelegateProbe probe;
    int keys = 0;
    int narrowed = 0;
    for (int row = 0; row < list->count(); ++row) {
      const QString key = list->item(row)->text();
      if (key.isEmpty()) continue;
      ++keys;
      QCOMPARE(key.size(), 15);
      const QStyleOptionViewItem option = probe.OptionFor(list, row);
      QCOMPARE(option.text, key);
      const int room = TextRoom(list, option);
      QVERIFY2(QFontMetricsF(option.font).horizontalAdvance(option.text) <= room,
               qPrintable(key + " is wider than " + QString::number(room)));
      narrowed += QFontMetricsF(list->font()).horizontalAdvance(key) > room;
      QVERIFY(QFontInfo(option.font).pixelSize() >= 12);  // narrower, still readable
    }
    QCOMPARE(keys, 1000);
    QCOMPARE(narrowed, 1000);  // in the list's own face none of them would fit
    // A short key keeps the list's own face.
    Profile small;
    small.Write("Rozurazi.TXT", SmallDay());
    auto other = Start(small);
    const QStyleOptionViewItem option = probe.OptionFor(other->ReportListBox, 0);
    QCOMPARE(option.font, other->ReportListBox->font());
  }

  void rowToolTipNamesKeyAndTitle() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    const QRect rect = list->visualRect(list->model()->index(Row(*form, "E01Tam"), 0));
    QHelpEvent tip(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QString("E01Tam\nRozurazi report of Tam"));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // A padding row has none.
    const int padding = RowOf(list, QString());
    QVERIFY(padding >= 0);
    const QRect empty = list->visualRect(list->model()->index(padding, 0));
    QHelpEvent none(QEvent::ToolTip, empty.center(), list->viewport()->mapToGlobal(empty.center()));
    QApplication::sendEvent(list->viewport(), &none);
    QVERIFY(!QToolTip::isVisible());
  }

  // --- the keyboard ----------------------------------------------------------------------

  void tabWalkReachesEveryControl() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    form->ReportListBox->setFocus();
    QStringList walk;
    for (int i = 0; i < 12; ++i) {
      walk << QApplication::focusWidget()->objectName();
      Key(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected = {"ReportListBox", "checkALL",  "clearALL", "PrintButton", "SpinFont",
                                  "FontSelect",    "PrintDezo", "options",  "MainMemo"};
    QCOMPARE(walk.mid(0, expected.size()), expected);
    QCOMPARE(walk.mid(expected.size(), 3), expected.mid(0, 3));  // round again, nothing else between
    QVERIFY(!walk.contains("ListBox1"));
  }

  void modeSelectorAndCaptionFromTheKeyboard() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    form->FontSelect->setFocus();
    const int position = form->FontSelect->position();
    const QString caption = form->SpinFont->text();
    Key(form->FontSelect, Qt::Key_Up);
    QCOMPARE(form->FontSelect->position(), (position + 1) % 8);
    QVERIFY(form->SpinFont->text() != caption);
    Key(form->FontSelect, Qt::Key_Down);
    QCOMPARE(form->FontSelect->position(), position);
    QCOMPARE(form->SpinFont->text(), caption);

    // In a PCL mode, Enter and Space on the caption open the printer choice.
    form->FontSelect->setPosition(7 - 4);
    form->FontSelectClick(true);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      QString opened;
      WhenModal([&](QWidget* modal) {
        opened = modal->objectName();
        static_cast<QDialog*>(modal)->reject();
      });
      form->SpinFont->setFocus();
      Key(form->SpinFont, key);
      QCOMPARE(opened, QString("PrinterXForm"));
    }
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  }

  void dialogUpDownsFromTheKeyboard() {
    Profile p;
    auto form = Start(p);
    TOptionsForm options(form.get());
    OptionsChoice choice;
    choice.Emax = 7;
    options.Fill(choice);
    options.show();
    options.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&options));
    options.emaxupdown->setFocus();
    Key(options.emaxupdown, Qt::Key_Up);
    QCOMPARE(options.emaxpanel->text(), QString("8"));
    Key(options.emaxupdown, Qt::Key_Down);
    Key(options.emaxupdown, Qt::Key_Down);
    QCOMPARE(options.emaxpanel->text(), QString("6"));
    options.hide();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));

    TDezoOpts schedule(form.get());
    schedule.Load(form->Settings());
    schedule.show();
    schedule.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&schedule));
    const QString optimum = schedule.OptimumPanel->text();
    const QString maximum = schedule.MaximumPanel->text();
    schedule.OptimumLines->setFocus();
    Key(schedule.OptimumLines, Qt::Key_Up);
    QVERIFY(schedule.OptimumPanel->text() != optimum);
    Key(schedule.OptimumLines, Qt::Key_Down);
    QCOMPARE(schedule.OptimumPanel->text(), optimum);
    Key(schedule.OptimumLines, Qt::Key_Tab);
    QCOMPARE(schedule.focusWidget(), static_cast<QWidget*>(schedule.MaximumLines));
    Key(schedule.MaximumLines, Qt::Key_Down);
    QVERIFY(schedule.MaximumPanel->text() != maximum);
    schedule.hide();
  }

  void f1ShowsTheHelpOfTheShownReportsType() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    const struct {
      const char* key;
      std::string_view help;
    } cases[] = {{"E01Tam", names::kHelpE}, {"X01Tam", names::kHelpX}, {"A02Bel", names::kHelpA}};
    for (const auto& c : cases) {
      Select(*form, c.key);
      Key(form->ReportListBox, Qt::Key_F1);
      QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(std::string(c.help))));
      QCOMPARE(form->MainMemo->toPlainText(), Cp437ToText(p.Read(std::string(c.help))));
    }
    // F1 on a help text: the help of the selected row's type.
    Key(form->ReportListBox, Qt::Key_F1);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(std::string(names::kHelpA))));
  }

  void ctrlQClosesAsTheCloseBoxDoes() {
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    auto form = Start(p);
    QVERIFY(p.Exists("E01Tam"));
    Key(form->ReportListBox, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form->isVisible());
    QVERIFY(!p.Exists("E01Tam"));
    QVERIFY(!p.Exists("E0~Tam"));
    QVERIFY(p.Read("Rozurazi.TXT").find("\x0C@E01Tam") != std::string::npos);
    QVERIFY(p.Exists("Exec/Rozurazi.OPT"));
    QVERIFY(errors_.isEmpty());
  }

  void ctrlPPrintsLikePrint() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    auto form = Start(p);
    QSignalSpy pressed(form->PrintButton, &QPushButton::clicked);
    Key(form->ReportListBox, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(pressed.count(), 1);
    QTRY_VERIFY(printer_ != nullptr || spooler_ != nullptr);
    // A document ended (the caption's tooltip then asks for the printer's name).
    const auto documentEnded = [&] {
      if (printer_ == nullptr) return false;
      const std::vector<PrinterCall::Kind> kinds = printer_->Kinds();
      return std::find(kinds.begin(), kinds.end(), PrinterCall::Kind::EndDoc) != kinds.end();
    };
    QTRY_VERIFY(documentEnded() || (spooler_ != nullptr && !spooler_->jobs.empty()));
    QTRY_VERIFY(form->PrintButton->isEnabled());
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    // While PRINT is disabled, Ctrl+P does nothing either.
    form->PrintButton->setEnabled(false);
    Key(form->ReportListBox, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(pressed.count(), 1);
  }

  void aboutNamesVersionBuildAndLicence() {
    Profile p;
    auto form = Start(p);
    QVERIFY(form->N1->actions().contains(form->About));
    QCOMPARE(form->About->text(), QString("About Rozurazi"));
    QString title;
    QString text;
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      text = box->text();
      box->accept();
    });
    form->About->trigger();
    QCOMPARE(title, QString("About Rozurazi"));
    QVERIFY2(text.contains("Rozurazi</b> 1.0"), qPrintable(text));
    QVERIFY2(text.contains("Build 1468363032"), qPrintable(text));
    QVERIFY2(text.contains("Licensed"), qPrintable(text));
  }

  // The menu bar from the keyboard: Alt+A opens the first menu, Right walks across the bar to
  // "?" (the empty entries are passed over), and Enter there runs About.
  void menuBarFromTheKeyboard() {
    Profile p;
    auto form = Start(p);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Key(form->ReportListBox, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(form->FileMenu->isVisible());
    QMenuBar* bar = form->menuBar();
    // Archive, ScratchX, Options, then "?".
    for (int i = 0; i < 3; ++i) {
      QWidget* popup = QApplication::activePopupWidget();
      Key(popup != nullptr ? popup : static_cast<QWidget*>(bar), Qt::Key_Right);
    }
    QTRY_VERIFY(form->N1->isVisible());
    QString title;
    WhenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      qobject_cast<QDialog*>(modal)->accept();
    });
    form->N1->setActiveAction(form->About);
    Key(form->N1, Qt::Key_Return);
    QTRY_COMPARE(title, QString("About Rozurazi"));
  }

  // --- find ------------------------------------------------------------------------------

  void findBarFindsFurtherDownAndWraps() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    Select(*form, "A01Tam");
    FindBar* bar = form->MainFind;
    QVERIFY(!bar->isVisible());
    Key(form->ReportListBox, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar->FindText));
    QTest::keyClicks(bar->FindText, "silver ch");  // found as it is typed, in any case
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    QCOMPARE(form->MainMemo->textCursor().selectedText(), QString("Silver Ch"));
    QCOMPARE(form->MainMemo->extraSelections().size(), 2);
    QVERIFY(form->MainMemo->viewport()->rect().contains(form->MainMemo->cursorRect()));  // scrolled to it
    QCOMPARE(bar->FindStatus->text(), QString("1 of 2"));
    Key(bar->FindText, Qt::Key_Return);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 110);
    Key(bar->FindText, Qt::Key_F3);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    QCOMPARE(bar->FindStatus->text(), QString("1 of 2, wrapped"));
    Key(bar->FindText, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 110);
    Key(bar->FindText, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    bar->MatchCaseBox->setChecked(true);
    QCOMPARE(bar->Hits().size(), std::size_t{0});
    QCOMPARE(bar->FindStatus->text(), QString("Not found"));
    bar->FindText->setText("Silver Ch");
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    bar->FindText->setText("SILVER");
    QCOMPARE(bar->Hits().size(), std::size_t{0});
    bar->MatchCaseBox->setChecked(false);
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    // Another report shown: its hits are marked.
    Select(*form, "E01Tam");
    QCOMPARE(bar->Hits().size(), std::size_t{1});
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 4);
    Key(bar->FindText, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(form->MainMemo->extraSelections().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->MainMemo));
    // F3 with the bar closed opens it on the last text and moves on.
    Select(*form, "A01Tam");
    Key(form->ReportListBox, Qt::Key_F3);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    // Escape in the viewer's text closes the bar too.
    form->MainMemo->setFocus();
    Key(form->MainMemo, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
  }

  void findInAllReportsOpensTheChosenOneAtItsLine() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    Key(form->ReportListBox, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->MainFind->FindText, "silver charm");
    form->MainFind->FindAll->click();
    FindResults& results = form->FindResultsList();
    QVERIFY(results.isVisible());
    QCOMPARE(results.ResultList->topLevelItemCount(), 3);
    QStringList reports;
    for (int i = 0; i < 3; ++i) reports << results.ResultList->topLevelItem(i)->text(0);
    reports.sort();
    QCOMPARE(reports, QStringList({"A01Tam", "A01Tam", "E01Tam"}));
    QVERIFY2(results.Summary->text().contains("2 reports"), qPrintable(results.Summary->text()));
    int e = -1;
    for (int i = 0; i < 3; ++i)
      if (results.ResultList->topLevelItem(i)->text(0) == "E01Tam") e = i;
    QCOMPARE(results.ResultList->topLevelItem(e)->text(1), QString("5"));  // lines counted from 1
    QVERIFY(results.ResultList->topLevelItem(e)->text(2).contains("SILVER CHARM"));
    results.ResultList->setCurrentItem(results.ResultList->topLevelItem(e));
    results.OpenButton->click();
    QCOMPARE(form->ReportListBox->currentRow(), Row(*form, "E01Tam"));
    QCOMPARE(Q(form->CurrentReportPath()), Q(form->State().Keys.ReportPath("E01Tam")));
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 4);
    QCOMPARE(form->MainMemo->textCursor().selectedText(), QString("SILVER CHARM"));
    // After the list is rebuilt with A reports only, a listed line opens its report by its
    // key wherever it moved, and one whose report is no longer listed opens nothing.
    const int aRowBefore = Row(*form, "A01Tam");
    WhenModal([&](QWidget* modal) {
      auto* options = qobject_cast<TOptionsForm*>(modal);
      QVERIFY(options != nullptr);
      for (int i = 0; i < options->ReportOptions->count(); ++i)
        options->ReportOptions->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
      options->OptionsOkClick();
    });
    form->OptionsMenuClick();
    QVERIFY(Row(*form, "A01Tam") != aRowBefore);
    QCOMPARE(Row(*form, "E01Tam"), -1);
    form->ShowReportFile(std::string(names::kHelpA));
    const int a = e == 0 ? 1 : 0;  // an A01Tam line
    results.Choose(a);
    QCOMPARE(form->ReportListBox->currentRow(), Row(*form, "A01Tam"));
    QCOMPARE(Q(form->CurrentReportPath()), Q(form->State().Keys.ReportPath("A01Tam")));
    QCOMPARE(form->MainMemo->textCursor().selectedText(), QString("Silver Charm"));
    results.Choose(e);
    QCOMPARE(Q(form->CurrentReportPath()), Q(form->State().Keys.ReportPath("A01Tam")));
    // Nothing holds it: the list says so.
    form->MainFind->FindText->setText("Secretariat");
    form->MainFind->FindAll->click();
    QCOMPARE(results.ResultList->topLevelItemCount(), 0);
    QVERIFY(results.Summary->text().startsWith("No listed report holds"));
    QVERIFY(!results.OpenButton->isEnabled());
    results.close();
  }

  // --- zoom ------------------------------------------------------------------------------

  void zoomKeepsEightyColumnsAndIsRemembered() {
    Profile p;
    p.Write("Rozurazi.TXT", SmallDay());
    p.Write("Help/@-Report.HLP", std::string(kRuler) + "\r\n");
    const std::string options = "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n";
    p.Write("Exec/Rozurazi.OPT", options);
    auto form = Start(p);
    form->ShowReportFile(std::string(names::kHelpMenu));
    QPlainTextEdit* memo = form->MainMemo;
    const QFont design = memo->font();
    auto oneLine = [&] { return memo->document()->firstBlock().layout()->lineCount() == 1; };

    Key(form->ReportListBox, Qt::Key_Plus, Qt::ControlModifier);
    Key(form->ReportListBox, Qt::Key_Equal, Qt::ControlModifier);  // the plus key without Shift
    QCOMPARE(form->Zoom->Step(), 2);
    QVERIFY(QFontInfo(memo->font()).pixelSize() > QFontInfo(design).pixelSize());
    QVERIFY(oneLine());                                       // the ruler's 80 columns stay one line ...
    QTRY_VERIFY(memo->horizontalScrollBar()->maximum() > 0);  // ... scrolled across
    QVERIFY(memo->horizontalScrollBar()->isVisible());
    QCOMPARE(p.Read(std::string(names::kViewFile)), std::string("ViewerZoom=2\r\n"));

    Key(form->ReportListBox, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 0);
    QCOMPARE(memo->font(), design);
    QVERIFY(oneLine());
    Key(form->ReportListBox, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), -1);
    QVERIFY(QFontInfo(memo->font()).pixelSize() < QFontInfo(design).pixelSize());

    // Ctrl+wheel, a notch at a time; the wheel without Ctrl scrolls and leaves the size.
    const QPoint at = memo->viewport()->rect().center();
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
      QWheelEvent event(at, memo->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(memo->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 0);
    wheel(60, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 0);  // half a notch
    wheel(60, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 1);
    wheel(120, Qt::NoModifier);
    QCOMPARE(form->Zoom->Step(), 1);
    const QFont zoomed = memo->font();
    QVERIFY(form->close());

    // The next start shows the text at the kept size; the options file keeps its four lines.
    const std::string opt = p.Read("Exec/Rozurazi.OPT");
    QCOMPARE(std::count(opt.begin(), opt.end(), '\n'), 4L);
    auto again = Start(p);
    QCOMPARE(again->Zoom->Step(), 1);
    QCOMPARE(again->MainMemo->font(), zoomed);
    QVERIFY(errors_.isEmpty());
  }

  // --- the screen ------------------------------------------------------------------------

  // On any screen the whole window is on it, and every control can be brought into view
  // (at 200 % of a 1920 x 1080 display the window's client does not fit).
  void wholeWindowOnTheScreen() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    QTest::qWait(20);  // the fitting after the first show
    const QRect area = form->screen()->availableGeometry();
    QVERIFY2(area.contains(form->frameGeometry()), qPrintable(QString("%1,%2 %3x%4 on %5x%6")
                                                                  .arg(form->frameGeometry().x())
                                                                  .arg(form->frameGeometry().y())
                                                                  .arg(form->frameGeometry().width())
                                                                  .arg(form->frameGeometry().height())
                                                                  .arg(area.width())
                                                                  .arg(area.height())));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QScrollArea* scroller = form->ClientScroller;
    const bool fits = area.width() >= 1000 && area.height() >= 620;
    // At 200 % the 1920 x 1080 screen is 960 x 540 of the window's pixels: it cannot fit.
    if (form->devicePixelRatio() >= 2) QVERIFY(!fits);
    if (fits) {
      QCOMPARE(scroller->size(), QSize(984, 542));
      QVERIFY(!scroller->horizontalScrollBar()->isVisible());
      QVERIFY(!scroller->verticalScrollBar()->isVisible());
    } else {
      QVERIFY(scroller->width() < 984 || scroller->height() < 542);
    }
    // The tab walk brings each control into view.
    form->ReportListBox->setFocus();
    for (int i = 0; i < 9; ++i) {
      QWidget* focus = QApplication::focusWidget();
      const QRect shown = QRect(focus->mapTo(scroller->viewport(), QPoint(0, 0)), focus->size())
                              .intersected(scroller->viewport()->rect());
      QVERIFY2(shown.width() >= std::min(focus->width(), 16) && shown.height() >= std::min(focus->height(), 16),
               qPrintable(focus->objectName() + " is out of view"));
      Key(focus, Qt::Key_Tab);
    }
    // The dialogs fit the screen as well.
    TOptionsForm options(form.get());
    TDezoOpts schedule(form.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&options, &schedule}) {
      dialog->show();
      QVERIFY2(area.contains(dialog->frameGeometry()), qPrintable(dialog->objectName()));
      dialog->hide();
    }
  }

  // A dialog opens where it opened before (under a window manager too: see the
  // app_window_test_under_wm test).
  void dialogsOpenAtTheSamePlace() {
    Profile p;
    auto form = Start(p);
    TOptionsForm options(form.get());
    TDezoOpts schedule(form.get());
    TEditForm editor(form.get());
    for (QDialog* dialog : std::initializer_list<QDialog*>{&options, &schedule, &editor}) {
      QRect first;
      for (int i = 0; i < 3; ++i) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(50);  // the window manager's frame
        if (i == 0) first = dialog->frameGeometry();
        QCOMPARE(dialog->frameGeometry(), first);
        dialog->hide();
        QTest::qWait(20);
      }
      QVERIFY2(form->screen()->availableGeometry().contains(first), qPrintable(dialog->objectName()));
    }
  }
};

QTEST_MAIN(WindowTest)
#include "app_window_test.moc"
