/*
 * Checks how list choices survive a round trip: settings become check marks and go back into
 * settings, and the marks and the selected row of an old catalogue list are carried to a rebuilt
 * one. Each test builds its own settings or rows in memory, calls one step and compares the
 * outcome. Rows and MarksOf turn short pairs into catalogue rows and back, so that whole lists can
 * be compared at once.
 */
#include "data/list_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rozurazi {
namespace {

using Marks = std::vector<std::pair<std::string, bool>>;

std::vector<CatalogueRow> Rows(const Marks& rows) {
  std::vector<CatalogueRow> out;
  for (const auto& [text, checked] : rows) out.push_back({text, checked});
  return out;
}

Marks MarksOf(const std::vector<CatalogueRow>& rows) {
  Marks out;
  for (const CatalogueRow& row : rows) out.emplace_back(row.Text, row.Checked);
  return out;
}

TEST(OptionsFromSettings, ChecksTheSelectedTypesAndGroups) {
  SettingsRecord s;
  s.SelectedReportTypes = "EB";
  s.SelectedGroups = "@YB(";  // "@" and "(" name no row
  s.emax = 9;
  OptionsChoice c = OptionsFromSettings(s);
  // The four flags stand for A, X, E and B in that order, so "EB" sets the last two.
  EXPECT_EQ(c.Types, (std::array<bool, 4>{false, false, true, true}));
  ASSERT_EQ(c.Groups.size(), kDefaultTrackGroups.size());
  for (std::size_t i = 0; i < c.Groups.size(); ++i) {
    EXPECT_EQ(c.Groups[i].Text, kDefaultTrackGroups[i]);  // trailing blanks kept
    // A row's letter is its second character, as in "(a) Abc".
    EXPECT_EQ(c.Groups[i].Checked, c.Groups[i].Text[1] == 'Y' || c.Groups[i].Text[1] == 'B') << i;
  }
  EXPECT_EQ(c.Emax, 9);
}

TEST(OptionsFromSettings, StopsAtTheFirstEmptyRowAndAfterTwentySix) {
  SettingsRecord s;
  s.TrackGroupTable[3] = "";
  EXPECT_EQ(OptionsFromSettings(s).Groups.size(), 3u);
  // Fills row 3 again as well, so no empty row ends the walk and only the limit on consulted rows
  // can.
  for (std::size_t i = 0; i < kTrackGroupRows; ++i)
    s.TrackGroupTable[i] = "(" + std::string(1, char('a' + i)) + ") Abc";
  EXPECT_EQ(OptionsFromSettings(s).Groups.size(), kTrackGroupRowsConsulted);
}

TEST(ApplyOptionsChoice, WritesLettersInRowOrderAndTellsAChangedEmax) {
  SettingsRecord s;
  OptionsChoice c = OptionsFromSettings(s);  // every group checked, "AXE"
  c.Types = {true, false, true, true};
  for (TrackGroupChoice& g : c.Groups) g.Checked = g.Text[1] == 'Y' || g.Text[1] == 'C' || g.Text[1] == 'A';
  c.Emax = 3;
  // The last argument is the emax to compare with: 3 against 7 counts as a change.
  ApplyOptionsChoice(s, c, 7);
  EXPECT_EQ(s.SelectedReportTypes.str(), "AEB");
  EXPECT_EQ(s.SelectedGroups.str(), "ACY");  // the "@" of the first start is dropped
  EXPECT_EQ(s.emax, 3);
  EXPECT_TRUE(s.EmaxChanged);

  c.Types = {};
  for (TrackGroupChoice& g : c.Groups) g.Checked = false;
  // EmaxChanged is still true from the call above, so equal values (3 and 3) have to clear it, not
  // just leave it alone.
  ApplyOptionsChoice(s, c, 3);
  EXPECT_EQ(s.SelectedReportTypes.str(), "");
  EXPECT_EQ(s.SelectedGroups.str(), "");
  EXPECT_FALSE(s.EmaxChanged);
}

// Rows are matched by text, not by position: X01Tam is row 3 of the saved list and row 4 of the
// new one, and still gets its saved mark.
TEST(CarryCheckMarks, SavedMarksWinNewRowsKeepTheirs) {
  const std::vector<CatalogueRow> saved =
      Rows({{"E01Tam", false}, {"", true}, {"A01Tam", true}, {"X01Tam", true}, {"", false}});
  std::vector<CatalogueRow> rows =
      Rows({{"E01Tam", true}, {"E02Bel", true}, {"", false}, {"A01Tam", true}, {"X01Tam", false}, {"X02Bel", false}});
  CarryCheckMarks(saved, rows);
  EXPECT_EQ(MarksOf(rows), (Marks{{"E01Tam", false},
                                  {"E02Bel", true},
                                  {"", false},  // the last saved padding row decides
                                  {"A01Tam", true},
                                  {"X01Tam", true},
                                  {"X02Bel", false}}));
}

TEST(CarryCheckMarks, KeepsEveryRowOfALongList) {
  std::vector<CatalogueRow> saved;
  for (int i = 0; i < 1023; ++i) saved.push_back({"E" + std::to_string(i), i % 2 == 0});
  std::vector<CatalogueRow> rows = saved;
  // With every row checked beforehand, an odd row that the carry misses keeps a wrong mark.
  for (CatalogueRow& row : rows) row.Checked = true;
  CarryCheckMarks(saved, rows);
  EXPECT_EQ(MarksOf(rows), MarksOf(saved));
  EXPECT_FALSE(rows[1021].Checked);
  EXPECT_TRUE(rows[1022].Checked);
}

// An empty text matches rows 1 and 3, and the later one wins.
TEST(CarrySelection, LastMatchElseTheRebuildsRow) {
  const std::vector<CatalogueRow> rows = Rows({{"E01Tam", true}, {"", false}, {"A01Tam", true}, {"", false}});
  struct Case {
    const char* selected;
    int rebuilt;
    int expected;
  };
  const Case cases[] = {
      {"A01Tam", 0, 2},  // still listed
      {"E02Bel", 0, 0},  // filtered out: the rebuild's first report
      {"", 0, 3},        // a padding row, or no row: the last padding row
  };
  for (const Case& c : cases) EXPECT_EQ(CarrySelection(rows, c.selected, c.rebuilt), c.expected) << c.selected;
  // Without rows nothing can match, so the rebuild's -1 comes back.
  EXPECT_EQ(CarrySelection({}, "", -1), -1);
}

}  // namespace
}  // namespace rozurazi
