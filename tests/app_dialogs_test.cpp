// The options dialog, the archive boxes and the scratch editor on the offscreen platform,
// driven as a user drives them: the dialogs are real and modal, answered by a script.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

#include "data/settings.h"
#include "platform/error_report.h"
#include "support/app_support.h"
#include "support/failing_files.h"
#include "support/report_blocks.h"
#include "support/window_fixture.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"

using namespace rozurazi;
using namespace rozurazi::test;

namespace {

// Leaves out the rows with no text. The list carries empty padding rows between or after its
// reports, and the tests that compare report names should not depend on how many there are.
QStringList Reports(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) {
    if (!list->item(i)->text().isEmpty()) texts << list->item(i)->text();
  }
  return texts;
}

// Padding rows are not skipped here: a checked one would add an empty string to the result and
// fail the comparison, so the tests also hold the padding rows to being unchecked.
QStringList Checked(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) texts << list->item(i)->text();
  }
  return texts;
}

// Answers the modal windows that open, one step each, in order. A window the script has
// no step for is closed and counted.
class ModalScript {
 public:
  using Step = std::function<void(QWidget*)>;
  // The script has to exist before the action that opens the window. A modal dialog runs its own
  // event loop inside that call, and this timer, firing every 5 ms in that loop, is what reaches
  // the dialog. Each script takes a new number, so that a mark left on a window by one script is
  // not taken for another's.
  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)), id_(++scripts_) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  std::size_t done() const { return done_; }
  int unexpected() const { return unexpected_; }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    // A dialog is answered once per opening: the one reused is marked with its opening.
    const QVariant opening = w == nullptr ? QVariant() : w->property("opening");
    // The mark is the script's number times 1000 plus the steps done once the window is answered.
    // Script 3 marks its first window 3001 and runs step 0; the next poll finds 3001 equal to 3 *
    // 1000 + 1 and leaves the window alone. Under script 4 the same window compares with 4000 and
    // is answered again. A window reused within one script keeps a matching mark, so a step that
    // expects it back must clear the property.
    if (w == nullptr || (opening.isValid() && opening.toInt() == id_ * 1000 + static_cast<int>(done_))) return;
    w->setProperty("opening", id_ * 1000 + static_cast<int>(done_ + 1));
    if (done_ >= steps_.size()) {
      // Several scripts can be alive in one test, all of them polling. One that has used up its
      // steps must keep its hands off the windows meant for the next. So only a script made with
      // no steps at all closes windows and counts them.
      if (!steps_.empty()) return;  // done: later windows belong to another script
      ++unexpected_;
      // Rejecting ends the dialog's event loop, so the call that opened it returns and the test
      // can go on to report the count.
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    // `done_` goes up before the step runs. If the step itself processes events and the timer
    // fires, the window already counts as answered and the step is not entered twice. It also
    // means that `done()` counts steps started, not steps that passed their checks.
    steps_[done_++](w);
  }

  std::vector<Step> steps_;
  std::size_t done_ = 0;
  int unexpected_ = 0;
  int id_;
  // Declared last and so destroyed first. The timeout connection, whose lambda holds `this`, ends
  // with the timer.
  QTimer timer_;
  static inline int scripts_ = 0;
};

// Types `text` into an input box and presses OK.
ModalScript::Step Answer(const QString& text, QStringList* offers = nullptr, QString* caption = nullptr,
                         QString* prompt = nullptr, QString* shown = nullptr) {
  // The text and the pointers are copied into the step, but what the pointers lead to belongs to
  // the caller and must outlive the script. The four outputs are optional; null skips one.
  return [=](QWidget* w) {
    auto* box = qobject_cast<QInputDialog*>(w);
    QVERIFY(box != nullptr);
    if (offers) *offers = box->comboBoxItems();
    if (caption) *caption = box->windowTitle();
    if (prompt) *prompt = box->labelText();
    // Read before `setTextValue`, so it gives what the box offered when it opened, not the answer
    // put into it.
    if (shown) *shown = box->textValue();
    box->setTextValue(text);
    box->accept();
  };
}

ModalScript::Step Cancel() {
  return [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
}

// An E report whose one horse has `performances` performance lines.
std::string EReport(const std::string& key, int performances) {
  // The form feed and "@" open a report, followed by its key. The escape ends at "@" because that
  // is not a hex digit; a letter from A to F straight after it would be taken into the escape.
  std::string text = "\x0C@" + key + " performances\r\n";
  text += blocks::kHorseStart + "\r\n";
  text += " Horse heading\r\n";
  for (int i = 1; i <= performances; ++i) text += blocks::Performance(i, 70) + "\r\n";
  text += blocks::kHorseEnd + "\r\n";
  return text;
}

// Counts the places where "perf " occurs, blank included. The blank keeps the "performances" of
// the heading out of the count, as "perf" is followed there by "o".
int PerformanceLines(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("perf "); at != std::string::npos; at = text.find("perf ", at + 1)) ++n;
  return n;
}

// The day of the tests: E, A and X reports of two tracks and a B report.
std::string Day() { return EReport("E9XTam", 8) + SmallDay().substr(SmallDay().find('\x0C')) + Report("B01Bel", 2); }

// Answers the program's Yes/No questions in turn from `answers`, keeping each question asked.
void AnswerQuestions(std::vector<bool> answers, QStringList& asked) {
  // `answers` is moved into the presenter and used up from the front, so it must hold at least as
  // many answers as there will be questions: `front()` of an empty vector is undefined. `asked` is
  // held by reference, so a test puts an empty presenter in place with `SetQuestionPresenter({})`
  // before its list goes out of scope.
  SetQuestionPresenter([answers = std::move(answers), &asked](const QString& text) mutable {
    asked << text;
    const bool yes = answers.front();
    answers.erase(answers.begin());
    return yes;
  });
}

}  // namespace

// The questions are the scripts' own to answer (ModalScript, or a test's own presenter).
class DialogsTest : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  static void Select(TMainForm& form, const QString& text) {
    int row = RowOf(form.ReportListBox, text);
    // A failed check here returns from this helper only. The failure is recorded, but the calling
    // test runs on with the old selection.
    QVERIFY2(row >= 0, qPrintable(text));
    form.ReportListBox->setCurrentRow(row);
  }

  // Opens the options dialog, lets `change` act on it, then presses OK (or closes it).
  static void RunOptions(TMainForm& form, const std::function<void(TOptionsForm&)>& change, bool ok = true) {
    // The lambda may hold the arguments by reference because it runs inside `trigger()` below,
    // while they are still alive.
    ModalScript script({[&](QWidget* w) {
      auto* dialog = qobject_cast<TOptionsForm*>(w);
      QVERIFY(dialog != nullptr);
      change(*dialog);
      if (ok) {
        // A real click on the button, so the test also covers the connection from the button to
        // its slot.
        QTest::mouseClick(dialog->OptionsOk, Qt::LeftButton);
      } else {
        dialog->reject();  // the title bar's close box
      }
    }});
    form.OptionsMenu->trigger();
    // Catches a dialog that never opened, in which case `change` and the checks inside it would
    // not have run at all.
    QCOMPARE(script.done(), std::size_t{1});
  }

  static void SetGroup(TOptionsForm& d, char letter, bool checked) {
    for (int i = 0; i < d.TrackOptions->count(); ++i) {
      // A track row starts with its group letter in brackets, so in "(B) GGx Fer" the character at
      // 1 is "B". A letter without a row changes nothing and reports nothing.
      if (d.TrackOptions->item(i)->text().at(1) == QLatin1Char(letter))
        d.TrackOptions->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }

  // Clicks the child buttons, found by their object names, instead of setting a position. That way
  // the control's own limits and its change signal take part in the test.
  static void ClickUpDown(UpDown* updown, bool up, int times) {
    auto* button = updown->findChild<QToolButton*>(up ? "UpButton" : "DownButton");
    for (int i = 0; i < times; ++i) QTest::mouseClick(button, Qt::LeftButton);
  }

 private slots:
  void initTestCase() { SetUpWindows(); }
  void init() { ResetWindows(); }
  void cleanupTestCase() { TearDownWindows(); }

  // --- the options dialog --------------------------------------------------------------

  void optionsLayout() {
    TOptionsForm d;
    struct Place {
      const char* name;
      QRect rect;
    };
    // The names are object names, and `findChild` depends on them: a control renamed in the form
    // fails here before its place is compared.
    const Place places[] = {
        {"TrackOptions", {0, 0, 240, 394}},    {"ReportOptions", {255, 15, 300, 100}},
        {"CheckAllTracks", {8, 400, 105, 24}}, {"ClearAllTracks", {122, 400, 105, 24}},
        {"emaxpanel", {489, 180, 30, 40}},     {"emaxupdown", {522, 181, 30, 40}},
        {"OptionsOk", {450, 360, 108, 54}},
    };
    for (const Place& place : places) {
      auto* w = d.findChild<QWidget*>(place.name);
      QVERIFY2(w != nullptr, place.name);
      QCOMPARE(w->geometry(), place.rect);
    }
    QCOMPARE(d.emaxlabel->pos(), QPoint(255, 189));
    QCOMPARE(d.emaxlabel->text(), QString("Maximum performance lines =  "));
    QCOMPARE(d.windowTitle(), QString("Options"));
    // The "&" marks the letter used as keyboard shortcut, here K and below R. `text()` returns it
    // with the rest, so moving the shortcut fails the test too.
    QCOMPARE(d.CheckAllTracks->text(), QString("Chec&k All"));
    QCOMPARE(d.ClearAllTracks->text(), QString("Clea&r All"));
    QCOMPARE(d.OptionsOk->text(), QString("OK"));
    QStringList types;
    for (int i = 0; i < d.ReportOptions->count(); ++i) types << d.ReportOptions->item(i)->text();
    // The other tests address these rows by number: 0 is A, 1 is X, 2 is E and 3 is B. A new order
    // here would make them tick the wrong types.
    QCOMPARE(types, (QStringList{"(A)  Rozurazi-A", "(X)  Main Track", "(E)  Performances", "(B)  Rozurazi-B"}));
    // Sized to its controls, every one inside.
    for (QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Of the places listed above, the OK button reaches furthest right, 450 + 108 = 558, and the
      // two "All" buttons furthest down, 400 + 24 = 424. A dialog smaller than that would cut them
      // off.
      QVERIFY2(QRect(QPoint(0, 0), d.size()).contains(w->geometry()), qPrintable(w->objectName()));
    }
    // Equal limits mean that the user cannot resize the dialog.
    QCOMPARE(d.minimumSize(), d.maximumSize());
  }

  void optionsFillFromTheSettings() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    // Changed on the running form, after the list was filled. The values can reach the dialog only
    // if it reads the settings when it is opened.
    form->Settings().SelectedReportTypes = "EB";
    form->Settings().SelectedGroups = "@AY";
    form->Settings().emax = 9;
    RunOptions(*form, [](TOptionsForm& d) {
      // One row for each group from A to Y. The "@" in the stored groups has no row, so "@AY"
      // ticks two rows.
      QCOMPARE(d.TrackOptions->count(), 25);
      QCOMPARE(d.TrackOptions->item(1)->text(), QString("(B) GGx Fer SRx Sac Fno "));  // blanks kept
      QStringList checked;
      for (int i = 0; i < d.TrackOptions->count(); ++i) {
        if (d.TrackOptions->item(i)->checkState() == Qt::Checked) checked << d.TrackOptions->item(i)->text().left(3);
      }
      QCOMPARE(checked, (QStringList{"(A)", "(Y)"}));
      QList<bool> types;
      for (int i = 0; i < 4; ++i) types << (d.ReportOptions->item(i)->checkState() == Qt::Checked);
      // In row order A, X, E, B, so the stored "EB" ticks the last two.
      QCOMPARE(types, (QList<bool>{false, false, true, true}));
      QCOMPARE(d.emaxupdown->position(), 9);
      QCOMPARE(d.emaxpanel->text(), QString("9"));
      // The two "All" buttons act on the track rows only.
      QTest::mouseClick(d.ClearAllTracks, Qt::LeftButton);
      for (int i = 0; i < d.TrackOptions->count(); ++i) QCOMPARE(d.TrackOptions->item(i)->checkState(), Qt::Unchecked);
      QTest::mouseClick(d.CheckAllTracks, Qt::LeftButton);
      for (int i = 0; i < d.TrackOptions->count(); ++i) QCOMPARE(d.TrackOptions->item(i)->checkState(), Qt::Checked);
      // Row 0 was unticked before "Check All" was clicked, so a button that reached into the
      // report types would show here.
      QCOMPARE(d.ReportOptions->item(0)->checkState(), Qt::Unchecked);
    });
    // OK builds the string anew from the ticked rows, 25 letters after "Check All". Whatever has
    // no row is therefore lost from the stored value.
    QCOMPARE(form->Settings().SelectedGroups.str(), std::string("ABCDEFGHIJKLMNOPQRSTUVWXY"));  // the "@" dropped
    QCOMPARE(form->Settings().SelectedReportTypes.str(), std::string("EB"));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
  }

  // OK without a change: marks and selection as they were, no re-limit.
  void optionsOkWithoutChanges() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    // These two marks are the opposite of the ones a report gets by default: E checked, X
    // unchecked. A list that was refilled with default marks would fail the comparison below.
    list->item(RowOf(list, "E02Bel"))->setCheckState(Qt::Unchecked);
    list->item(RowOf(list, "X01Tam"))->setCheckState(Qt::Checked);
    Select(*form, "A02Bel");
    const QStringList marks = Checked(list);
    // Put on disk behind the form's back, after the start. Finding it there after OK shows that
    // the report was not written again.
    p.Write("E9XTam", "left alone unless emax changes\r\n");
    RunOptions(*form, [](TOptionsForm&) {});
    QCOMPARE(Checked(list), marks);
    QCOMPARE(list->currentItem()->text(), QString("A02Bel"));
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A02Bel")));
    QVERIFY(!form->Settings().EmaxChanged);
    QCOMPARE(p.Read("E9XTam"), std::string("left alone unless emax changes\r\n"));
    QCOMPARE(form->focusWidget(), list);
  }

  // emax written by hand past its range: the dialog shows the limit the program uses, and
  // OK without a change keeps it without re-limiting.
  void optionsEmaxOutOfRangeIsShownAsUsed() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    // Has to be written before `Start`, which reads it. The emax it gives is brought down to 14,
    // the same upper limit at which the dialog's up button stops.
    p.Write("Exec/Rozurazi.OPT", "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n2F\r\n");
    auto form = Start(p);
    QCOMPARE(form->Settings().emax, std::uint16_t{14});
    p.Write("E9XTam", "left alone unless emax changes\r\n");
    QString shown;
    RunOptions(*form, [&](TOptionsForm& d) {
      shown = d.emaxpanel->text();
      QCOMPARE(d.emaxupdown->position(), 14);
    });
    QCOMPARE(shown, QString("14"));
    QVERIFY(!form->Settings().EmaxChanged);
    QCOMPARE(form->Settings().emax, std::uint16_t{14});
    QCOMPARE(p.Read("E9XTam"), std::string("left alone unless emax changes\r\n"));
  }

  void optionsFilterCarriesMarksAndSelection() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    // B01Bel is in the day's text but not in the list, because the default types are "AXE". The
    // list has its own order, E before A before X, whatever the order of the letters in the
    // settings.
    QCOMPARE(Reports(list), (QStringList{"E01Tam", "E02Bel", "E9XTam", "A01Tam", "A02Bel", "X01Tam"}));
    list->item(RowOf(list, "E02Bel"))->setCheckState(Qt::Unchecked);
    Select(*form, "A02Bel");
    // B listed, group A (Tam) cleared.
    RunOptions(*form, [](TOptionsForm& d) {
      d.ReportOptions->item(3)->setCheckState(Qt::Checked);
      SetGroup(d, 'A', false);
    });
    QCOMPARE(form->Settings().SelectedReportTypes.str(), std::string("AXEB"));
    // Group A holds Tam, so the four Tam reports go and the Bel ones stay. B reports come ahead of
    // E in the list.
    QCOMPARE(Reports(list), (QStringList{"B01Bel", "E02Bel", "A02Bel"}));
    QCOMPARE(Checked(list), (QStringList{"B01Bel", "A02Bel"}));  // E02Bel kept unchecked, B01Bel new
    QCOMPARE(list->currentItem()->text(), QString("A02Bel"));

    // The selected report filtered out: the first report is selected and shown.
    RunOptions(*form, [](TOptionsForm& d) {
      SetGroup(d, 'A', true);
      SetGroup(d, 'Y', false);
    });
    // Group Y holds Bel. Clearing it takes away B01Bel, E02Bel and the selected A02Bel, so type B
    // is still chosen here but has no report left to list.
    QCOMPARE(Reports(list), (QStringList{"E01Tam", "E9XTam", "A01Tam", "X01Tam"}));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E01Tam")));
    QVERIFY(errors_.isEmpty());
  }

  // No type, or no group: an empty list and the view kept; with nothing selected the last
  // padding row of the next list ends selected, and the view still stays.
  void optionsEmptyListAndPaddingSelection() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    const std::string shown = form->CurrentReportPath();
    const QString memo = form->MainMemo->toPlainText();
    RunOptions(*form, [](TOptionsForm& d) {
      for (int i = 0; i < 4; ++i) d.ReportOptions->item(i)->setCheckState(Qt::Unchecked);
    });
    QCOMPARE(form->Settings().SelectedReportTypes.str(), std::string());
    // Not even padding rows remain, and so there is no current row that the next filling could
    // carry over.
    QCOMPARE(list->count(), 0);
    QCOMPARE(form->MainMemo->toPlainText(), memo);
    RunOptions(*form, [](TOptionsForm& d) {
      d.ReportOptions->item(0)->setCheckState(Qt::Checked);
      d.ReportOptions->item(2)->setCheckState(Qt::Checked);
    });
    QVERIFY(list->count() > 0);
    QCOMPARE(list->currentRow(), list->count() - 1);
    QVERIFY(list->currentItem()->text().isEmpty());
    // Selecting a padding row loads nothing: both the path and the text are still those from
    // before the list was emptied.
    QCOMPARE(Q(form->CurrentReportPath()), Q(shown));
    QCOMPARE(form->MainMemo->toPlainText(), memo);
    RunOptions(*form, [](TOptionsForm& d) { d.ClearAllTracksClick(); });
    QCOMPARE(form->Settings().SelectedGroups.str(), std::string());
    QCOMPARE(list->count(), 0);
  }

  void optionsEmaxRelimitsAndStopsAtItsLimits() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    // The day's text gives this horse 8 performances. The default emax of 7 has already cut the
    // file to 7 during the start.
    QCOMPARE(PerformanceLines(p.Read("E9XTam")), 7);
    Select(*form, "E9XTam");
    const std::uint16_t opened = form->Settings().emax;
    RunOptions(*form, [&](TOptionsForm& d) {
      // Four clicks down from 7 give 3.
      ClickUpDown(d.emaxupdown, false, 4);
      QCOMPARE(d.emaxpanel->text(), QString("3"));
      QCOMPARE(form->Settings().emax, opened);  // the dialog's own until OK
    });
    QCOMPARE(form->Settings().emax, std::uint16_t{3});
    QVERIFY(form->Settings().EmaxChanged);
    QCOMPARE(PerformanceLines(p.Read("E9XTam")), 3);
    // The report is selected, so the view must be loaded again after the file is cut. Checking the
    // file alone would miss a stale view.
    QCOMPARE(PerformanceLines(form->MainMemo->toPlainText().toStdString()), 3);
    RunOptions(*form, [](TOptionsForm& d) {
      // Starting from the 3 applied above, 20 clicks would give 23, and the control stops at 14.
      // The 20 clicks down from there stop at 1, so there is no wrapping round at either end.
      ClickUpDown(d.emaxupdown, true, 20);
      QCOMPARE(d.emaxupdown->position(), 14);
      QCOMPARE(d.emaxpanel->text(), QString("14"));
      ClickUpDown(d.emaxupdown, false, 20);
      QCOMPARE(d.emaxupdown->position(), 1);
      QCOMPARE(d.emaxpanel->text(), QString("1"));
    });
    QCOMPARE(PerformanceLines(p.Read("E9XTam")), 1);
  }

  // Closed without OK: emax goes back to the value it opened with; nothing else changes.
  void optionsClosedWithoutOk() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    Select(*form, "A01Tam");
    const QStringList marks = Checked(list);
    RunOptions(
        *form,
        [](TOptionsForm& d) {
          ClickUpDown(d.emaxupdown, false, 2);
          d.ReportOptions->item(3)->setCheckState(Qt::Checked);
          d.ClearAllTracksClick();
        },
        false);
    // The dialog stood at 5 when it closed, two clicks below 7. The ticked B and the cleared
    // tracks are dropped in the same way, as the next lines check.
    QCOMPARE(form->Settings().emax, std::uint16_t{7});
    QCOMPARE(form->Settings().SelectedReportTypes.str(), std::string("AXE"));
    QCOMPARE(Reports(list), (QStringList{"E01Tam", "E02Bel", "E9XTam", "A01Tam", "A02Bel", "X01Tam"}));
    QCOMPARE(Checked(list), marks);
    QCOMPARE(PerformanceLines(p.Read("E9XTam")), 7);
  }

  // --- archives ------------------------------------------------------------------------

  void archiveSaveAsksAgainInSilence() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    list->item(RowOf(list, "E01Tam"))->setCheckState(Qt::Unchecked);
    QString caption, prompt, shown, shownAgain;
    // "MAY 21" is refused for its blank and "A/B" for its slash. Each refusal opens the box again,
    // which is why three steps are needed for one Save. The box comes back empty and without an
    // error text.
    ModalScript script({Answer("MAY 21", nullptr, &caption, &prompt, &shown), Answer("A/B"),
                        Answer("MAY21.TXT", nullptr, nullptr, nullptr, &shownAgain)});
    form->FileMenuSave->trigger();
    QCOMPARE(script.done(), std::size_t{3});
    QCOMPARE(caption, QString("Save File"));
    QCOMPARE(prompt, QString("Save Rozurazi.TXT as: "));
    QCOMPARE(shown, QString());
    QCOMPARE(shownAgain, QString());
    QVERIFY(errors_.isEmpty());
    // The checked reports in list order, E as limited.
    QCOMPARE(p.Read("Archive/MAY21.TXT"), p.Read("E02Bel") + p.Read("E9XTam") + p.Read("A01Tam") + p.Read("A02Bel"));
    QVERIFY(!p.Exists("Archive/MAY 21"));

    // Cancel, or an empty answer, does nothing.
    ModalScript cancel({Cancel(), Answer("")});
    // Two actions and two steps: unlike a refused name, an empty answer ends the Save instead of
    // asking again.
    form->FileMenuSave->trigger();
    form->FileMenuSave->trigger();
    QCOMPARE(cancel.done(), std::size_t{2});
    QCOMPARE(std::distance(std::filesystem::directory_iterator(p.Path("Archive")), {}), 1);

    // A name taken asks first: No asks for a name again, Yes replaces the archive.
    const std::string kept = p.Read("Archive/MAY21.TXT");
    // One report fewer than in the archive on disk, so that a replaced archive can be told from
    // one left as it was.
    list->item(RowOf(list, "E02Bel"))->setCheckState(Qt::Unchecked);
    QStringList asked;
    AnswerQuestions({false, true}, asked);
    // The first of the two answers is used here: No, which brings the name box back, and the empty
    // name then ends the Save. The second, Yes, waits for the `replace` script below.
    ModalScript again({Answer("MAY21.TXT"), Answer("")});
    form->FileMenuSave->trigger();
    QCOMPARE(again.done(), std::size_t{2});
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains("\"MAY21.TXT\" exists already"), qPrintable(asked[0]));
    QCOMPARE(p.Read("Archive/MAY21.TXT"), kept);
    ModalScript replace({Answer("MAY21.TXT")});
    form->FileMenuSave->trigger();
    SetQuestionPresenter({});
    QCOMPARE(asked.size(), 2);
    QCOMPARE(p.Read("Archive/MAY21.TXT"), p.Read("E9XTam") + p.Read("A01Tam") + p.Read("A02Bel"));
    QVERIFY(errors_.isEmpty());
  }

  void archiveSaveThenLoad() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    list->item(RowOf(list, "E01Tam"))->setCheckState(Qt::Unchecked);
    list->item(RowOf(list, "X01Tam"))->setCheckState(Qt::Checked);
    // `remove` takes away a directory only when it is empty and throws otherwise, so this must
    // come before the first Save. The Save then has to make the directory itself.
    std::filesystem::remove(p.Path("Archive"));  // made on the first Save
    ModalScript save({Answer("MAY21.TXT")});
    form->FileMenuSave->trigger();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    p.Write("Archive/OTHER", Report("A09Sar", 1));
    p.Write("Archive/bad name", "");

    Select(*form, "A02Bel");
    QStringList offers;
    QString caption, prompt, shown;
    ModalScript load({Answer("MAY21.TXT", &offers, &caption, &prompt, &shown)});
    form->FileMenuLoad->trigger();
    QCOMPARE(load.done(), std::size_t{1});
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(caption, QString("Load File"));
    QCOMPARE(prompt, QString("Load Rozurazi.TXT from: "));
    // "bad name" is in the directory as well but is not offered: it has a blank, which Save would
    // not accept either.
    QCOMPARE(offers, (QStringList{"MAY21.TXT", "OTHER"}));
    QCOMPARE(shown, QString());
    QCOMPARE(Reports(list), (QStringList{"E02Bel", "E9XTam", "A01Tam", "A02Bel", "X01Tam"}));
    // An archive holds the reports but not their marks. X01Tam was checked when it was saved, and
    // comes back unchecked like any X report.
    QCOMPARE(Checked(list), (QStringList{"E02Bel", "E9XTam", "A01Tam", "A02Bel"}));  // the default marks
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("E02Bel")));
    // E01Tam was unchecked at the Save and so is not in the archive. Loading must also delete its
    // file, left from the day before the Load.
    QVERIFY(!p.Exists("E01Tam"));
    QCOMPARE(p.Read("Rozurazi.TXT"), p.Read("Archive/MAY21.TXT"));
    QVERIFY(form->Settings().EmaxChanged);

    // A name that no archive has: nothing happens.
    ModalScript none({Answer("NOSUCH")});
    form->FileMenuLoad->trigger();
    QCOMPARE(Reports(list), (QStringList{"E02Bel", "E9XTam", "A01Tam", "A02Bel", "X01Tam"}));
    QVERIFY(errors_.isEmpty());
  }

  // A Load that fails part way: the error shows once and the day's list is back with the
  // user's marks, every listed report with its file.
  void archiveLoadFailureKeepsTheDay() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    QListWidget* list = form->ReportListBox;
    list->item(RowOf(list, "A01Tam"))->setCheckState(Qt::Unchecked);
    Select(*form, "A02Bel");
    const QStringList marks = Checked(list);
    // Two reports, with the fault set on the second. This way the test also covers the first one,
    // which must not stay behind as a file or in the day's text.
    p.Write("Archive/BAD", Report("A03Sar", 1) + Report("A1XSar", 1));
    {
      FailingFiles faults;
      faults.FailWriteAfter("A1XSar", 3);
      ModalScript load({Answer("BAD")});
      form->FileMenuLoad->trigger();
    }
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("A1XSar"), qPrintable(errors_[0]));
    QCOMPARE(Reports(list), (QStringList{"E01Tam", "E02Bel", "E9XTam", "A01Tam", "A02Bel", "X01Tam"}));
    QCOMPARE(Checked(list), marks);
    QCOMPARE(list->currentItem()->text(), QString("A02Bel"));
    for (const QString& key : Reports(list)) QVERIFY2(p.Exists(key.toStdString()), qPrintable(key));
    QVERIFY(!p.Exists("A03Sar"));
    QVERIFY(p.Read("Rozurazi.TXT").find("A03Sar") == std::string::npos);
  }

  // --- a day's data file from outside the work folder ----------------------------------

  // The day in the window, with a report edited in this run, and a day's file to open.
 private:
  struct OpenFixture {
    Profile p;
    rozurazi::TempDir downloads;
    std::string bytes = DataFile(Report("A05Sar", 2) + Report("A16Sar", 1), 19381);  // Mon 21-Dec-2026
    std::string chosen = downloads.Write("Rozurazi (1).DAT", bytes);
    std::string edited = Report("A01Tam", 4) + " an edit of this run\r\n";
  };

  std::unique_ptr<TMainForm> StartForOpen(OpenFixture& f) {
    f.p.Write("Rozurazi.TXT", Day());
    auto form = Start(f.p);
    f.p.Write("A01Tam", f.edited);
    return form;
  }

  // The new day in the window and in the work folder; the day that went merged back first,
  // then kept, with its edit, before the decode replaced its text.
  void VerifyOpened(TMainForm& form, const OpenFixture& f) {
    QCOMPARE(Reports(form.ReportListBox), (QStringList{"A05Sar", "A16Sar"}));
    QCOMPARE(form.RaceDate->text(), QString("Mon 21-Dec-2026"));
    QCOMPARE(Q(form.CurrentReportPath()), Q(f.p.Path("A05Sar")));
    QVERIFY(form.MainMemo->toPlainText().contains("A05Sar line 2"));
    QVERIFY(f.p.Read("Data/Rozurazi.DAT") == f.bytes);
    for (const char* gone : {"A01Tam", "E9XTam", "B01Bel"}) QVERIFY2(!f.p.Exists(gone), gone);
    QVERIFY(f.p.Read("Archive/Kept0001").find(f.edited) != std::string::npos);
    QVERIFY2(errors_.size() == 1, qPrintable(errors_.join(" | ")));  // the note that the changed day was kept
    QVERIFY2(errors_[0].contains("Kept0001"), qPrintable(errors_[0]));
  }

 private slots:
  // Ctrl+O opens the file box of the Archive menu's "Open Day File..."; the file chosen there
  // replaces the day.
  void openDayFileFromTheArchiveMenu() {
    OpenFixture f;
    auto form = StartForOpen(f);
    QCOMPARE(form->FileMenuOpen->text(), QString("&Open Day File..."));
    QCOMPARE(form->FileMenu->actions().front(), form->FileMenuOpen);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString title;
    ModalScript script({[&](QWidget* w) {
      auto* box = qobject_cast<QFileDialog*>(w);
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      box->selectFile(Q(f.chosen));
      static_cast<QDialog*>(box)->accept();  // the Open button
    }});
    QTest::keyClick(form->ReportListBox, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(script.done(), std::size_t{1});
    QCOMPARE(title, QString("Open Day File"));
    VerifyOpened(*form, f);

    // The box closed without a file: nothing changes.
    ModalScript cancel({Cancel()});
    form->FileMenuOpen->trigger();
    QCOMPARE(cancel.done(), std::size_t{1});
    QCOMPARE(Reports(form->ReportListBox), (QStringList{"A05Sar", "A16Sar"}));
  }

  // A file that is no day's data file, or one that cannot be read, is refused with the
  // reason before anything changes: the list, the viewer, the report files, the date and the
  // day's file stay as they were.
  void openRefusesAFileThatIsNoDayFile() {
    struct Case {
      const char* name;
      std::string bytes;  // empty: no file at all
      QString says;
    };
    const std::vector<Case> cases = {
        {"a note", "Dear subscriber,\r\nyour day follows.\r\n", "This file is not a day's data file from the service"},
        {"random bytes", std::string(9, '\x7F') + std::string(30 * 4096, '\x55'),
         "This file is not a day's data file from the service"},
        {"missing", "", "Cannot open file"},
    };
    for (const Case& c : cases) {
      OpenFixture f;
      f.p.Write("Data/Rozurazi.DAT", DataFile(Day(), 19380));
      auto form = StartForOpen(f);
      errors_.clear();
      const QString date = form->RaceDate->text();
      const QStringList listed = Reports(form->ReportListBox);
      Select(*form, "A02Bel");
      const QString shown = form->MainMemo->toPlainText();
      const std::string path = f.downloads.Path("chosen.dat");
      if (!c.bytes.empty()) f.downloads.Write("chosen.dat", c.bytes);
      form->OpenDayFileAt(Q(path));
      QCOMPARE(errors_.size(), 1);
      // The file is named by its full path, with "/" between its parts on every system.
      QVERIFY2(errors_[0].contains(c.says) && errors_[0].contains(QDir::toNativeSeparators(Q(path))),
               qPrintable(errors_[0]));
      QCOMPARE(form->RaceDate->text(), date);
      QCOMPARE(Reports(form->ReportListBox), listed);
      QCOMPARE(form->MainMemo->toPlainText(), shown);
      QCOMPARE(f.p.Read("A01Tam"), f.edited);
      for (const QString& key : listed) QVERIFY2(f.p.Exists(key.toStdString()), c.name);
      QVERIFY(f.p.Read("Data/Rozurazi.DAT") == DataFile(Day(), 19380));
    }
  }

  // A file dropped on the window opens as from the menu; a drag of several files or of no
  // local file is not taken.
  void aDroppedFileOpens() {
    OpenFixture f;
    auto form = StartForOpen(f);
    auto drag = [&](const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      const QPoint at = form->MainMemo->mapTo(form.get(), form->MainMemo->rect().center());
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(form.get(), &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(form.get(), &drop);
      return drop.isAccepted();
    };
    const QUrl file = QUrl::fromLocalFile(Q(f.chosen));
    QVERIFY(!drag({file, QUrl::fromLocalFile(Q(f.downloads.Path("other.DAT")))}));
    QVERIFY(!drag({QUrl("https://example.invalid/Rozurazi.DAT")}));
    QCOMPARE(Reports(form->ReportListBox).size(), 6);
    QVERIFY(drag({file}));
    QTRY_COMPARE(Reports(form->ReportListBox), (QStringList{"A05Sar", "A16Sar"}));
    VerifyOpened(*form, f);
    // The viewer passes a drop on to the window instead of taking it as text.
    QVERIFY(form->acceptDrops());
    QVERIFY(!form->MainMemo->viewport()->acceptDrops());
  }

  // --- the scratch editor --------------------------------------------------------------

  void editorLayout() {
    TEditForm e;
    QCOMPARE(e.windowTitle(), QString("Edit"));
    QCOMPARE(e.EditMemo->geometry(), QRect(118, 0, 660, 420));
    QCOMPARE(e.EditOK->geometry(), QRect(0, 360, 108, 54));
    QCOMPARE(e.EditOK->text(), QString("OK"));
    // The memo sets the size: 118 + 660 = 778 across and 420 down.
    QCOMPARE(e.size(), QSize(778, 420));
    QVERIFY(!e.EditMemo->isReadOnly());
    QCOMPARE(e.EditMemo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }

  // Every byte but the line ends passes through the editor unchanged.
  void editorKeepsEveryByte() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    std::string bytes = "\x0C@A01Tam every byte\r\n";
    // Covers 254 values, zero and the other control characters included. CR and LF are left out
    // because the editor works in lines and writes the line ends itself.
    for (int b = 0; b < 256; ++b) {
      if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    bytes += "\r\n\r\n  trailing blanks and an empty line before  \r\n";
    p.Write("A01Tam", bytes);
    Select(*form, "A01Tam");
    QString inEditor;
    ModalScript script({[&](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      QVERIFY(editor != nullptr);
      inEditor = editor->EditMemo->toPlainText();
      QTest::mouseClick(editor->EditOK, Qt::LeftButton);
    }});
    form->MenuEdit->trigger();
    QCOMPARE(script.done(), std::size_t{1});
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    // U+2554 is what code page 437 shows for byte C9, one of those added by the loop. It would be
    // missing if the bytes were read as Latin-1.
    QVERIFY(inEditor.contains(QChar(0x2554)));  // box drawing shown as itself
    QCOMPARE(p.Read("A01Tam"), bytes);
    QCOMPARE(Q(form->CurrentReportPath()), Q(p.Path("A01Tam")));
    // The main view is loaded again after the editor closes and must lead back to the same bytes
    // as the file.
    QCOMPARE(EditorBytes(*form->MainMemo), bytes);
    QCOMPARE(form->focusWidget(), form->ReportListBox);
  }

  void editorScratchesAHorse() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    auto odds = [](const std::string& name, const std::string& a, char mark = ' ') {
      return blocks::OddsLine(name, a, " 1.0", mark);
    };
    const std::string report = "\x0C@A02Bel odds\r\n" + blocks::OddsHeader() + "\r\n" + odds("Alpha", " 1.0") + "\r\n" +
                               odds("Beta", " 2.0") + "\r\n" + odds("Gamma", " 3.0") + "\r\n" + "closing\r\n";
    p.Write("A02Bel", report);
    Select(*form, "A02Bel");
    ModalScript script({[&](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      // The user marks Gamma scratched: "!" in its second column.
      QTextCursor cursor = editor->EditMemo->document()->find("Gamma");
      // `find` leaves "Gamma" selected. The cursor goes to the start of its line, one to the
      // right, and then selects a single character, so that "!" replaces the blank there.
      // Inserting it without the selection would push the odds out of their columns.
      cursor.movePosition(QTextCursor::StartOfBlock);
      cursor.movePosition(QTextCursor::Right);
      cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
      cursor.insertText("!");
      QTest::mouseClick(editor->EditOK, Qt::LeftButton);
    }});
    form->MenuEdit->trigger();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    // Odds of n to 1 stand for a chance of 1 / (n + 1): Alpha 1/2 and Beta 1/3, together 5/6 once
    // Gamma is gone. Scaled to add up to 1 they become .6 and .4, which are odds of .67, shown as
    // .7, and 1.5.
    const std::string expected = "\x0C@A02Bel odds\r\n" + blocks::OddsHeader() + "\r\n" + odds("Alpha", "  .7") +
                                 "\r\n" + odds("Beta", " 1.5") + "\r\n" + "closing\r\n";
    QCOMPARE(p.Read("A02Bel"), expected);
    QCOMPARE(form->MainMemo->toPlainText(), Cp437ToText(expected));
    QVERIFY(errors_.isEmpty());

    // Odds it cannot rescale: the marked horse still goes, the others stand, and it says so.
    const std::string header = blocks::OddsHeader();
    // Beta carries its "!" in the file already, so OK alone must act on it. Alpha's -1.0 gives a
    // chance of 1 / (-1 + 1), which has no value, so the race cannot be rescaled.
    const std::string bad = "\x0C@A02Bel odds\r\nRace 7\r\n" + header + "\r\n" + odds("Alpha", "-1.0") + "\r\n" +
                            odds("Beta", " 2.0", '!') + "\r\n" + odds("Gamma", " 3.0") + "\r\n" + "closing\r\n";
    // The report stays selected and the view still shows the earlier text. The editor takes its
    // text from the file when it opens, so no new selection is needed.
    p.Write("A02Bel", bad);
    ModalScript ok({[](QWidget* w) { QTest::mouseClick(qobject_cast<TEditForm*>(w)->EditOK, Qt::LeftButton); }});
    form->MenuEdit->trigger();
    QCOMPARE(p.Read("A02Bel"), "\x0C@A02Bel odds\r\nRace 7\r\n" + blocks::OddsHeader() + "\r\n" +
                                   odds("Alpha", "-1.0") + "\r\n" + odds("Gamma", " 3.0") + "\r\n" + "closing\r\n");
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].contains("Race 7") && errors_[0].contains("not rescaled") && errors_[0].contains("-1"),
             qPrintable(errors_[0]));
  }

  // An E report is edited in full, in its twin, which the close merges back; its limited copy
  // is made again from the edit, so the change shows and lasts past the close.
  void editorChangesAnEReportInFull() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    const int emax = form->Settings().emax;
    QVERIFY(emax < 8);
    Select(*form, "E9XTam");
    QString inEditor;
    ModalScript script({[&](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      inEditor = editor->EditMemo->toPlainText();
      QTextCursor cursor = editor->EditMemo->document()->find("Horse heading");
      cursor.insertText("Edited heading");
      QTest::mouseClick(editor->EditOK, Qt::LeftButton);
    }});
    form->MenuEdit->trigger();
    QCOMPARE(script.done(), std::size_t{1});
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join("; ")));
    QCOMPARE(PerformanceLines(inEditor.toStdString()), 8);  // the whole report
    QVERIFY(p.Read("E9~Tam").find("Edited heading") != std::string::npos);
    QCOMPARE(PerformanceLines(p.Read("E9~Tam")), 8);
    QVERIFY(p.Read("E9XTam").find("Edited heading") != std::string::npos);
    QCOMPARE(PerformanceLines(p.Read("E9XTam")), emax);
    QVERIFY(form->MainMemo->toPlainText().contains("Edited heading"));
    QVERIFY(form->close());
    const std::string day = p.Read("Rozurazi.TXT");
    QVERIFY(day.find("Edited heading") != std::string::npos);
    QCOMPARE(PerformanceLines(day.substr(0, day.find("\x0C", 1))), 8);
  }

  // A restart after a scratch, the data file the same: the start asks first. No, the box's
  // default, goes on with the scratched day; Yes decodes the file again, the scratched day
  // kept as an archive first.
  void restartAfterAScratchAsksBeforeDecodingItAway() {
    for (bool decodeAgain : {false, true}) {
      Profile p;
      p.Write("Data/Rozurazi.DAT", DataFile(Day(), 15338));
      {
        auto form = Start(p);
        Select(*form, "A01Tam");
        ModalScript script({[&](QWidget* w) {
          auto* editor = qobject_cast<TEditForm*>(w);
          editor->EditMemo->moveCursor(QTextCursor::End);
          editor->EditMemo->insertPlainText("scratched by hand\n");
          QTest::mouseClick(editor->EditOK, Qt::LeftButton);
        }});
        form->MenuEdit->trigger();
        QCOMPARE(script.done(), std::size_t{1});
        QVERIFY(form->close());
      }
      QStringList asked;
      AnswerQuestions({decodeAgain}, asked);
      auto form = Start(p);
      SetQuestionPresenter({});
      QCOMPARE(asked.size(), 1);
      QVERIFY2(asked[0].contains("Decode the data file again?"), qPrintable(asked[0]));
      QCOMPARE(form->RaceDate->text(), QString("Thu 26-Nov-2015"));
      Select(*form, "A01Tam");
      QCOMPARE(p.Read("A01Tam").find("scratched by hand") != std::string::npos, !decodeAgain);
      QCOMPARE(p.Exists("Archive/Kept0001"), decodeAgain);
      if (decodeAgain) QVERIFY(p.Read("Archive/Kept0001").find("scratched by hand") != std::string::npos);
      QVERIFY(form->close());
    }
  }

  // The close box writes nothing; an empty list or a padding row opens no editor.
  void editorClosedOrNothingToEdit() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    Select(*form, "A01Tam");
    const std::string before = p.Read("A01Tam");
    ModalScript closeBox({[](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      // Text set by the program does not count as the user's edit, so `reject` closes the editor
      // here without a question.
      editor->EditMemo->setPlainText("all gone");
      editor->reject();
    }});
    form->MenuEdit->trigger();
    QCOMPARE(closeBox.done(), std::size_t{1});
    QCOMPARE(p.Read("A01Tam"), before);

    // After the user's own edits the close box asks first: No goes on editing, Yes closes.
    QStringList asked;
    AnswerQuestions({false, true}, asked);
    bool stayedOpen = false;
    ModalScript typed({[&](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      QTest::keyClicks(editor->EditMemo, "typed ");
      // The first `close()` is answered No and must leave the editor visible; the second is
      // answered Yes. Visibility is noted between the two, because afterwards the editor is closed
      // in either case.
      editor->close();
      stayedOpen = editor->isVisible();
      editor->close();
    }});
    form->MenuEdit->trigger();
    SetQuestionPresenter({});
    QCOMPARE(typed.done(), std::size_t{1});
    QCOMPARE(asked.size(), 2);
    QVERIFY2(asked[0].contains("throw away the changes"), qPrintable(asked[0]));
    QVERIFY(stayedOpen);
    QCOMPARE(p.Read("A01Tam"), before);

    // A script without steps, the only kind that closes and counts windows. It stays alive through
    // both of the actions below.
    ModalScript none({});
    int padding = RowOf(form->ReportListBox, QString());
    QVERIFY(padding >= 0);
    form->ReportListBox->setCurrentRow(padding);
    form->MenuEdit->trigger();
    // This profile has no day's text, so the second form starts with an empty list. The first form
    // covers the padding row.
    Profile empty;
    auto bare = Start(empty);
    bare->MenuEdit->trigger();
    // A dialog would have been opened and answered inside trigger(): none is open, none was.
    QApplication::processEvents();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(none.unexpected(), 0);
    QVERIFY(errors_.isEmpty());
  }

  // A typed or pasted character that would end the text (or that the character set lacks)
  // is named and the editor opens again on the same text; the report is written only once
  // every character can be stored.
  void editorNamesWhatItCannotStoreAndKeepsTheText() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    Select(*form, "A01Tam");
    const std::string before = p.Read("A01Tam");
    const QString typed = QString::fromUtf8("line one\nodds \u2192 up\n\u20ac and ") + QChar(0x1A);
    QString reopened;
    ModalScript script({[&](QWidget* w) {
                          auto* editor = qobject_cast<TEditForm*>(w);
                          editor->EditMemo->selectAll();
                          editor->EditMemo->insertPlainText(typed);    // as a paste does
                          // The first step marked this editor as answered. With the mark still on
                          // it, the poll would skip the second opening and the test would wait
                          // there.
                          editor->setProperty("opening", QVariant());  // the same editor opens again
                          editor->accept();
                        },
                        [&](QWidget* w) {
                          auto* editor = qobject_cast<TEditForm*>(w);
                          reopened = editor->EditMemo->toPlainText();
                          editor->EditMemo->setPlainText("line one\nodds up");
                          editor->accept();
                        }});
    form->MenuEdit->trigger();
    QCOMPARE(script.done(), std::size_t{2});
    // The three characters are named in one message, not in one message each.
    QCOMPARE(errors_.size(), 1);
    for (const char* part : {"\u2192\" (line 2, column 6), which would end the report",
                             "\u20ac\" (line 3, column 1), which the report's character set does not hold",
                             "U+001A (line 3, column 7), which would end the report"}) {
      QVERIFY2(errors_[0].contains(QString::fromUtf8(part)), qPrintable(errors_[0]));
    }
    QCOMPARE(reopened, typed);
    const std::string written = p.Read("A01Tam");
    QVERIFY(written != before);
    QCOMPARE(written.find('\x1A'), std::string::npos);
    // `rfind` from position 0 tests the start of the text only. The editor's plain line break has
    // become CR LF in the file.
    QVERIFY(written.rfind("line one\r\nodds up", 0) == 0);
  }

  // A failed write of the edited text leaves the report as it was.
  void editorFailedWriteKeepsTheReport() {
    Profile p;
    p.Write("Rozurazi.TXT", Day());
    auto form = Start(p);
    Select(*form, "A01Tam");
    const std::string before = p.Read("A01Tam");
    FailingFiles faults;
    // The write starts and then fails part way, so a report that was cut short or half replaced
    // would show in the comparison with `before`.
    faults.FailWriteAfter("A01Tam", 10);
    ModalScript script({[](QWidget* w) {
      auto* editor = qobject_cast<TEditForm*>(w);
      editor->EditMemo->setPlainText("a new text for the report");
      editor->accept();
    }});
    form->MenuEdit->trigger();
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(p.Read("A01Tam"), before);
  }

  // The end the system asks for (CloseAtSignal, as a signal reaches it from the dialog's own
  // event loop) while the editor is open on changes, alone or with its "throw away?" question
  // up: nothing more is asked, the text is written to the report as OK writes it (what the
  // report cannot store as "?"), the day merged back and the report files gone.
  void aSignalKeepsTheEditorsText() {
    struct Case {
      bool question;
      QString typed;
      std::string kept;
    };
    const Case cases[] = {
        {false, "a signal's edit ", "a signal's edit "},
        {true, "a signal's edit ", "a signal's edit "},
        {false, QString::fromUtf8("\u20ac a signal's edit \u2192"), "? a signal's edit ?"},
    };
    for (const Case& c : cases) {
      Profile p;
      p.Write("Rozurazi.TXT", Day());
      auto form = Start(p);
      Select(*form, "A01Tam");
      int ended = 0;
      QStringList asked;
      const auto signal = [&] { form->CloseAtSignal([&] { ++ended; }); };
      SetQuestionPresenter([&](const QString& text) {
        asked << text;
        signal();      // the signal comes while the question is up
        return false;  // the process has ended by now; here the editor goes on
      });
      ModalScript script({[&](QWidget* w) {
        auto* editor = qobject_cast<TEditForm*>(w);
        editor->EditMemo->moveCursor(QTextCursor::End);
        editor->EditMemo->insertPlainText(c.typed);
        if (c.question) {
          editor->reject();
        } else {
          signal();
        }
        editor->done(QDialog::Rejected);
      }});
      form->MenuEdit->trigger();
      SetQuestionPresenter({});
      QCOMPARE(script.done(), std::size_t{1});
      QCOMPARE(ended, 1);
      QCOMPARE(asked.size(), c.question ? 1 : 0);
      QVERIFY(errors_.isEmpty());
      const std::string text = p.Read("Rozurazi.TXT");
      const std::size_t at = text.find(c.kept);
      QVERIFY2(at != std::string::npos && text.find(c.kept, at + 1) == std::string::npos, text.c_str());
      for (const std::string& key : SmallDayKeys()) QVERIFY2(!p.Exists(key), key.c_str());
    }
  }
};

// Supplies `main` with the `QApplication` that widgets need and runs the private slots as tests.
// The class is defined in a .cpp file, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(DialogsTest)
#include "app_dialogs_test.moc"
