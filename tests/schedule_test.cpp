/*
 * Checks the printed race schedule from the page plan to the finished sheets. ScheduleLinesPerPage
 * and FilterScheduleLines are tested with tables of cases, PrintSchedule through a
 * RecordingPrinter whose recorded texts and positions are compared sheet by sheet, and
 * PrintDezoSchedule as the step that filters, writes the selection's file, plans and prints.
 * RaceLine supplies the input lines and StepOf repeats the row arithmetic, so expected positions
 * are computed here and not copied from output. Failure cases check that no document is left open
 * and that the day's own schedule file stays unchanged.
 */
#include "print/schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/reports.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/recording_printer.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

using Kind = PrinterCall::Kind;

TEST(ScheduleLinesPerPage, PlansByTheOptimumAndTheMaximum) {
  struct Case {
    unsigned optimum, maximum, n;
    SchedulePlan plan;
  };
  using K = SchedulePageKind;
  // With 32 and 64, 50 lines fit one page and round up to a multiple of 4, giving 52. 65 lines
  // need two pages, whose half, 33, becomes 36. 129 exceeds twice the maximum, so the plan falls
  // back to the optimum on many pages.
  const Case cases[] = {
      // The initial settings.
      {32, 64, 20, {32, K::Single}},
      {32, 64, 50, {52, K::Single}},
      {32, 64, 65, {36, K::Two}},
      {32, 64, 100, {52, K::Two}},
      {32, 64, 128, {64, K::Two}},
      {32, 64, 129, {32, K::Many}},
      // The bounds of each plan.
      {32, 64, 0, {32, K::Single}},
      {32, 64, 32, {32, K::Single}},
      {32, 64, 33, {36, K::Single}},
      {32, 64, 64, {64, K::Single}},
      // Halves below the optimum are raised to it.
      {48, 64, 66, {48, K::Two}},
      // Values brought into 32..64 and down to a multiple of 4 first.
      {10, 100, 20, {32, K::Single}},
      {10, 100, 129, {32, K::Many}},
      {37, 63, 36, {36, K::Single}},
      {37, 63, 37, {40, K::Single}},
      {37, 63, 61, {36, K::Two}},
      {37, 63, 130, {36, K::Many}},
      // An optimum above the maximum is lowered to it.
      {60, 40, 40, {40, K::Single}},
      {60, 40, 50, {40, K::Two}},
      {60, 40, 81, {40, K::Many}},
  };
  for (const Case& c : cases) {
    const SchedulePlan plan = ScheduleLinesPerPage(c.optimum, c.maximum, c.n);
    // The inputs are streamed into the message because the table has no case names.
    EXPECT_EQ(plan.linesPerPage, c.plan.linesPerPage) << c.optimum << " " << c.maximum << " " << c.n;
    EXPECT_EQ(plan.kind, c.plan.kind) << c.optimum << " " << c.maximum << " " << c.n;
  }
}

// A schedule line as the program receives it: 40 characters, the track in 20-22.
std::string RaceLine(int race, const char* track) {
  // Race 1 at "Tam" gives 1:07, race 2 and 6.0f. Since 7 and 60 share no factor, minutes repeat
  // only after 60 races, when the hour has moved on by 10. Every line of a test file is therefore
  // different, and a misplaced one is noticed.
  char buf[64];
  std::snprintf(buf, sizeof buf, "        %2d:%02d - %2d %s  -  %3.1ff %c       ", 1 + race / 6, race * 7 % 60,
                race % 12 + 1, track, 5.0 + race % 5, race % 3 == 0 ? 'T' : ' ');
  return buf;
}

TEST(FilterScheduleLines, KeepsTheLinesOfTheCheckedTracksOnce) {
  // The expected results below are indexes into this list. "tam" and the short line are there to
  // be refused: one differs in case, the other has no track in columns 20-22.
  const std::vector<std::string> lines = {RaceLine(1, "Tam"), RaceLine(2, "GPx"), RaceLine(3, "Lrl"),
                                          RaceLine(4, "Tam"), RaceLine(5, "tam"), "short line Tam",
                                          RaceLine(6, "GPx")};
  struct Case {
    const char* name;
    std::vector<CatalogueRow> rows;
    std::vector<std::size_t> kept;
  };
  // Characters 4-6 of a checked row's key are the track. Lines come out in schedule order, and
  // once each even when two checked reports share a track.
  const Case cases[] = {
      {"nothing checked", {{"A01Tam", false}, {"A02GPx", false}}, {}},
      {"two reports of one track keep each line once", {{"A01Tam", true}, {"E01Tam", true}}, {0, 3}},
      {"an X report counts like any other", {{"X01GPx", true}}, {1, 6}},
      {"case matters", {{"A01TAM", true}}, {}},
      {"a padding row never matches", {{"", true}}, {}},
      {"a key too short for a track code matches nothing", {{"A01Ta", true}}, {}},
      {"only characters 4-6 matter", {{"B99Lrl-extra", true}, {"A01Tam", false}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected;
    for (std::size_t i : c.kept) expected.push_back(lines[i]);
    EXPECT_EQ(FilterScheduleLines(lines, c.rows), expected);
  }
}

// The recorder's portrait page is 5760 x 7560 device units.
constexpr int kWidth = 5760;
// PrintSchedule's positions are checked in these units, so the numbers in StepOf and ExpectPage
// hold for this page size only; other sizes are covered by the resolution test.
constexpr int kHeight = 7560;

struct Expected {
  int step, gap;
};
// A group of four lines is followed by a gap of a quarter step, which adds 1/16 of a step per
// line: hence 1.0625. The rows share 15/16 of the height. For 36 lines, 7087.5 / 38.25 is cut to a
// step of 185, with a gap of 46.
Expected StepOf(int linesPerPage) {
  const int step = static_cast<int>(kHeight * 0.9375 / (linesPerPage * 1.0625));
  return {step, step / 4};
}

class PrintScheduleTest : public ::testing::Test {
 protected:
  // Line i of the file is RaceLine(i, "Tam"), which lets ExpectPage rebuild any line from its
  // index. A count of 0 writes an empty file.
  std::string WriteLines(int count, const std::string& name = "DezoPrint.LST") {
    std::string text;
    for (int i = 0; i < count; ++i) text += RaceLine(i, "Tam") + "\r\n";
    return dir_.Write(name, text);
  }

  // Checks that `sheet` holds the header at `offset` and then lines `first`.. of the file at
  // the rows of a page of `linesPerPage` lines.
  void ExpectPage(const std::vector<DrawnText>& sheet, std::size_t from, int offset, int first, int count,
                  int linesPerPage) {
    // Fatal, so that a sheet with too few texts fails here and is not indexed past its end.
    ASSERT_GE(sheet.size(), from + 1 + static_cast<std::size_t>(count));
    // `from` is the index of the page's header in the sheet. It is not 0 for the right-hand page
    // of a side-by-side sheet.
    EXPECT_EQ(sheet[from], (DrawnText{offset + 525, 75, "Fri 18-Dec-2026"}));
    const Expected e = StepOf(linesPerPage);
    for (int i = 0; i < count; ++i) {
      const int y = 325 + e.gap / 2 + i * e.step + (i / 4) * e.gap;
      EXPECT_EQ(sheet[from + 1 + static_cast<std::size_t>(i)], (DrawnText{offset, y, RaceLine(first + i, "Tam")}))
          << "line " << i;
    }
  }

  TempDir dir_;
  const std::string header_ = "Fri 18-Dec-2026";
};

TEST_F(PrintScheduleTest, TwoPagesPrintOnTwoSheetsOrSideBySide) {
  // 65 lines at 36 per page are 36 and 29, so with a header each the sheets hold 37 and 30 texts.
  const std::string path = WriteLines(65);
  const SchedulePlan plan{36, SchedulePageKind::Two};
  {
    RecordingPrinter printer;
    PrintSchedule(printer, path, header_, plan, false);
    const auto sheets = printer.Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].size(), 37u);
    EXPECT_EQ(sheets[1].size(), 30u);
    ExpectPage(sheets[0], 0, 0, 0, 36, 36);
    ExpectPage(sheets[1], 0, 0, 36, 29, 36);
    EXPECT_EQ(printer.Kinds().back(), Kind::EndDoc);
  }
  {
    RecordingPrinter printer;
    PrintSchedule(printer, path, header_, plan, true);
    const auto sheets = printer.Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].size(), 67u);
    ExpectPage(sheets[0], 0, 0, 0, 36, 36);
    // The second page starts after the 37 texts of the first and is moved right by half the page
    // width, header included.
    ExpectPage(sheets[0], 37, kWidth / 2, 36, 29, 36);
  }
}

TEST_F(PrintScheduleTest, ManyPagesIgnoreTwoUp) {
  // 129 is 4 * 32 + 1, so the fifth sheet carries a single line. The result must be the same with
  // and without two-up.
  const std::string path = WriteLines(129);
  for (bool twoUp : {false, true}) {
    RecordingPrinter printer;
    PrintSchedule(printer, path, header_, {32, SchedulePageKind::Many}, twoUp);
    const auto sheets = printer.Sheets();
    ASSERT_EQ(sheets.size(), 5u);
    for (int page = 0; page < 5; ++page) ExpectPage(sheets[page], 0, 0, page * 32, page < 4 ? 32 : 1, 32);
  }
}

TEST_F(PrintScheduleTest, HeaderIn18AndLinesIn12BoldCourierNew) {
  RecordingPrinter printer;
  PrintSchedule(printer, WriteLines(5), header_, {32, SchedulePageKind::Single}, false);
  std::vector<std::pair<int, Kind>> fonts;  // font size before each drawing
  int size = 0;
  // Follows the calls in order and remembers the font in force, because a text call is judged by
  // the last SetFont before it. The recorder keeps the font size in x.
  for (const PrinterCall& c : printer.calls()) {
    if (c.kind == Kind::SetFont) {
      EXPECT_EQ(c.text, "Courier New");
      EXPECT_TRUE(c.bold);
      size = c.x;
    }
    if (c.kind == Kind::TextOut) fonts.push_back({size, c.kind});
  }
  // One header and five lines.
  ASSERT_EQ(fonts.size(), 6u);
  EXPECT_EQ(fonts[0].first, 18);
  for (std::size_t i = 1; i < fonts.size(); ++i) EXPECT_EQ(fonts[i].first, 12);
}

TEST_F(PrintScheduleTest, PrintsCharacters9To40AfterEightBlanks) {
  const std::string line = RaceLine(1, "Tam");
  // The first line runs past column 40 and is cut there. "short" ends before column 9, so only the
  // eight blanks remain, and "1234567890" keeps its characters 9 and 10.
  dir_.Write("s", "        12:18 -  1 Tam  -  8.0f T       and more beyond 40\r\nshort\r\n1234567890\r\n");
  RecordingPrinter printer;
  PrintSchedule(printer, dir_.Path("s"), header_, {32, SchedulePageKind::Single}, false);
  const auto sheets = printer.Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0].size(), 4u);
  EXPECT_EQ(sheets[0][1].text, "        12:18 -  1 Tam  -  8.0f T       ");
  EXPECT_EQ(sheets[0][2].text, "        ");
  EXPECT_EQ(sheets[0][3].text, "        90");
}

TEST_F(PrintScheduleTest, FailuresLeaveNoBegunDocument) {
  {
    // A file that cannot be read: no document begins.
    RecordingPrinter printer;
    EXPECT_THROW(PrintSchedule(printer, dir_.Path("missing"), header_, {32, SchedulePageKind::Single}, false), IoError);
    dir_.MakeDir("folder");
    EXPECT_THROW(PrintSchedule(printer, dir_.Path("folder"), header_, {32, SchedulePageKind::Single}, false), IoError);
    // Counts the calls of both attempts: the file must be read before the printer is touched at
    // all.
    EXPECT_EQ(printer.call_count(), 0u);
  }
  {
    // The printer stops half way: the document is aborted, never ended.
    RecordingPrinter printer;
    printer.set_fail_on_text_out(10);
    // The first sheet would hold a header and 32 lines, so the failure falls in the middle of a
    // page with the document already begun.
    EXPECT_THROW(PrintSchedule(printer, WriteLines(40), header_, {32, SchedulePageKind::Two}, false), PrinterError);
    EXPECT_EQ(printer.Kinds().back(), Kind::Abort);
    for (Kind k : printer.Kinds()) EXPECT_NE(k, Kind::EndDoc);
    // After the abort the printer must be free for the next document.
    EXPECT_FALSE(printer.in_document());
  }
  {
    // An empty schedule prints nothing, not even a blank sheet.
    RecordingPrinter printer;
    PrintSchedule(printer, WriteLines(0), header_, {32, SchedulePageKind::Single}, false);
    EXPECT_EQ(printer.call_count(), 0u);
  }
}

// The schedule is laid out for 600 units per inch and scaled: on every device and paper its
// header, first line and columns sit where they sit at 600 units per inch, and a report
// print that left the printer in landscape does not turn the schedule's sheet.
TEST_F(PrintScheduleTest, EveryResolutionGetsThePagesOf600UnitsPerInch) {
  struct Paper {
    const char* name;
    double width, height;  // the printable area, inches
  };
  // The printable area is the paper less a quarter inch on each side, hence the 0.5 taken from
  // both A4 measures.
  const Paper papers[] = {
      {"letter", 8.0, 10.5},
      {"legal", 8.0, 13.5},
      {"A4", 210 / 25.4 - 0.5, 297 / 25.4 - 0.5},
  };
  struct Case {
    int lines;
    SchedulePlan plan;
    bool twoUp;
  };
  const Case cases[] = {
      {20, {32, SchedulePageKind::Single}, false},
      {65, {36, SchedulePageKind::Two}, true},
      {100, {52, SchedulePageKind::Two}, false},
  };
  // Rounds to the nearest device unit: the A4 width of about 7.768 inches becomes 4661 units at
  // 600 per inch.
  auto device = [](double inches, int dpi) { return static_cast<int>(inches * dpi + 0.5); };
  for (const Paper& paper : papers) {
    for (const Case& c : cases) {
      const std::string path = WriteLines(c.lines);
      const int w600 = device(paper.width, 600);
      const int h600 = device(paper.height, 600);
      // The recorder takes the portrait size and then the landscape size, which is the same pair
      // swapped.
      RecordingPrinter base({w600, h600}, {h600, w600}, 600);
      PrintSchedule(base, path, header_, c.plan, c.twoUp);
      const auto expected = base.Sheets();
      // Without this, a print with no sheets would make the comparisons below pass without
      // checking anything.
      ASSERT_FALSE(expected.empty());
      for (int dpi : {300, 600, 720, 1200, 2400}) {
        SCOPED_TRACE(std::string(paper.name) + ", " + std::to_string(c.lines) + " lines at " + std::to_string(dpi));
        const int w = device(paper.width, dpi);
        const int h = device(paper.height, dpi);
        RecordingPrinter printer({w, h}, {h, w}, dpi);
        // This is recorded as call 0, so call 1 must be PrintSchedule's own change back to
        // portrait, made before anything else.
        printer.SetOrientation(PageOrientation::Landscape);
        PrintSchedule(printer, path, header_, c.plan, c.twoUp);
        EXPECT_EQ(printer.calls()[1].kind, Kind::SetOrientation);
        EXPECT_EQ(printer.calls()[1].orientation, PageOrientation::Portrait);
        const auto sheets = printer.Sheets();
        ASSERT_EQ(sheets.size(), expected.size());
        for (std::size_t s = 0; s < sheets.size(); ++s) {
          ASSERT_EQ(sheets[s].size(), expected[s].size());
          for (std::size_t i = 0; i < sheets[s].size(); ++i) {
            EXPECT_EQ(sheets[s][i].text, expected[s][i].text);
            // Multiplies first and then cuts: the header's x of 525 becomes 262 at 300 units per
            // inch. PrintSchedule has to round the same way to match.
            EXPECT_EQ(sheets[s][i].x, expected[s][i].x * dpi / 600) << "sheet " << s << " text " << i;
            EXPECT_EQ(sheets[s][i].y, expected[s][i].y * dpi / 600) << "sheet " << s << " text " << i;
          }
        }
        // The 18-point header (a quarter inch high) ends above the first line on every device.
        EXPECT_GE((sheets[0][1].y - sheets[0][0].y) * 4, dpi);
      }
    }
  }
}

TEST(PrintDezoSchedule, PrintsTheCheckedTracksAndLeavesTheDaysScheduleWhole) {
  TempDir dir;
  std::string day;
  // The three tracks take turns, so each has 10 of the 30 lines.
  for (int i = 0; i < 30; ++i) day += RaceLine(i, i % 3 == 0 ? "Tam" : i % 3 == 1 ? "GPx" : "Lrl") + "\r\n";
  dir.Write(std::string(names::kSchedule), day);
  dir.Write(std::string(names::kCombinedText), "\x0c@A01Tam\r\nTampa\r\n\x0c@A02GPx\r\nGulf\r\n");
  ReportStore keys;
  ScheduleLines schedule;
  SplitReports(dir.Folder(), keys, schedule);
  ASSERT_EQ(schedule.Count(), 30u);

  SettingsRecord settings;
  // One track is checked and one is not; the empty key is a checked padding row, which must add
  // nothing.
  const std::vector<CatalogueRow> rows = {{"A01Tam", true}, {"A02GPx", false}, {"", true}};
  RecordingPrinter printer;
  const SchedulePrint result =
      PrintDezoSchedule(dir.Folder(), schedule, rows, "Fri 18-Dec-2026", settings, true, printer);
  ASSERT_EQ(result.lines.size(), 10u);
  EXPECT_EQ(result.plan, (SchedulePlan{32, SchedulePageKind::Single}));
  EXPECT_EQ(result.path, dir.Path(std::string(names::kSchedulePrint)));
  std::string written;
  // The selection's file must hold exactly the returned lines, each ended with CR LF like the
  // day's schedule.
  for (const std::string& line : result.lines) written += line + "\r\n";
  EXPECT_EQ(dir.Read(std::string(names::kSchedulePrint)), written);
  const auto sheets = printer.Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  // The header and the ten lines. Two-up was asked for, but a single-page plan still gives one
  // ordinary page.
  EXPECT_EQ(sheets[0].size(), 11u);

  // A later split (an archive Load) finds the whole day's schedule again.
  EXPECT_EQ(dir.Read(std::string(names::kSchedule)), day);
  MergeReports(dir.Folder(), keys);
  SplitReports(dir.Folder(), keys, schedule);
  // All 30 lines and not the ten selected ones, which shows that the selection went to a file of
  // its own.
  EXPECT_EQ(schedule.Count(), 30u);

  // No checked track in the schedule: the file is written empty and nothing prints.
  RecordingPrinter idle;
  const SchedulePrint none =
      PrintDezoSchedule(dir.Folder(), schedule, {{"A01Sar", true}}, "Fri 18-Dec-2026", settings, false, idle);
  EXPECT_TRUE(none.lines.empty());
  // Empty and not left over: the ten lines of the earlier print must be gone from the file.
  EXPECT_EQ(dir.Read(std::string(names::kSchedulePrint)), "");
  EXPECT_EQ(idle.call_count(), 0u);

  // The selection's file cannot be written: nothing prints, and the day's schedule is intact.
  {
    // The block ends the life of the fault object before the day's schedule is read back below.
    FailingFiles faults;
    faults.FailWriteAfter(std::string(names::kSchedulePrint), 20);
    RecordingPrinter never;
    EXPECT_THROW(PrintDezoSchedule(dir.Folder(), schedule, rows, "Fri 18-Dec-2026", settings, false, never), IoError);
    // The file is written before printing starts, so a failed write leaves the printer without a
    // single call.
    EXPECT_EQ(never.call_count(), 0u);
  }
  EXPECT_EQ(dir.Read(std::string(names::kSchedule)), day);
  MergeReports(dir.Folder(), keys);
}

}  // namespace
}  // namespace rozurazi
