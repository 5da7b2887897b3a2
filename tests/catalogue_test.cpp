#include "data/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/report_blocks.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// The rows' texts, padding rows as "".
std::vector<std::string> Texts(const Catalogue& c) {
  std::vector<std::string> texts;
  for (const CatalogueRow& row : c.Rows) texts.push_back(row.Text);
  return texts;
}

// `n` rows: the given texts first, then padding.
std::vector<std::string> Column(std::vector<std::string> texts, std::size_t n = kCatalogueColumnRows) {
  // Pads with empty strings up to n, so Column({}) is a column of padding only. A longer list
  // would be cut, so callers pass at most n texts.
  texts.resize(n);
  return texts;
}

// The catalogue is one flat run of rows, so expected columns are joined end to end: with 15 rows
// to a column, the second one starts at row 15.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Group selection and group table keep the record's defaults, which let the layout tests' tracks
// through. With EmaxChanged left on, the build would look for the twin of each listed E report and
// throw IoError.
SettingsRecord Listing(const char* types) {
  SettingsRecord s;
  s.SelectedReportTypes = types;
  s.EmaxChanged = false;  // layout tests need no report files
  return s;
}

// The store a split of a text with these keys fills, in `folder`.
ReportStore Keys(const std::vector<std::string>& keys, const std::string& folder = "") {
  // A key's position in the list is its index in the store, the number that catalogue rows and
  // LimitPerformanceLines use to refer to a report.
  return ReportStore::Named(folder, keys);
}

TEST(TrackCode, CharactersFourToSix) {
  struct Case {
    const char* key;
    const char* track;
  };
  // A key too short for three characters gives what is left from the fourth on: "B01Fe" gives
  // "Fe", while "X01" and the empty key give an empty code.
  const std::vector<Case> cases = {{"E01SAx0615", "SAx"}, {"A01Kee", "Kee"}, {"B01Fe", "Fe"}, {"X01", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(TrackCode(c.key), c.track) << c.key;
}

// Which keys are listed at all, for the type and group selections and the group table.
TEST(BuildCatalogue, TypeAndGroupFilters) {
  // Keys are given out of order on purpose, while `listed` holds them sorted. `editTable` is a
  // plain function pointer, so a case can only pass a lambda without captures.
  struct Case {
    const char* name;
    const char* types;
    const char* groups;
    void (*editTable)(SettingsRecord&);
    std::vector<std::string> keys;
    std::vector<std::string> listed;  // non-empty rows in order
  };
  auto none = [](SettingsRecord&) {};
  // In the case "E01x S" the code "x S" spans the end of one table entry and the start of the
  // next, so the match is a plain text search through the row. Emptying index 10 hides Kee, while
  // Mth and Tam, found in earlier rows, stay listed.
  const std::vector<Case> cases = {
      {"X alone lists nothing", "X", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", none, {"A01SAx", "X01SAx"}, {}},
      {"unknown letters and tracks are never listed",
       "ABEXZ",
       "@ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       none,
       {"E01Zzz", "E01", "Z01SAx", "E01SAx", "e01SAx"},
       {"E01SAx"}},
      {"only selected groups", "E", "CK", none, {"E01SAx", "E01GGx", "E01Kee", "E01Tam"}, {"E01Kee", "E01SAx"}},
      {"only selected types", "B", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", none, {"E01SAx", "B01SAx", "A01SAx"}, {"B01SAx"}},
      {"track codes are matched case-sensitively", "E", "C", none, {"E01sax", "E01SAx"}, {"E01SAx"}},
      {"a track code is found anywhere in a row's text", "E", "B", none, {"E01x S", "E01Sac"}, {"E01Sac", "E01x S"}},
      {"group rows after the first empty row are not consulted",
       "E",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       [](SettingsRecord& s) { s.TrackGroupTable[10] = ""; },
       {"E01Kee", "E01Mth", "E01Tam"},
       {"E01Mth", "E01Tam"}},
      {"the 26th row is consulted, the 27th is not",
       "E",
       "Z",
       [](SettingsRecord& s) {
         // Index 25 is the 26th row. A row is a four-character label such as "(Z) " followed by
         // track codes.
         s.TrackGroupTable[25] = "(Z) Zzz                 ";
         // This row carries the same selected letter Z, so only its position past the 26th row can
         // keep E01Yyy out of the list.
         s.TrackGroupTable[26] = "(Z) Yyy                 ";
       },
       {"E01Yyy", "E01Zzz"},
       {"E01Zzz"}},
      {"one matching selected row is enough",
       "E",
       "Z",
       [](SettingsRecord& s) { s.TrackGroupTable[25] = "(Z) Kee                 "; },
       {"E01Kee"},
       {"E01Kee"}},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one case's table edits from reaching the next.
    SettingsRecord s = Listing(c.types);
    s.SelectedGroups = c.groups;
    c.editTable(s);
    const Catalogue cat = BuildCatalogue(s, Keys(c.keys));
    std::vector<std::string> listed;
    for (const CatalogueRow& row : cat.Rows)
      if (!row.Text.empty()) listed.push_back(row.Text);
    EXPECT_EQ(listed, c.listed) << c.name;
    // Unlisted counts only reports that passed the filters but found no room. Keys refused for
    // their type, group or track do not add to it.
    EXPECT_EQ(cat.Unlisted, 0u) << c.name;
  }
}

TEST(BuildCatalogue, BAndEColumnsStartPerTrack) {
  // Sorted byte by byte, unsigned, a prefix first: "E01SAx" < "E01SAx2" < "E01SAxa" < "E01SAx\xB3".
  const Catalogue cat = BuildCatalogue(Listing("BE"), Keys({"E01SAx\xB3", "B03Kee", "E01SAxa", "B01Fer", "B02Kee",
                                                            "E01SAx", "B01Kee", "E01SAx2", "E02Dmr"}));
  // Columns follow the order of the whole keys, not of the track codes: E02Dmr comes after the
  // E01SAx reports because "E02" sorts after "E01", although Dmr sorts before SAx.
  EXPECT_EQ(Texts(cat), Concat({Column({"B01Fer"}), Column({"B01Kee", "B02Kee", "B03Kee"}),
                                Column({"E01SAx", "E01SAx2", "E01SAxa", "E01SAx\xB3"}), Column({"E02Dmr"})}));
}

// The four B reports would fit into one column of 15, but the change from GGx to Kee starts a
// second, which moves the E report to row 30.
TEST(BuildCatalogue, ThreeBOfOneTrackAndOneOfAnotherPutETheThirdColumn) {
  const Catalogue cat = BuildCatalogue(Listing("BE"), Keys({"E01SAx", "B01GGx", "B02GGx", "B03GGx", "B04Kee"}));
  const std::vector<std::string> rows = Texts(cat);
  ASSERT_EQ(rows.size(), 45u);
  EXPECT_EQ(rows, Concat({Column({"B01GGx", "B02GGx", "B03GGx"}), Column({"B04Kee"}), Column({"E01SAx"})}));
}

// Unlike B and E, A reports run on through a column whatever their track. Each A column is
// followed by an X column whose row i holds the main track report for the A report in row i, or
// padding if there is none.
TEST(BuildCatalogue, AColumnsWithTheirMainTrackPartners) {
  // 16 A reports over eight tracks; X reports for some of them, two for Kee (the later wins)
  // and one whose track has no A report.
  std::vector<std::string> keys;
  // In byte order, which is why "SAx" stands before "Sar": capital A sorts before small a.
  const std::vector<std::string> tracks = {"Aqu", "Bel", "Dmr", "GGx", "Kee", "SAx", "Sar", "Tam"};
  // The A20 keys go in before the A10 keys, so the expected order only comes out if the build
  // sorts them.
  for (const std::string& t : tracks) keys.push_back("A2" + std::string("0") + t);
  for (const std::string& t : tracks) keys.push_back("A1" + std::string("0") + t);
  keys.insert(keys.end(), {"X01Kee", "X01Tam", "X02Kee", "X01Del", "X01Aqu"});
  const Catalogue cat = BuildCatalogue(Listing("AX"), Keys(keys));

  std::vector<std::string> aColumn1, xColumn1;
  for (const std::string& t : tracks) aColumn1.push_back("A10" + t);
  // Eight A10 reports and seven A20 reports fill the 15 rows of the first A column. The sixteenth,
  // A20Tam, opens a second pair of columns.
  for (std::size_t i = 0; i < 7; ++i) aColumn1.push_back("A20" + tracks[i]);
  // A partner is repeated for each A report of its track, so X01Tam appears beside both A10Tam and
  // A20Tam. X01Kee gives way to X02Kee, and X01Del is not listed because no A report has that
  // track.
  auto partner = [](const std::string& a) -> std::string {
    // The A keys here are six characters long, so the rest after the third is exactly the track
    // code.
    const std::string t = a.substr(3);
    if (t == "Kee") return "X02Kee";
    if (t == "Tam") return "X01Tam";
    if (t == "Aqu") return "X01Aqu";
    return "";
  };
  for (const std::string& a : aColumn1) xColumn1.push_back(partner(a));
  EXPECT_EQ(Texts(cat), Concat({aColumn1, xColumn1, Column({"A20Tam"}), Column({"X01Tam"})}));
}

TEST(BuildCatalogue, OrderOfTheTypesAndDefaultMarks) {
  // The letters are given in a different order from the expected columns, B, E, A, X, to show that
  // the order of selection does not affect the layout.
  SettingsRecord s = Listing("XBAE");
  const Catalogue cat = BuildCatalogue(s, Keys({"X01Tam", "A01Tam", "E01Tam", "B01Tam"}));
  // Four types with one report each take four columns of 15 rows, 14 of them padding in each
  // column.
  ASSERT_EQ(cat.Rows.size(), 60u);
  EXPECT_EQ(Texts(cat), Concat({Column({"B01Tam"}), Column({"E01Tam"}), Column({"A01Tam"}), Column({"X01Tam"})}));
  for (std::size_t i = 0; i < cat.Rows.size(); ++i) {
    const std::string& t = cat.Rows[i].Text;
    EXPECT_EQ(cat.Rows[i].Checked, !t.empty() && t[0] != 'X') << "row " << i << " " << t;
  }
  // The first row is selected when there is one; -1 stands for no selection in an empty list.
  EXPECT_EQ(cat.Selected, 0);
  EXPECT_EQ(BuildCatalogue(s, Keys({})).Selected, -1);
  EXPECT_TRUE(BuildCatalogue(s, Keys({})).Rows.empty());
}

TEST(ApplyDefaultCheckMarks, ChecksReportsButNotMainTrackOrPadding) {
  // Each row starts with the opposite of the mark it should get, so the function has to set as
  // well as clear. "x01" ends up checked because only a capital X counts as main track.
  std::vector<CatalogueRow> rows = {{"B01Tam", false}, {"", true},        {"X01Tam", true},
                                    {"E01Tam", false}, {"A01Tam", false}, {"x01", false}};
  ApplyDefaultCheckMarks(rows);
  const std::vector<bool> expected = {true, false, false, true, true, true};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Checked, expected[i]) << rows[i].Text;
}

// The list holds 1023 rows; whatever would be laid out beyond is left out and counted.
TEST(BuildCatalogue, RowsBeyondTheListAreLeftOutAndCounted) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::size_t listed;
    std::size_t unlisted;
  };
  std::vector<std::string> oneTrack, everyTrack;
  // Starting at 10000 keeps the numbers equally wide, so byte order and numeric order agree.
  for (int i = 0; i < 1100; ++i) oneTrack.push_back("E01SAx" + std::to_string(10000 + i));
  SettingsRecord s = Listing("ABEX");
  std::vector<std::string> tracks;
  // Collects the tracks from the default table itself, so each one is known to belong to a group.
  for (std::size_t r = 0; r < 25; ++r) {
    const std::string row = s.TrackGroupTable[r].str();
    // Codes start after the four-character label and stand four apart. The size test keeps substr
    // from returning a cut code, and a blank at p marks an unused slot.
    for (std::size_t p = 4; p + 3 <= row.size(); p += 4)
      if (row[p] != ' ') tracks.push_back(row.substr(p, 3));
  }
  // The numbers expected below depend on this count, so a changed table fails here first and not
  // in a puzzling row count.
  ASSERT_EQ(tracks.size(), 62u);
  for (const std::string& t : tracks) everyTrack.insert(everyTrack.end(), {"B01" + t, "E01" + t});
  std::vector<std::string> manyA;
  // Each of the 600 A reports has X01Tam as its partner, so both columns of a pair are full and
  // the layout would need 1200 rows.
  for (int i = 0; i < 600; ++i) manyA.insert(manyA.end(), {"A01Tam" + std::to_string(100 + i), "X01Tam"});
  // With one report per track, each E report stands in the first row of its column. The seventh E
  // column is cut to three rows but still shows its report: 62 + 7 are listed and 62 - 7 = 55 are
  // not. With partners, 1200 - 1023 = 177 are left out, the X rows counting as well.
  const std::vector<Case> cases = {
      {"one track of 1100 E reports", oneTrack, 1023, 77},
      // 62 B columns (930 rows), then 6 full E columns and three rows of a seventh.
      {"every track once as B and as E", everyTrack, 62 + 7, 55},
      // A and X side by side: 34 pairs of columns fill 1020 rows, the 35th A column gets 3 rows.
      {"600 A reports with their partners", manyA, 34 * 30 + 3, 600 * 2 - 34 * 30 - 3},
  };
  for (const Case& c : cases) {
    const Catalogue cat = BuildCatalogue(s, Keys(c.keys));
    EXPECT_EQ(cat.Rows.size(), kCatalogueRowCapacity) << c.name;
    std::size_t listed = 0;
    // Padding takes up capacity but is no report, so only rows with text are counted.
    for (const CatalogueRow& row : cat.Rows) listed += row.Text.empty() ? 0 : 1;
    EXPECT_EQ(listed, c.listed) << c.name;
    EXPECT_EQ(cat.Unlisted, c.unlisted) << c.name;
    EXPECT_EQ(cat.Selected, 0) << c.name;
    EXPECT_NE(ListCapacityWarning(cat).find(std::to_string(c.unlisted) + " selected report"), std::string::npos)
        << c.name;
  }
  // A list that fits gives an empty warning, which is how callers tell that there is nothing to
  // show.
  EXPECT_EQ(ListCapacityWarning(BuildCatalogue(s, Keys({"E01SAx1"}))), "");
}

// What PRINT, the preview and an archive take: the checked rows' files in list order; a
// checked padding row or a key the split does not know has none, but still counts as checked.
TEST(CheckedReportPaths, CheckedRowsInListOrderWithoutPaddingOrUnknownKeys) {
  const ReportStore keys = Keys({"B01Aqu", "E01Aqu", "A01Tam"}, "/w/");
  // The third value is the report's index in the store: A01Tam was named third, so it is 2. The
  // rows stand in another order than the store, so a result in store order would fail.
  const std::vector<CatalogueRow> rows = {
      {"A01Tam", true, 2},
      {"B01Aqu", false, 0},
      {"", true, kNoReport},
      {"E01Aqu", true, 1},
      {"Z99Nowhere", true, kNoReport},
  };
  EXPECT_EQ(CheckedReportPaths(keys, rows), (std::vector<std::string>{"/w/A01Tam", "/w/E01Aqu"}));
  // A checked padding row makes AnyChecked true although CheckedReportPaths returns nothing for
  // it, so an empty path list does not mean that nothing is checked.
  EXPECT_TRUE(AnyChecked({{"", true, kNoReport}}));
  EXPECT_FALSE(AnyChecked({{"A01Tam", false, 0}, {"", false, kNoReport}}));
  EXPECT_TRUE(CheckedReportPaths(keys, {{"", true, kNoReport}}).empty());
}

// The day's warnings in the order they are shown; none for a day that fits.
TEST(DayWarnings, NamingThenCapacityThenTheList) {
  const SettingsRecord s = Listing("ABEX");
  const ReportStore plain = Keys({"E01SAx1"});
  EXPECT_TRUE(DayWarnings(plain, ScheduleLines{}, BuildCatalogue(s, plain)).empty());
  std::vector<std::string> many;
  // 1100 rows of one track exceed the 1023 the list holds, which brings on the third warning. The
  // key NUL added below is of no selected type and so does not change the list.
  for (int i = 0; i < 1100; ++i) many.push_back("E01SAx" + std::to_string(10000 + i));
  many.push_back("NUL");  // a device name: the store names its files itself
  const ReportStore keys = Keys(many);
  ScheduleLines schedule;
  schedule.Dropped = 3;
  const std::vector<std::string> warnings = DayWarnings(keys, schedule, BuildCatalogue(s, keys));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], SplitNamingWarning(keys));
  EXPECT_EQ(warnings[1], SplitCapacityWarning(keys, schedule));
  EXPECT_EQ(warnings[2], ListCapacityWarning(BuildCatalogue(s, keys)));
  // The split's own warnings are the first two; the third needs a catalogue, which does not exist
  // yet right after a split.
  EXPECT_EQ(SplitWarnings(keys, schedule), std::vector<std::string>(warnings.begin(), warnings.begin() + 2));
}

// ------------------------------------------------------------------ the limiter

const std::string& kBlockStart = blocks::kHorseStart;
const std::string& kBlockEnd = blocks::kHorseEnd;

// The start marker stands on both sides of the name, yet such a line opens one block.
std::string Heading(const std::string& horse) { return "  " + kBlockStart + " " + horse + " " + kBlockStart; }
std::string Ending() { return "  " + kBlockEnd; }
using blocks::Performance;

// A line inside a block that is neither marker nor performance: it is not counted, but it is
// dropped once the limit has been reached.
std::string Gap(int n) { return "  \xC3\xC4\xC4 gap " + std::to_string(n); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its line end too, so expected texts must match the files to the final byte.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Runs the limiter from a twin to a report in a folder of its own. The twin must stay untouched,
// since it is the only full copy from which a later, larger limit can be served.
std::string Limit(const std::string& twinText, int limit) {
  TempDir dir;
  dir.Write("twin", twinText);
  LimitPerformanceLinesBetween(dir.Path("twin"), dir.Path("report"), limit);
  EXPECT_EQ(dir.Read("twin"), twinText);
  return dir.Read("report");
}

TEST(LimitPerformanceLines, KeepsTheFirstPerformancesOfEachHorse) {
  std::vector<std::string> horse1 = {Heading("Alpha"), "  sire and dam", Performance(1),
                                     Performance(2),   Gap(1),           Gap(2)};
  for (int i = 3; i <= 8; ++i) horse1.push_back(Performance(i));
  // Index 9 lies between performances 5 and 6, so the note comes after the limit of 3 has been
  // reached.
  horse1.insert(horse1.begin() + 9, "  a note between performances");
  horse1.push_back(Ending());
  const std::vector<std::string> horse2 = {Heading("Beta"), Performance(1), Performance(2), Ending()};
  std::vector<std::string> text = {"race 1 header", Performance(0)};  // outside a block: kept
  text.insert(text.end(), horse1.begin(), horse1.end());
  text.push_back("between horses");
  text.insert(text.end(), horse2.begin(), horse2.end());

  const std::string limited = Limit(Lines(text), 3);
  // Copying stops right after the third performance and resumes at the block's end marker, so the
  // note is dropped with performances 4 to 8. The gap lines stay because only two performances had
  // been counted by then. The count starts again for Beta.
  EXPECT_EQ(limited, Lines({"race 1 header", Performance(0), Heading("Alpha"), "  sire and dam", Performance(1),
                            Performance(2), Gap(1), Gap(2), Performance(3), Ending(), "between horses", Heading("Beta"),
                            Performance(1), Performance(2), Ending()}));
}

TEST(LimitPerformanceLines, LimitIsClampedToOneToFourteen) {
  struct Case {
    int limit;
    int kept;
  };
  // The block has 16 performances, more than the upper bound, so limits 15 and 100 show the clamp
  // at 14. Zero and negative limits still keep one.
  const std::vector<Case> cases = {{-3, 1}, {0, 1}, {1, 1}, {7, 7}, {14, 14}, {15, 14}, {100, 14}};
  std::vector<std::string> block = {Heading("Gamma")};
  for (int i = 1; i <= 16; ++i) block.push_back(Performance(i));
  block.push_back(Ending());
  for (const Case& c : cases) {
    std::vector<std::string> expected = {Heading("Gamma")};
    for (int i = 1; i <= c.kept; ++i) expected.push_back(Performance(i));
    expected.push_back(Ending());
    EXPECT_EQ(Limit(Lines(block), c.limit), Lines(expected)) << "limit " << c.limit;
  }
}

// What counts as a performance line and what ends a block.
TEST(LimitPerformanceLines, LineRules) {
  struct Case {
    const char* name;
    std::vector<std::string> twin;
    std::vector<std::string> report;
  };
  const std::string shortLine = Performance(9, 63);  // the bar at column 42, the line ends before column 64
  std::string oneBar = Performance(8);
  // Index 63 is column 64, where the second bar stands. Blanking it leaves the length unchanged,
  // so only the missing bar disqualifies the line.
  oneBar[63] = ' ';
  const std::string longLine = Performance(7, 200);
  // Limit 1 makes each rule visible: whatever counts as a performance ends the copying at once.
  // Markers are still looked for while lines are dropped, so a new heading is kept and starts a
  // new count. The cut comes before the marker search: 120 blanks leave room for only seven
  // characters of the marker, so no block opens and both performances stay.
  const std::vector<Case> cases = {
      {"a line shorter than 64 is no performance line",
       {Heading("H"), shortLine, Performance(1), Performance(2), Ending()},
       {Heading("H"), shortLine, Performance(1), Ending()}},
      {"one bar is not enough",
       {Heading("H"), oneBar, Performance(1), oneBar, Ending()},
       {Heading("H"), oneBar, Performance(1), Ending()}},
      {"lines are cut to 127 characters",
       {Heading("H"), longLine, Performance(2), Ending()},
       {Heading("H"), longLine.substr(0, 127), Ending()}},
      {"a line with both markers ends the block",
       {Heading("H"), Performance(1), kBlockStart + kBlockEnd, Performance(2), Performance(3)},
       {Heading("H"), Performance(1), kBlockStart + kBlockEnd, Performance(2), Performance(3)}},
      {"a new block start restarts the count",
       {Heading("H"), Performance(1), Performance(2), Heading("I"), Performance(3), Ending()},
       {Heading("H"), Performance(1), Heading("I"), Performance(3), Ending()}},
      {"a block without an end runs to the end of the text",
       {Heading("H"), Performance(1), Performance(2), "tail"},
       {Heading("H"), Performance(1)}},
      {"a marker split by the cut is no marker",
       {std::string(120, ' ') + kBlockStart, Performance(1), Performance(2)},
       {std::string(120, ' ') + kBlockStart.substr(0, 7), Performance(1), Performance(2)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Limit(Lines(c.twin), 1), Lines(c.report)) << c.name;
}

TEST(LimitPerformanceLines, ALargerLimitBringsLinesBack) {
  TempDir dir;
  std::vector<std::string> block = {Heading("Delta")};
  for (int i = 1; i <= 9; ++i) block.push_back(Performance(i));
  block.push_back(Ending());
  dir.Write("E01Kee", Lines(block));
  // The twin's name is the report's name with its third character replaced by "~".
  dir.Write("E0~Kee", Lines(block));
  const ReportStore keys = Keys({"E01Kee"}, dir.Folder());
  LimitPerformanceLines(keys, 0, 2);
  EXPECT_EQ(dir.Read("E01Kee"), Lines({Heading("Delta"), Performance(1), Performance(2), Ending()}));
  // The report now holds only two performances, so the other seven can only come from the twin.
  LimitPerformanceLines(keys, 0, 9);
  EXPECT_EQ(dir.Read("E01Kee"), Lines(block));
}

// The scratch editor works on what the close merges back: an A report's own file, an E
// report's full twin (its listed copy made again, limited, from the edit); nothing for a
// padding row or a key the split does not know.
TEST(RowEditTarget, TheFileTheCloseMergesBackAndTheLimitedCopyMadeAgain) {
  TempDir dir;
  std::vector<std::string> block = {Heading("Echo")};
  for (int i = 1; i <= 5; ++i) block.push_back(Performance(i));
  block.push_back(Ending());
  dir.Write("A01Tam", "tampa\r\n");
  dir.Write("E01Kee", Lines(block));
  dir.Write("E0~Kee", Lines(block));
  const ReportStore keys = Keys({"A01Tam", "E01Kee"}, dir.Folder());
  struct Case {
    CatalogueRow row;
    std::string path;
    bool limited;
  };
  for (const Case& c : {Case{{"A01Tam", true, 0}, dir.Path("A01Tam"), false},
                        Case{{"E01Kee", true, kNoReport}, dir.Path("E0~Kee"), true},
                        Case{{"", true, kNoReport}, "", false}, Case{{"Z99Nowhere", true, kNoReport}, "", false}}) {
    const RowEdit edit = RowEditTarget(keys, c.row);
    EXPECT_EQ(edit.path, c.path) << c.row.Text;
    EXPECT_EQ(edit.limited, c.limited) << c.row.Text;
  }
  std::vector<std::string> edited = block;
  edited.insert(edited.begin() + 1, "  an edit of the full report");
  EXPECT_TRUE(SaveRowEdit(keys, RowEditTarget(keys, {"E01Kee", true, 1}), Lines(edited), 2).empty());
  EXPECT_EQ(dir.Read("E0~Kee"), Lines(edited));
  EXPECT_EQ(dir.Read("E01Kee"),
            Lines({Heading("Echo"), "  an edit of the full report", Performance(1), Performance(2), Ending()}));
}

TEST(LimitPerformanceLines, MissingTwinOrUnknownReportIsAnError) {
  TempDir dir;
  dir.Write("E01Kee", "report\r\n");
  const ReportStore keys = Keys({"E01Kee"}, dir.Folder());
  EXPECT_THROW(LimitPerformanceLines(keys, 0, 3), IoError);
  EXPECT_EQ(dir.Read("E01Kee"), "report\r\n");  // the report is not truncated first
  // The store has one report, index 0, so index 1 is refused with out_of_range and not as a file
  // error.
  EXPECT_THROW(LimitPerformanceLines(keys, 1, 3), std::out_of_range);
}

// Reports whose files the store names (a second key with the same twin, a key that is a
// path) are limited from their own twin into their own report file, nowhere else.
TEST(LimitPerformanceLines, ReachesEachReportThroughTheStore) {
  TempDir parent;
  parent.MakeDir("work");
  const std::string folder = parent.Path("work/");
  // The first two keys differ only in their third character, the one a twin name replaces, so both
  // would get the twin "EP~Aqu1128" if the store did not choose other names.
  const ReportStore keys = Keys({"EPFAqu1128", "EPGAqu1128", "../E01Kee"}, folder);
  std::vector<std::string> block = {Heading("Delta")};
  for (int i = 1; i <= 5; ++i) block.push_back(Performance(i));
  block.push_back(Ending());
  const std::string full = Lines(block);
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    // The numbered line after the block is outside any horse and so survives the limit, showing
    // which twin a report was made from.
    TempDir::WriteFile(keys.TwinPathAt(i), full + "twin " + std::to_string(i) + "\r\n");
  }
  // Limits all reports before any is read back, so that one overwriting another's file would show
  // up below.
  for (std::size_t i = 0; i < keys.Count(); ++i) LimitPerformanceLines(keys, i, 1);
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    EXPECT_EQ(TempDir::ReadFile(keys.ReportPathAt(i)),
              Lines({Heading("Delta"), Performance(1), Ending(), "twin " + std::to_string(i)}))
        << keys.Keys[i];
  }
  // "../E01Kee" taken literally from the work folder would land here in the parent folder.
  EXPECT_FALSE(parent.Exists("E01Kee"));
  EXPECT_FALSE(parent.Exists("E0~Kee"));
}

// The build limits the listed E reports, and only those, when the limit changed.
TEST(BuildCatalogue, LimitsListedEReportsWhenTheLimitChanged) {
  std::vector<std::string> block = {Heading("Echo")};
  for (int i = 1; i <= 9; ++i) block.push_back(Performance(i));
  block.push_back(Ending());
  const std::string full = Lines(block);
  const std::string limited = Lines({Heading("Echo"), Performance(1), Performance(2), Ending()});
  struct Case {
    const char* name;
    bool changed;
    const char* groups;
    std::string listedReport;
  };
  // Only group K is selected, so E01Tam is an E report that passes the type filter but not the
  // group filter, and its file must stay full in both cases.
  const std::vector<Case> cases = {
      {"limit changed", true, "K", limited},
      {"limit unchanged", false, "K", full},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // A01Kee is given no twin: the build would fail if it tried to limit a report of another type.
    for (const char* name : {"E01Kee", "E0~Kee", "E01Tam", "E0~Tam", "A01Kee"}) dir.Write(name, full);
    SettingsRecord s;
    s.WorkFolder = dir.Folder();
    s.SelectedReportTypes = "AE";
    s.SelectedGroups = c.groups;
    s.emax = 2;
    s.EmaxChanged = c.changed;
    const Catalogue cat = BuildCatalogue(s, Keys({"E01Kee", "E01Tam", "A01Kee"}, dir.Folder()));
    // The third column is the X column beside the A column. It is laid out as padding even though
    // X is not among the selected types.
    EXPECT_EQ(Texts(cat), Concat({Column({"E01Kee"}), Column({"A01Kee"}), Column({})})) << c.name;
    EXPECT_EQ(dir.Read("E01Kee"), c.listedReport) << c.name;
    EXPECT_EQ(dir.Read("E01Tam"), full) << c.name;  // not listed: not limited
    EXPECT_EQ(dir.Read("A01Kee"), full) << c.name;
  }
  TempDir empty;
  // The defaults already select E01Kee and count the limit as changed, so the build reaches for
  // the twin and passes the IoError on.
  SettingsRecord s;
  s.WorkFolder = empty.Folder();
  EXPECT_THROW(BuildCatalogue(s, Keys({"E01Kee"}, empty.Folder())), IoError);  // the twin is missing
}

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// Every file of a folder, by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const TempDir& dir) {
  // A map sorts by name, so two folders compare equal whatever order the directory is read in.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(TempDir::FsPath(dir.Folder()))) {
    // u8string returns char8_t characters, which do not convert to std::string on their own, so
    // the bytes are copied one by one.
    const std::u8string name = entry.path().filename().u8string();
    files[std::string(name.begin(), name.end())] = TempDir::ReadFile(entry.path().string());
  }
  return files;
}

// The split that writes the listed E reports limited leaves the folder, the store and the
// list exactly as a plain split followed by the limiter does: listed and unlisted E
// reports, a repeated key, a long line, a key the store renames, a section in an E report
// of another type's letter, for limits below, inside and above the clamp.
TEST(SplitReportsLimited, SameFilesAndListAsSplitThenLimiter) {
  std::vector<std::string> horse = {Heading("Foxtrot"), "  sire and dam"};
  // Performance 4 is longer than the 127 characters a limited report keeps per line, so a limit
  // that reaches it must still cut it.
  for (int i = 1; i <= 9; ++i) horse.push_back(Performance(i, i == 4 ? 200 : 70));
  horse.push_back(Ending());
  std::vector<std::string> text = {"before any section"};
  // Starts a report with its section heading and gives it the same horse block several times, so
  // the count has to restart within one report.
  auto section = [&](const std::string& key, int horses) {
    text.push_back("\x0C@" + key + " performances");
    for (int h = 0; h < horses; ++h) text.insert(text.end(), horse.begin(), horse.end());
  };
  section("E01Kee", 2);  // listed
  section("E01Tam", 1);  // track in no selected group
  section("A01Kee", 1);  // another type: never limited
  section("E02Kee", 1);  // listed, repeated below
  section("E0?Kee", 1);  // a key the store names "Report NNNN"
  section("E02Kee", 2);  // takes over the files of the first E02Kee
  section("E03Keeneland", 1);
  text.push_back("\x1A after the end");
  const std::string combined = Lines(text);

  struct Case {
    int emax;
    const char* types;
    const char* groups;
  };
  // Limit 0 is raised to 1. Limit 15 is lowered to 14, which keeps all nine performances, yet the
  // long line is still cut. In the last case no E report is selected, so nothing is limited.
  const std::vector<Case> cases = {{0, "AXE", "K"}, {3, "AXE", "K"}, {3, "AE", "KA"}, {15, "AXE", "K"}, {5, "A", "K"}};
  for (const Case& c : cases) {
    TempDir plain, limited;
    for (const TempDir* dir : {&plain, &limited}) {
      dir->Write("Rozurazi.TXT", combined);
      dir->Write("DezoDump.LST", "schedule\r\n");
    }
    SettingsRecord s;
    s.SelectedReportTypes = c.types;
    s.SelectedGroups = c.groups;
    s.emax = static_cast<std::uint16_t>(c.emax);
    // Makes BuildCatalogue run the limiter after the plain split; otherwise the plain folder would
    // keep full reports and the comparison would mean nothing.
    s.EmaxChanged = true;

    ReportStore plainKeys, limitedKeys;
    ScheduleLines plainSchedule, limitedSchedule;
    s.WorkFolder = plain.Folder();
    SplitReports(s.WorkFolder, plainKeys, plainSchedule);
    const Catalogue plainList = BuildCatalogue(s, plainKeys);
    s.WorkFolder = limited.Folder();
    // Takes the whole settings record, not just the folder: which E reports get listed depends on
    // types and groups and has to be known while the files are being written.
    SplitReportsLimited(s, limitedKeys, limitedSchedule);
    // LimitedBySplit tells the build that the E reports were already written limited.
    const Catalogue limitedList = BuildCatalogue(s, limitedKeys, EReports::LimitedBySplit);

    const std::string name = "emax " + std::to_string(c.emax) + " types " + c.types + " groups " + c.groups;
    // Compares twins and input files as well as reports, so a file too many or too few fails too.
    EXPECT_EQ(FolderFiles(limited), FolderFiles(plain)) << name;
    EXPECT_EQ(limitedKeys.FullKeys(), plainKeys.FullKeys()) << name;
    EXPECT_TRUE(limitedKeys.Complete()) << name;
    EXPECT_EQ(Texts(limitedList), Texts(plainList)) << name;
    EXPECT_EQ(limitedList.Selected, plainList.Selected) << name;
  }
}

// The one-pass split does limit: a listed E report's file holds emax performances per
// horse, its twin the full text, and the merge-back restores the full text.
TEST(SplitReportsLimited, ListedEReportLimitedTwinFull) {
  std::vector<std::string> horse = {Heading("Golf")};
  for (int i = 1; i <= 6; ++i) horse.push_back(Performance(i));
  horse.push_back(Ending());
  std::vector<std::string> text = {"\x0C@E01Kee performances"};
  text.insert(text.end(), horse.begin(), horse.end());
  TempDir dir;
  dir.Write("Rozurazi.TXT", Lines(text));
  dir.Write("DezoDump.LST", "");
  SettingsRecord s;
  s.WorkFolder = dir.Folder();
  s.SelectedGroups = "K";
  s.emax = 2;
  ReportStore keys;
  ScheduleLines schedule;
  SplitReportsLimited(s, keys, schedule);
  // The section heading is part of the report's file and lies outside any horse block, so the
  // limit does not touch it.
  EXPECT_EQ(dir.Read("E01Kee"),
            Lines({"\x0C@E01Kee performances", Heading("Golf"), Performance(1), Performance(2), Ending()}));
  EXPECT_EQ(dir.Read("E0~Kee"), Lines(text));
  // The report on disk lacks performances 3 to 6, so the merge has to take the text of this report
  // from its twin.
  MergeReports(dir.Folder(), keys);
  EXPECT_EQ(dir.Read("Rozurazi.TXT"), Lines(text));
}

}  // namespace
}  // namespace rozurazi
