// The main window for every user, on the offscreen platform: whole report keys in the
// list with their tool tips, the keyboard (tab walk, the up-downs, the mode caption, F1,
// Ctrl+Q, Ctrl+P, About, the user's guide), the viewer's find bar and "Find in all reports", the zoom, and
// the window on a screen too small for it (this test also runs at 200 %).
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

#include "data/settings.h"
#include "data/work_folder.h"
#include "platform/error_report.h"
#include "support/app_support.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "support/window_fixture.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/find_bar.h"
#include "viewer/licence_text.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"
#include "viewer/user_guide.h"
#include "viewer/zoom.h"

using namespace rozurazi;
using namespace rozurazi::test;

namespace {

// Runs `step` on the modal window the code under test opens next.
void WhenModal(std::function<void(QWidget*)> step) {
  // The window under test runs a modal dialog in its own event loop, so code after the call that
  // opens it has to wait for the dialog to close. The step is therefore armed first: this call
  // returns at once, and the zero-interval timer looks for the dialog on passes of the event loop.
  // Steps capture test locals by reference, so the dialog must open while those locals are still
  // alive.
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setInterval(0);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing modal yet, or a modal window not shown yet: the timer keeps running and looks again
    // on its next tick.
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before the step runs, since a step that spins the event loop would otherwise be
    // entered a second time. The timer is deleted later because this lambda is running from its
    // own signal.
    poll->stop();
    poll->deleteLater();
    step(modal);
  });
  poll->start();
}

// A report of `lines` body lines with `horse` on the lines given.
std::string ReportWith(const std::string& key, int lines, const std::map<int, std::string>& horses) {
  // The header line is a form feed, '@', the key and the title; the title ends in the key from its
  // fourth character, so E01Tam gives "Rozurazi report of Tam". It becomes text block 0 in the
  // viewer, which makes body line i block i, and the find tests rely on that numbering.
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
  // Rebuilds the option a view would pass for the row, then lets the delegate finish it. Deriving
  // from the delegate gives access to initStyleOption, which Qt's styled delegate keeps protected.
  // The list's font goes in first, so a different font in the result is the delegate's doing; set
  // afterwards, it would overwrite the narrowed one.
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

// Pixels left for the text: the style's text rectangle less a margin on both sides, the margin
// being the focus frame's plus one. With a rectangle 100 wide and a frame margin of 2 that is 100
// - 2 * (2 + 1) = 94.
int TextRoom(QListWidget* list, const QStyleOptionViewItem& option) {
  return list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).width() -
         2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
}

// The WCAG contrast ratio of two colours (1 for the same colour, 21 for black on white).
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far apart two colours are, in RGB steps (a yellow mark on grey differs by hue, not light).
double Distance(const QColor& a, const QColor& b) {
  return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

// The colour most pixels of `rect` (in the image's own pixels) have.
QColor CommonColour(const QImage& image, const QRect& rect) {
  QHash<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb best = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) std::tie(best, most) = std::make_pair(it.key(), it.value());
  }
  return QColor::fromRgb(best);
}

// The darkest or lightest pixel of `rect`, whichever stands out more from `background`: the text's.
QColor InkOf(const QImage& image, const QRect& rect, const QColor& background) {
  QColor ink = background;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = QColor::fromRgb(image.pixel(x, y));
      if (Contrast(c, background) > Contrast(ink, background)) ink = c;
    }
  }
  return ink;
}

// A palette as a dark desktop theme gives one.
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(60, 60, 64));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  p.setColor(QPalette::Highlight, QColor(38, 79, 120));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(45, 45, 48));  // the window's colour
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(230, 230, 230));
  return p;
}

}  // namespace

// Every print goes to the recorder; Start waits until the window is active, as the keys
// typed into it need.
class WindowTest : public QObject, public WindowFixture {
  Q_OBJECT

 public:
  WindowTest() : WindowFixture({.recorder = true, .waitActive = true}) {}

 private:
  // Looks a key up by its row text; a key that is not listed gives -1, which the find test uses to
  // prove that a report has left the list.
  static int Row(TMainForm& form, const char* key) { return RowOf(form.ReportListBox, QString::fromLatin1(key)); }
  static void Select(TMainForm& form, const char* key) { form.ReportListBox->setCurrentRow(Row(form, key)); }
  static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(w, key, modifiers); }

 private slots:
  void initTestCase() { SetUpWindows(); }
  void init() { ResetWindows(); }
  void cleanup() { CleanUpWindows(); }
  void cleanupTestCase() { TearDownWindows(); }

  // --- the report list -------------------------------------------------------------------

  // A thousand reports with keys of fifteen characters: every row draws its key whole.
  void everyKeyOfABigDayIsDrawnWhole() {
    Profile p;
    std::string day;
    for (int i = 0; i < 500; ++i) {
      // Three digits with leading zeros: i = 7 gives "1007", cut to "007". With the twelve
      // characters in front, each key has exactly fifteen.
      const std::string n = std::to_string(1000 + i).substr(1);
      day += Report("E01Tamx1128R" + n, 1) + Report("B01Tamx1128R" + n, 1);
    }
    p.Write("Rozurazi.TXT", day);
    p.Write("Exec/Rozurazi.OPT", "0000\r\nAXEB\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n07\r\n");  // B reports listed too
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    // The probe below is a separate delegate that is not installed in the list. Its answers stand
    // for what the list draws because the list's own delegate is of the same class.
    QVERIFY(qobject_cast<FittingTextDelegate*>(list->itemDelegate()) != nullptr);
    DelegateProbe probe;
    int keys = 0;
    int narrowed = 0;
    for (int row = 0; row < list->count(); ++row) {
      const QString key = list->item(row)->text();
      // Padding rows have no text; skipping them lets the count at the end be of keys alone.
      if (key.isEmpty()) continue;
      ++keys;
      QCOMPARE(key.size(), 15);
      const QStyleOptionViewItem option = probe.OptionFor(list, row);
      QCOMPARE(option.text, key);
      // The room is worked out from the finished option, so it matches the font and rectangle the
      // row is drawn with.
      const int room = TextRoom(list, option);
      QVERIFY2(QFontMetricsF(option.font).horizontalAdvance(option.text) <= room,
               qPrintable(key + " is wider than " + QString::number(room)));
      // The same key measured in the list's plain font: adds 1 when it would not have fitted.
      // Without this count the test would also pass on a list so wide that no narrowing was
      // needed.
      narrowed += QFontMetricsF(list->font()).horizontalAdvance(key) > room;
      QVERIFY(QFontInfo(option.font).pixelSize() >= 12);  // narrower, still readable
    }
    // 500 E reports and 500 B reports.
    QCOMPARE(keys, 1000);
    QCOMPARE(narrowed, 1000);  // in the list's own face none of them would fit
    // A short key keeps the list's own face.
    Profile small;
    small.Write("Rozurazi.TXT", SmallDay());
    auto other = Start(small);
    // Row 0 of a small day holds a short key, so the delegate has no cause to touch the font.
    const QStyleOptionViewItem option = probe.OptionFor(other->ReportListBox, 0);
    QCOMPARE(option.font, other->ReportListBox->font());
  }

  void rowToolTipNamesKeyAndTitle() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    const QRect rect = list->visualRect(list->model()->index(Row(*form, "E01Tam"), 0));
    // The event is sent straight to the viewport, where item views handle tool tips, so the test
    // need not hover and wait. It carries the point twice, in viewport and in screen coordinates.
    QHelpEvent tip(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    // The key on the first line and the title on the second, without the form feed and '@' of the
    // report's header.
    QCOMPARE(QToolTip::text(), QString("E01Tam\nRozurazi report of Tam"));
    // Qt hides a tip with a delay, so the test waits until it is gone; otherwise the check on the
    // padding row could see this one.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // A padding row has none.
    const int padding = RowOf(list, QString());
    // The day must be uneven enough to leave an empty row; with -1 the index below would be
    // invalid and the check would prove nothing.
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
    // Fixes the start of the walk, so the expected names can be compared by position.
    form->ReportListBox->setFocus();
    QStringList walk;
    // Twelve steps are the nine controls of the window and three more, enough to see the walk come
    // round to its start.
    for (int i = 0; i < 12; ++i) {
      // The name is noted before Tab is pressed, so the first entry is the control the walk
      // started on.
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
    // Up moves one position on and goes round after the last of eight: 3 becomes 4, 7 becomes 0.
    // The modulo lets the test start from whatever position the window opened with.
    QCOMPARE(form->FontSelect->position(), (position + 1) % 8);
    QVERIFY(form->SpinFont->text() != caption);
    // Down must undo Up exactly, in the position and in the caption.
    Key(form->FontSelect, Qt::Key_Down);
    QCOMPARE(form->FontSelect->position(), position);
    QCOMPARE(form->SpinFont->text(), caption);

    // In a PCL mode, Enter and Space on the caption open the printer choice.
    form->FontSelect->setPosition(7 - 4);
    // The click handler is called by hand after the position is set in code, so the window has
    // taken on the mode before the keys are tried.
    form->FontSelectClick(true);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      QString opened;
      // Armed before the key press, which does not return until the dialog is closed; the name is
      // therefore filled in when it is compared. Rejecting the dialog leaves the printer choice
      // alone.
      WhenModal([&](QWidget* modal) {
        opened = modal->objectName();
        static_cast<QDialog*>(modal)->reject();
      });
      // Focus is set again on each round, since the dialog took it in the round before.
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
    // Shown with show() and not exec(), which would keep the test waiting inside the dialog's
    // event loop.
    options.show();
    options.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&options));
    options.emaxupdown->setFocus();
    Key(options.emaxupdown, Qt::Key_Up);
    // Starts from the 7 filled in above: Up gives 8, then two Downs pass 7 and end at 6.
    QCOMPARE(options.emaxpanel->text(), QString("8"));
    Key(options.emaxupdown, Qt::Key_Down);
    Key(options.emaxupdown, Qt::Key_Down);
    QCOMPARE(options.emaxpanel->text(), QString("6"));
    options.hide();
    // The main window has to be active again before the second dialog is shown, so that the next
    // wait for activation is about that dialog.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.get()));

    TDezoOpts schedule(form.get());
    schedule.Load(form->Settings());
    schedule.show();
    schedule.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&schedule));
    // The starting values come from the window's settings, so the test remembers them and checks
    // for a change and a return, not for fixed numbers.
    const QString optimum = schedule.OptimumPanel->text();
    const QString maximum = schedule.MaximumPanel->text();
    schedule.OptimumLines->setFocus();
    Key(schedule.OptimumLines, Qt::Key_Up);
    QVERIFY(schedule.OptimumPanel->text() != optimum);
    Key(schedule.OptimumLines, Qt::Key_Down);
    QCOMPARE(schedule.OptimumPanel->text(), optimum);
    Key(schedule.OptimumLines, Qt::Key_Tab);
    // Tab must lead from the one up-down straight to the other; the Down below then acts on the
    // control the user would have reached.
    QCOMPARE(schedule.focusWidget(), static_cast<QWidget*>(schedule.MaximumLines));
    Key(schedule.MaximumLines, Qt::Key_Down);
    QVERIFY(schedule.MaximumPanel->text() != maximum);
    schedule.hide();
  }

  void f1ShowsTheHelpOfTheShownReportsType() {
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    // One report of each of three types with the help file F1 must open for it. The order matters
    // after the loop: A02Bel stays the selected row.
    const struct {
      const char* key;
      std::string_view help;
    } cases[] = {{"E01Tam", names::kHelpE}, {"X01Tam", names::kHelpX}, {"A02Bel", names::kHelpA}};
    for (const auto& c : cases) {
      Select(*form, c.key);
      Key(form->ReportListBox, Qt::Key_F1);
      // Both paths are turned into QStrings so that a failure prints them readably.
      QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(std::string(c.help))));
      // The help file is stored in code page 437, so its bytes are converted the way the viewer
      // does it before the texts are compared.
      QCOMPARE(form->MainMemo->toPlainText(), Cp437ToText(p.Read(std::string(c.help))));
    }
    // F1 on a help text: the help of the selected row's type.
    Key(form->ReportListBox, Qt::Key_F1);
    // The viewer now shows a help file and not a report, yet the selected row is still A02Bel, so
    // the type stays A.
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path(std::string(names::kHelpA))));
  }

  // "How to use Rozurazi": from "?" and from F1 while no report is shown or chosen, one window
  // showing the guide built into the program, which is docs/USER-GUIDE.md, with its headings.
  void userGuideOpensFromTheHelpMenuAndF1() {
    std::ifstream file(ROZURAZI_USER_GUIDE, std::ios::binary);
    QVERIFY(file.good());
    std::ostringstream source;
    source << file.rdbuf();
    QCOMPARE(UserGuideMarkdown(), QByteArray::fromStdString(source.str()));

    Profile p;  // the first day: no day's file, an empty list
    auto form = Start(p);
    QCOMPARE(form->ReportListBox->count(), 0);
    QVERIFY(form->findChild<TUserGuide*>("UserGuide") == nullptr);
    Key(form->ReportListBox, Qt::Key_F1);
    auto* guide = form->findChild<TUserGuide*>("UserGuide");
    QVERIFY(guide != nullptr);
    QTRY_VERIFY(guide->isVisible());
    QCOMPARE(guide->windowTitle(), QString("How to use Rozurazi"));
    QVERIFY(guide->GuideText->isReadOnly());
    QStringList headings;
    for (QTextBlock b = guide->GuideText->document()->begin(); b.isValid(); b = b.next())
      if (b.blockFormat().headingLevel() > 0) headings << QString::number(b.blockFormat().headingLevel()) + b.text();
    for (const char* heading : {"1How to use Rozurazi", "2The first day's file", "2The report list and its marks",
                                "2Printing: the eight print modes", "2The post-time schedule",
                                "2Archives and kept texts", "2The keys", "2Messages and what they ask you to do"})
      QVERIFY2(headings.contains(QString::fromUtf8(heading)), qPrintable(headings.join(" / ")));
    // Escape closes it; the menu entry opens the same window again.
    QVERIFY(QTest::qWaitForWindowActive(guide));
    Key(guide->GuideText, Qt::Key_Escape);
    QTRY_VERIFY(!guide->isVisible());
    QVERIFY(form->N1->actions().contains(form->HowToUse));
    QCOMPARE(form->HowToUse->text(), QString("How to use Rozurazi"));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->N1->popup(QPoint(10, 10));
    QTRY_VERIFY(form->N1->isVisible());
    form->N1->setActiveAction(form->HowToUse);
    Key(form->N1, Qt::Key_Return);
    QTRY_VERIFY(guide->isVisible());
    QCOMPARE(form->findChildren<TUserGuide*>().size(), 1);
    guide->close();

    // With a report shown, F1 is the help text of its type, as before.
    Profile day;
    day.Write("Rozurazi.TXT", HorseDay());
    auto shown = Start(day);
    Select(*shown, "E01Tam");
    Key(shown->ReportListBox, Qt::Key_F1);
    QCOMPARE(Q(shown->CurrentReportPath()), Q(day.Path(std::string(names::kHelpE))));
    QVERIFY(shown->findChild<TUserGuide*>("UserGuide") == nullptr);
  }

  // Every key of the main window is in the guide's table of keys (from which the manual page
  // takes its list), spelt as the window's shortcut spells it.
  void everyKeyOfTheWindowIsInTheGuide() {
    const QString guide = QString::fromUtf8(UserGuideMarkdown());
    const qsizetype from = guide.indexOf("\n## The keys\n");
    QVERIFY(from >= 0);
    const qsizetype to = guide.indexOf("\n## ", from + 1);
    QSet<QString> listed;
    for (const QString& line : guide.mid(from, to - from).split('\n')) {
      if (!line.startsWith("| `")) continue;
      const QString keys = line.section('|', 1, 1).trimmed();
      for (const QString& key : keys.split(", ")) listed << QString(key).remove('`');
    }
    QVERIFY(listed.contains("F1"));
    Profile p;
    auto form = Start(p);
    // The window's own keys, its menus' among them, not a dialog's or another window's.
    auto ofTheWindow = [&](QAction* action) {
      for (QObject* o = action->parent(); o != nullptr; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w == form.get()) return true;
        if (w != nullptr && w->isWindow() && qobject_cast<QMenu*>(w) == nullptr) return false;
      }
      return false;
    };
    int shortcuts = 0;
    for (QAction* action : form->findChildren<QAction*>()) {
      if (!ofTheWindow(action)) continue;
      for (const QKeySequence& key : action->shortcuts()) {
        ++shortcuts;
        const QString text = key.toString(QKeySequence::PortableText);
        QVERIFY2(listed.contains(text), qPrintable(text + " (" + action->objectName() + ") is not in the guide"));
      }
    }
    QVERIFY(shortcuts >= 9);
  }

  void ctrlQClosesAsTheCloseBoxDoes() {
    Profile p;
    p.Write("Data/Rozurazi.DAT", DataFile(SmallDay(), 15338));
    auto form = Start(p);
    // The start has split the day from the data file into report files; this shows that there is
    // something for the closing to clean up.
    QVERIFY(p.Exists("E01Tam"));
    Key(form->ReportListBox, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form->isVisible());
    // Closing merges the reports back into the day's text and removes the report file as well as
    // its twin, whose name has '~' as third character.
    QVERIFY(!p.Exists("E01Tam"));
    QVERIFY(!p.Exists("E0~Tam"));
    // The report itself is not lost: its header stands in the merged text.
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
    // The licence is the project's one licence file (the installer's and the package's), its
    // paragraphs as paragraphs.
    const QStringList licence = QString::fromUtf8(LicenceText()).split("\n\n", Qt::SkipEmptyParts);
    QVERIFY(licence.size() >= 2);
    for (const QString& paragraph : licence) {
      QVERIFY2(text.contains("<p>" + paragraph.simplified().toHtmlEscaped() + "</p>"), qPrintable(paragraph));
    }
  }

  // The menu bar from the keyboard: Alt+A opens the first menu, Right walks across the bar to
  // "?" (the empty entries are passed over), and Enter there runs About.
  void menuBarFromTheKeyboard() {
    Profile p;
    auto form = Start(p);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Key(form->ReportListBox, Qt::Key_A, Qt::AltModifier);
    // The menu may open a moment after the key press, and the arrows below need it open.
    QTRY_VERIFY(form->FileMenu->isVisible());
    QMenuBar* bar = form->menuBar();
    // Archive, ScratchX, Options, then "?".
    for (int i = 0; i < 3; ++i) {
      // An open popup takes the keyboard, so the arrow goes to it; if none is open at that moment,
      // the menu bar gets the key.
      QWidget* popup = QApplication::activePopupWidget();
      Key(popup != nullptr ? popup : static_cast<QWidget*>(bar), Qt::Key_Right);
    }
    QTRY_VERIFY(form->N1->isVisible());
    QString title;
    WhenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      qobject_cast<QDialog*>(modal)->accept();
    });
    // Makes About the current entry, so Enter runs it whichever entry the arrows had left
    // highlighted.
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
    // Focus is in the list, not in the viewer: Ctrl+F has to work from there and move the focus
    // into the search field.
    Key(form->ReportListBox, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar->FindText));
    QTest::keyClicks(bar->FindText, "silver ch");  // found as it is typed, in any case
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    // The selection holds the report's own spelling, not the one that was typed.
    QCOMPARE(form->MainMemo->textCursor().selectedText(), QString("Silver Ch"));
    QCOMPARE(form->MainMemo->extraSelections().size(), 2);
    QVERIFY(form->MainMemo->viewport()->rect().contains(form->MainMemo->cursorRect()));  // scrolled to it
    QCOMPARE(bar->FindStatus->text(), QString("1 of 2"));
    Key(bar->FindText, Qt::Key_Return);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 110);
    // F3 on the last hit goes round to the first, and the status says so.
    Key(bar->FindText, Qt::Key_F3);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    QCOMPARE(bar->FindStatus->text(), QString("1 of 2, wrapped"));
    // Backwards from the first hit goes round to the last; Shift+Enter then steps back from 110 to
    // 90.
    Key(bar->FindText, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 110);
    Key(bar->FindText, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 90);
    // Ticking the box searches again at once: the field still holds "silver ch" in small letters,
    // which the report does not.
    bar->MatchCaseBox->setChecked(true);
    QCOMPARE(bar->Hits().size(), std::size_t{0});
    QCOMPARE(bar->FindStatus->text(), QString("Not found"));
    bar->FindText->setText("Silver Ch");
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    bar->FindText->setText("SILVER");
    QCOMPARE(bar->Hits().size(), std::size_t{0});
    // The field still holds "SILVER"; unticking the box brings both hits back without typing.
    bar->MatchCaseBox->setChecked(false);
    QCOMPARE(bar->Hits().size(), std::size_t{2});
    // Another report shown: its hits are marked.
    Select(*form, "E01Tam");
    QCOMPARE(bar->Hits().size(), std::size_t{1});
    QCOMPARE(form->MainMemo->textCursor().blockNumber(), 4);
    // Escape takes the marks away with the bar and gives the focus to the report's text, not back
    // to the list.
    Key(bar->FindText, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(form->MainMemo->extraSelections().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->MainMemo));
    // F3 with the bar closed opens it on the last text and moves on.
    Select(*form, "A01Tam");
    // The text kept from before is "SILVER" in any case, so A01Tam again has two hits.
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
    // The same results window serves the whole test; the later search refills it.
    FindResults& results = form->FindResultsList();
    QVERIFY(results.isVisible());
    // One entry for each matching line, not for each report: two for A01Tam and one for E01Tam.
    QCOMPARE(results.ResultList->topLevelItemCount(), 3);
    QStringList reports;
    for (int i = 0; i < 3; ++i) reports << results.ResultList->topLevelItem(i)->text(0);
    // Sorted because the test does not lay down the order of the results; for the same reason the
    // E01Tam entry is looked up below.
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
    // The same line that the results list calls 5: the editor counts its blocks from 0, the list
    // counts lines from 1.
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
      // Confirms the dialog as its OK button would, so the list is rebuilt while the results
      // window still shows the old hits.
      options->OptionsOkClick();
    });
    form->OptionsMenuClick();
    // If A01Tam had kept its row, opening by a remembered row number would also pass; the move is
    // what makes the test tell the two apart.
    QVERIFY(Row(*form, "A01Tam") != aRowBefore);
    QCOMPARE(Row(*form, "E01Tam"), -1);
    // Puts a different text in the viewer, so that the check below can only succeed if Choose
    // really opens the report.
    form->ShowReportFile(std::string(names::kHelpA));
    // Two of the three entries are A01Tam, so the first index that is not e will do: e = 0 gives
    // 1, and e = 1 or 2 gives 0.
    const int a = e == 0 ? 1 : 0;  // an A01Tam line
    results.Choose(a);
    QCOMPARE(form->ReportListBox->currentRow(), Row(*form, "A01Tam"));
    QCOMPARE(Q(form->CurrentReportPath()), Q(form->State().Keys.ReportPath("A01Tam")));
    QCOMPARE(form->MainMemo->textCursor().selectedText(), QString("Silver Charm"));
    // E01Tam is no longer listed, so the viewer must stay on A01Tam.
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
    // Four lines, as counted again at the end: the zoom has its own file and must not add a line
    // here.
    const std::string options = "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n";
    p.Write("Exec/Rozurazi.OPT", options);
    auto form = Start(p);
    form->ShowReportFile(std::string(names::kHelpMenu));
    QPlainTextEdit* memo = form->MainMemo;
    // The font at step 0, kept so that Ctrl+0 can be checked to restore it exactly.
    const QFont design = memo->font();
    // True while the editor lays the first line out unwrapped.
    auto oneLine = [&] { return memo->document()->firstBlock().layout()->lineCount() == 1; };

    Key(form->ReportListBox, Qt::Key_Plus, Qt::ControlModifier);
    Key(form->ReportListBox, Qt::Key_Equal, Qt::ControlModifier);  // the plus key without Shift
    QCOMPARE(form->Zoom->Step(), 2);
    QVERIFY(QFontInfo(memo->font()).pixelSize() > QFontInfo(design).pixelSize());
    QVERIFY(oneLine());                                       // the ruler's 80 columns stay one line ...
    QTRY_VERIFY(memo->horizontalScrollBar()->maximum() > 0);  // ... scrolled across
    QVERIFY(memo->horizontalScrollBar()->isVisible());
    // Already written while the window is open, so the size does not depend on an orderly close.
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
    // Qt gives wheel turns in eighths of a degree, 120 to a usual notch. The pixel delta is left
    // empty, as with a plain mouse wheel.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
      QWheelEvent event(at, memo->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(memo->viewport(), &event);
    };
    // One notch up from step -1 gives 0.
    wheel(120, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 0);
    // Half a notch changes nothing yet but is remembered: 60 + 60 = 120 makes the step on the
    // second event. Fine-grained wheels would otherwise zoom too fast or not at all.
    wheel(60, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 0);  // half a notch
    wheel(60, Qt::ControlModifier);
    QCOMPARE(form->Zoom->Step(), 1);
    wheel(120, Qt::NoModifier);
    QCOMPARE(form->Zoom->Step(), 1);
    const QFont zoomed = memo->font();
    // Closes at step 1, the value the second window must start with.
    QVERIFY(form->close());

    // The next start shows the text at the kept size; the options file keeps its four lines.
    const std::string opt = p.Read("Exec/Rozurazi.OPT");
    QCOMPARE(std::count(opt.begin(), opt.end(), '\n'), 4L);
    auto again = Start(p);
    QCOMPARE(again->Zoom->Step(), 1);
    QCOMPARE(again->MainMemo->font(), zoomed);
    QVERIFY(errors_.isEmpty());
  }

  // --- colours ---------------------------------------------------------------------------

  void findHitStandsOut_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("palette");
    for (const char* style : {"Windows", "Fusion"}) {
      for (const char* palette : {"desktop", "Windows", "dark"}) {
        QTest::addRow("%s style, %s palette", style, palette) << style << palette;
      }
    }
  }
  // In every style and palette the current find hit differs visibly from the other hits and
  // from the text round them (read from the drawn viewer while the find bar has the focus),
  // and every text of the window and its dialogs stands out from its background.
  void findHitStandsOut() {
    QFETCH(QString, style);
    QFETCH(QString, palette);
    const QString kept = QApplication::style()->name();
    const QPalette keptPalette = QApplication::palette();
    QApplication::setStyle(style);
    if (palette == "dark") {
      QApplication::setPalette(DarkPalette());
    } else if (palette == "Windows") {
      // As Windows' own palette comes: the inactive selection in the window's colour.
      QPalette windows = QApplication::palette();
      windows.setColor(QPalette::Inactive, QPalette::Highlight, windows.color(QPalette::Inactive, QPalette::Window));
      windows.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       windows.color(QPalette::Inactive, QPalette::WindowText));
      QApplication::setPalette(windows);
    }
    const auto restore = qScopeGuard([&] {
      QApplication::setStyle(kept);
      QApplication::setPalette(keptPalette);
    });
    Profile p;
    p.Write("Rozurazi.TXT", HorseDay());
    auto form = Start(p);
    Select(*form, "A01Tam");
    Key(form->ReportListBox, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->MainFind->FindText, "line 2");  // lines 2 and 20 to 29 in view
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->MainFind->FindText));
    QPlainTextEdit* memo = form->MainMemo;
    memo->verticalScrollBar()->setValue(0);
    const QImage shot = memo->viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // A hit's cells, inside its line's box, in the shot's pixels.
    auto cells = [&](const TextHit& hit) {
      QTextCursor at(memo->document()->findBlockByNumber(static_cast<int>(hit.Line)));
      const int start = at.position() + static_cast<int>(hit.Column);
      at.setPosition(start);
      const QRect first = memo->cursorRect(at);
      at.setPosition(start + static_cast<int>(hit.Length));
      const QRect last = memo->cursorRect(at);
      const QRect box(first.left() + 1, first.top() + 1, last.left() - first.left() - 2, first.height() - 2);
      return QRect((QRectF(box).topLeft() * ratio).toPoint(), (QSizeF(box.size()) * ratio).toSize());
    };
    const std::vector<TextHit>& hits = form->MainFind->Hits();
    QVERIFY(hits.size() >= 3);
    QCOMPARE(memo->textCursor().blockNumber(), static_cast<int>(hits[0].Line));
    const QRect current = cells(hits[0]);
    const QRect other = cells(hits[1]);
    QVERIFY(shot.rect().contains(current) && shot.rect().contains(other));
    const QColor currentBack = CommonColour(shot, current);
    const QColor otherBack = CommonColour(shot, other);
    const QColor textBack = CommonColour(shot, cells({hits[0].Line, 0, hits[0].Column}));  // the line before the hit
    const auto name = [](const QColor& c) { return c.name().toLatin1(); };
    QVERIFY2(Distance(currentBack, otherBack) >= 60, name(currentBack) + " against " + name(otherBack));
    QVERIFY2(Distance(currentBack, textBack) >= 60, name(currentBack) + " against " + name(textBack));
    QVERIFY2(Distance(otherBack, textBack) >= 60, name(otherBack) + " against " + name(textBack));
    for (const QRect& hit : {current, other}) {
      const QColor back = CommonColour(shot, hit);
      QVERIFY2(Contrast(InkOf(shot, hit, back), back) >= 3, name(InkOf(shot, hit, back)) + " on " + name(back));
    }

    // Every text on its background, as the palette pairs them.
    TOptionsForm options(form.get());
    TEditForm editor(form.get());
    for (QWidget* top : std::initializer_list<QWidget*>{form.get(), &options, &editor}) {
      for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        QPalette::ColorRole ink = QPalette::NoRole;
        QPalette::ColorRole back = QPalette::NoRole;
        if (qobject_cast<QPushButton*>(w) != nullptr || qobject_cast<QToolButton*>(w) != nullptr) {
          std::tie(ink, back) = std::make_pair(QPalette::ButtonText, QPalette::Button);
        } else if (qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr) {
          std::tie(ink, back) = std::make_pair(QPalette::WindowText, QPalette::Window);
        } else if (qobject_cast<QAbstractItemView*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
                   qobject_cast<QLineEdit*>(w) != nullptr) {
          std::tie(ink, back) = std::make_pair(QPalette::Text, QPalette::Base);
        } else {
          continue;
        }
        const QPalette& pal = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
          QVERIFY2(Contrast(pal.color(group, ink), pal.color(group, back)) >= 3,
                   qPrintable(w->objectName() + "/" + w->metaObject()->className() + ": " +
                              pal.color(group, ink).name() + " on " + pal.color(group, back).name()));
          if (back == QPalette::Base) {
            QVERIFY2(Contrast(pal.color(group, QPalette::HighlightedText), pal.color(group, QPalette::Highlight)) >= 3,
                     qPrintable(w->objectName() + ": its selection"));
            QVERIFY2(Contrast(pal.color(group, QPalette::Highlight), pal.color(group, QPalette::Base)) >= 1.3,
                     qPrintable(w->objectName() + ": its selection on its background"));
          }
        }
      }
    }
    QVERIFY(errors_.isEmpty());
  }

  // Every caption whole in the face the program gets, also where that is wider than the one
  // the window was laid out for (DejaVu Sans where the Lucida faces are missing, say): the
  // buttons' captions and each print mode's.
  void captionsFitTheFacesTheyGet() {
    Profile p;
    auto form = Start(p);
    TOptionsForm options(form.get());
    const auto wider = [](QFont font) {
      font.setFamilies({"DejaVu Sans"});
      return font;
    };
    QStringList wide;
    for (QWidget* top : std::initializer_list<QWidget*>{form.get(), &options}) {
      for (QPushButton* button : top->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(top) || button->text().isEmpty()) continue;
        for (const bool widened : {false, true}) {
          if (widened) {
            button->setFont(wider(button->font()));
            FitCaption(button);
          }
          QString caption = button->text();
          caption.remove('&');
          QStyleOptionButton option;
          option.initFrom(button);
          const int chrome =
              button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(1000, 10), button).width() - 1000;
          const qreal needed = QFontMetricsF(button->font()).horizontalAdvance(caption);
          if (needed > button->width() - chrome) {
            wide << QString("%1 in %2 (%3 > %4)")
                        .arg(caption, QFontInfo(button->font()).family())
                        .arg(needed)
                        .arg(button->width() - chrome);
          }
        }
      }
    }
    QVERIFY2(wide.isEmpty(), qPrintable(wide.join(", ")));
    // The print mode's caption, drawn: no ink in the last column left of the up-down control.
    ClickLabel* label = form->SpinFont;
    const int room = label->contentsRect().right();
    QVERIFY(room < form->FontSelect->x());
    for (const bool widened : {false, true}) {
      if (widened) label->setFont(wider(label->font()));
      for (const char* caption : kPrintModeCaptions) {
        label->setText(QString::fromLatin1(caption));
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int edge = static_cast<int>(room * shot.devicePixelRatio());
        const QColor back = QColor::fromRgb(shot.pixel(edge, 1));
        for (int y = 0; y < shot.height(); ++y) {
          QVERIFY2(Distance(QColor::fromRgb(shot.pixel(edge, y)), back) < 100, caption);
        }
        QVERIFY2(Distance(InkOf(shot, shot.rect(), back), back) >= 100, caption);  // drawn at all
      }
    }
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
    // The client area is the design exactly: the window's size comes from its laid-out menu
    // bar, whatever height the style draws it at (run with -style Windows and Fusion).
    const QSize design(kMainClientWidth, kMainClientHeight);
    const bool wideEnough = scroller->width() >= design.width();
    const bool highEnough = scroller->height() >= design.height();
    if (fits) {
      QCOMPARE(scroller->size(), design);
      QCOMPARE(scroller->viewport()->size(), design);
      QCOMPARE(form->size(), design + QSize(0, form->menuBar()->height()));
      QCOMPARE(form->menuBar()->geometry().bottom() + 1, scroller->geometry().top());
    } else {
      QVERIFY(!wideEnough || !highEnough);
    }
    // A scroll bar only in a direction the screen cuts: one direction's bar takes room from
    // the other, which the window is given when the screen has it.
    const int bar = scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    const QSize room = area.size() - (form->frameGeometry().size() - form->size());
    if (highEnough && room.width() >= design.width() + bar) QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    if (wideEnough && room.height() >= form->height() + bar) QVERIFY(!scroller->verticalScrollBar()->isVisible());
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
      // The first showing sets the place and the next two must match it; a dialog that crept by
      // its frame's size on each showing would be caught here.
      for (int i = 0; i < 3; ++i) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(50);  // the window manager's frame
        if (i == 0) first = dialog->frameGeometry();
        QCOMPARE(dialog->frameGeometry(), first);
        dialog->hide();
        // Lets the hiding be dealt with before the dialog is shown again.
        QTest::qWait(20);
      }
      QVERIFY2(form->screen()->availableGeometry().contains(first), qPrintable(dialog->objectName()));
    }
  }
};

// Creates the QApplication and runs the test class. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowTest)
#include "app_window_test.moc"
