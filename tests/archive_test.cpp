/*
 * Exercises the archive functions: checking a typed name, saving the checked reports as one text,
 * loading such a text in place of the day's, and clearing up after an interrupted load. The
 * fixture works on real files in a temporary folder, where SplitDay turns one text into report
 * files, a key store and a catalogue. Save tests pass the catalogue's rows through ArchiveSources
 * to SaveArchive, and load tests hand the same settings, keys and schedule to LoadArchive, which
 * changes them. The failure tests compare the folder and the key store with their state before the
 * call, so the order of setup, fault and check matters.
 */
#include "data/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/failing_files.h"
#include "support/report_blocks.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

TEST(ArchiveName, TypedNames) {
  struct Case {
    const char* typed;
    bool valid;
  };
  // The limit is 12 characters with the dot counted: ABCDEFGH.TXT is 8 + 1 + 3 = 12 and passes,
  // one more letter fails. Characters are counted, not bytes, so twelve two-byte letters (24
  // bytes) pass and thirteen do not. Device names are refused in either case and with an
  // extension, but only as the whole stem: CONSOLE, ACON and LPT10 pass. The literal with \x01 is
  // in two pieces because a following b would be read as another hex digit.
  const Case cases[] = {
      {"MAY21.TXT", true},
      {"A", true},
      {"ABCDEFGHIJKL", true},    // 12 characters, no dot
      {"X.", true},              // ends with its dot
      {"MAY 21", false},         // blank
      {"MAY21.TEXT", false},     // four characters after the dot
      {".TXT", false},           // dot first
      {"A.B.C", false},          // second dot
      {"ABCDEFGHIJKLM", false},  // 13 characters
      {"A/B", false},
      {"A+B", false},
      {"", false},
      {"ABCDEFGH.TXT", true},  // 12 with the dot
      {"ABCDEFGHI.TXT", false},
      {"a\x01"
       "b",
       false},  // control character
      {"tab\there", false},
      {"caf\xC3\xA9.txt", true},  // characters above 127 count once each
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       false},
      {"CON", false},
      {"con.txt", false},
      {"Nul", false},
      {"PRN.A", false},
      {"AUX", false},
      {"COM1", false},
      {"lpt9.txt", false},
      {"COM0", false},  // refused as report keys are
      {"LPT10", true},
      {"CONSOLE", true},
      {"ACON", true},
      {"~$-_!@#%&'()", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidArchiveName(c.typed), c.valid) << '"' << c.typed << '"';
  // Each refused character stands between letters, so its position cannot be the reason for the
  // refusal. Looping over a std::string leaves out the terminating zero that the bare literal
  // would add as one more character.
  for (char c : std::string("\"*+,/:;<=>?\\|")) {
    EXPECT_FALSE(IsValidArchiveName(std::string("AB") + c + "C")) << c;
  }
}

// A work folder holding a small day, split.
class ArchiveTest : public ::testing::Test {
 protected:
  // The Archive folder exists but is empty at the start, so a test can write into it or remove it.
  // No day text is written here; a test that needs one calls SplitDay.
  void SetUp() override {
    settings_.WorkFolder = dir_.Folder();
    settings_.EmaxChanged = true;
    dir_.MakeDir("Archive");
    dir_.Write("DezoDump.LST", "schedule line\r\n");
  }

  static std::string Report(const std::string& key, int lines) {
    std::string text = "\x0C@" + key + " title\r\n";
    for (int i = 1; i <= lines; ++i) text += key + " line " + std::to_string(i) + "\r\n";
    return text;
  }

  // The keys are deliberately not in list order: B comes last here but heads the list once its
  // type is selected. This tells the order of the text apart from the order of the catalogue.
  std::string Day() const {
    return Report("E01Tam", 2) + Report("A01Tam", 3) + Report("X01Tam", 1) + Report("B01Bel", 2);
  }

  // The three steps depend on each other: the split reads the text just written and fills keys_,
  // and the catalogue is built from those keys. Settings such as emax must be set before the call
  // to affect the split.
  void SplitDay(const std::string& text) {
    dir_.Write("Rozurazi.TXT", text);
    SplitReports(settings_.WorkFolder, keys_, schedule_);
    catalogue_ = BuildCatalogue(settings_, keys_);
  }

  // Rows with an empty text hold no report, so they are skipped and only the keys remain, in list
  // order.
  std::vector<std::string> Listed(const Catalogue& c) const {
    std::vector<std::string> keys;
    for (const CatalogueRow& row : c.Rows) {
      if (!row.Text.empty()) keys.push_back(row.Text);
    }
    return keys;
  }

  // Files of the work folder other than the folders and the schedule.
  std::vector<std::string> Files() const {
    // Directory iteration has no fixed order, so the names are sorted to let two listings be
    // compared directly. The schedule is left out because SetUp puts it there for every test.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Folder())) {
      if (e.is_regular_file() && e.path().filename() != "DezoDump.LST") names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // GoogleTest builds a new fixture object for each test, so folder, settings and keys start
  // fresh. Within one test they carry over, which the looping tests must allow for.
  TempDir dir_;
  SettingsRecord settings_;
  ReportStore keys_;
  ScheduleLines schedule_;
  Catalogue catalogue_;
};

TEST_F(ArchiveTest, SaveWritesTheCheckedRowsInListOrder) {
  SplitDay(Day());
  // SplitDay built the catalogue without B reports in it, so the selection is widened and the
  // catalogue built again before the rows are taken.
  settings_.SelectedReportTypes = "AXEB";
  catalogue_ = BuildCatalogue(settings_, keys_);
  std::vector<CatalogueRow> rows = catalogue_.Rows;
  // Blank rows stay unchecked and E01Tam is left out on purpose, so the saved text must lack a
  // report that is listed and whose file exists.
  for (CatalogueRow& row : rows) row.Checked = !row.Text.empty() && row.Text != "E01Tam";
  rows.push_back({"Z09Gone", true});  // a listed report whose file has gone
  std::vector<std::string> sources = ArchiveSources(keys_, rows);
  // List order: B, then E, then A beside X.
  EXPECT_EQ(sources, (std::vector<std::string>{dir_.Path("B01Bel"), dir_.Path("A01Tam"), dir_.Path("X01Tam")}));
  // The older archive must be replaced, not added to: the comparison below is with the exact
  // joined text of the three reports.
  dir_.Write("Archive/MAY21.TXT", "an older archive\r\n");
  SaveArchive(ArchivePath(settings_.WorkFolder, "MAY21.TXT"), sources);
  EXPECT_EQ(dir_.Read("Archive/MAY21.TXT"), Report("B01Bel", 2) + Report("A01Tam", 3) + Report("X01Tam", 1));
  EXPECT_EQ(ArchiveNames(settings_.WorkFolder), std::vector<std::string>{"MAY21.TXT"});

  // Nothing checked: an empty archive.
  SaveArchive(ArchivePath(settings_.WorkFolder, "EMPTY"), {});
  EXPECT_EQ(dir_.Read("Archive/EMPTY"), "");
}

TEST_F(ArchiveTest, SaveKeepsELimitedAndCreatesAMissingFolder) {
  std::string e = "\x0C@E01Tam title\r\n";
  e += blocks::kHorseStart + "\r\n";
  const std::string perf = blocks::Performance(1, 70);
  for (int i = 0; i < 4; ++i) e += perf + "\r\n";
  e += blocks::kHorseEnd + "\r\n";
  // The E report has four performance lines and the limit is two, so the split file must be
  // shorter than the text it came from. The limit has to be set before SplitDay, where it takes
  // effect.
  settings_.emax = 2;
  SplitDay(e);
  // Removing the folder works because nothing has been saved in it yet; std::filesystem::remove
  // fails on a folder with content. The save then has to create it.
  std::filesystem::remove(dir_.Path("Archive"));
  SaveArchive(ArchivePath(settings_.WorkFolder, "E"), ArchiveSources(keys_, catalogue_.Rows));
  // The archive equals the split file, not the original text, which shows that saving copies the
  // reports as already limited.
  EXPECT_EQ(dir_.Read("Archive/E"), dir_.Read("E01Tam"));
  EXPECT_LT(dir_.Read("Archive/E").size(), e.size());
}

// An archive keeps E reports as they were limited: loaded with a larger emax they still
// show no more performance lines than when saved.
TEST_F(ArchiveTest, ArchivedEReportKeepsItsLimitThroughALoad) {
  std::string e = "\x0C@E01Tam title\r\n";
  e += blocks::kHorseStart + "\r\n";
  const std::string perf = blocks::Performance(1, 70);
  for (int i = 0; i < 8; ++i) e += perf + "\r\n";
  e += blocks::kHorseEnd + "\r\n";
  settings_.emax = 3;
  SplitDay(e);
  const std::string path = ArchivePath(settings_.WorkFolder, "E3");
  SaveArchive(path, ArchiveSources(keys_, catalogue_.Rows));
  settings_.emax = 7;
  ArchiveLoad load;
  LoadArchive(path, settings_, keys_, schedule_, load);
  const std::string shown = TempDir::ReadFile(keys_.ReportPath("E01Tam"));
  // The expected count takes two of these characters for each kept line: 3 lines give 6. Had the
  // load brought back lines up to the new limit of 7, the count would be 14.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\xB3'), 2 * 3);
}

TEST_F(ArchiveTest, ArchiveNamesListsValidFilesSorted) {
  EXPECT_TRUE(ArchiveNames(settings_.WorkFolder).empty());
  // Two of the five names must not be listed: one has a blank, the other is a device name. The
  // folder made below has a valid name but is not a file. Sorting goes by character code, so
  // capitals come before b.1.
  for (const char* name : {"MAY21.TXT", "A", "b.1", "bad name", "NUL"}) dir_.Write(std::string("Archive/") + name, "");
  dir_.MakeDir("Archive/folder");
  EXPECT_EQ(ArchiveNames(settings_.WorkFolder), (std::vector<std::string>{"A", "MAY21.TXT", "b.1"}));
  TempDir none;
  EXPECT_TRUE(ArchiveNames(none.Folder()).empty());
}

TEST_F(ArchiveTest, LoadReplacesTheDayWithTheArchive) {
  SplitDay(Day());
  dir_.Write("Archive/OLD", Report("A02Bel", 1) + Report("X02Bel", 1) + Report("E03Aqu", 2));
  // Cleared first, so that finding it set afterwards proves the load set it.
  settings_.EmaxChanged = false;
  ArchiveLoad load;
  LoadArchive(ArchivePath(settings_.WorkFolder, "OLD"), settings_, keys_, schedule_, load);
  EXPECT_TRUE(load.Found);
  EXPECT_TRUE(load.Rebuilt);
  EXPECT_TRUE(settings_.EmaxChanged);
  // The keys follow the order of the archive's text, while the catalogue below puts E before A and
  // X.
  EXPECT_EQ(keys_.Keys, (std::vector<std::string>{"A02Bel", "X02Bel", "E03Aqu"}));
  EXPECT_EQ(Listed(load.Catalogue), (std::vector<std::string>{"E03Aqu", "A02Bel", "X02Bel"}));
  EXPECT_EQ(load.Catalogue.Rows[0].Text, "E03Aqu");
  EXPECT_EQ(dir_.Read("Rozurazi.TXT"), dir_.Read("Archive/OLD"));
  // The day's reports are gone, the archive's are there, nothing is left beside them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"A02Bel", "A0~Bel", "E03Aqu", "E0~Aqu", "Rozurazi.RUN", "Rozurazi.TXT",
                                               "X02Bel", "X0~Bel"}));
}

TEST_F(ArchiveTest, LoadOfAMissingArchiveTouchesNothing) {
  SplitDay(Day());
  const std::vector<std::string> before = Files();
  ArchiveLoad load;
  LoadArchive(ArchivePath(settings_.WorkFolder, "NONE"), settings_, keys_, schedule_, load);
  EXPECT_FALSE(load.Found);
  EXPECT_FALSE(load.Rebuilt);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(keys_.Count(), 4u);
}

TEST_F(ArchiveTest, LoadWithoutADayTextSplitsTheArchive) {
  // SplitDay is not called, so there is neither a day text nor any key; the load must manage with
  // nothing to merge back or set aside.
  dir_.Write("Archive/OLD", Report("A02Bel", 1));
  ArchiveLoad load;
  LoadArchive(ArchivePath(settings_.WorkFolder, "OLD"), settings_, keys_, schedule_, load);
  EXPECT_EQ(keys_.Keys, std::vector<std::string>{"A02Bel"});
  EXPECT_EQ(dir_.Read("Rozurazi.TXT"), Report("A02Bel", 1));
}

// The archive's split fails (a folder stands where a report file would go): the day's
// text comes back whole and is split again, so the list and the files agree.
TEST_F(ArchiveTest, LoadThatFailsPartWayLeavesTheDayAsItWas) {
  SplitDay(Day());
  const std::string merged = Report("E01Tam", 2) + Report("A01Tam", 3) + Report("X01Tam", 1) + Report("B01Bel", 2);
  dir_.Write("Archive/BAD", Report("A02Bel", 1) + Report("A03Sar", 1));
  // Each report has a twin file whose third character is a tilde, so this folder blocks the twin
  // of A03Sar. A02Bel comes earlier in the archive, so the split fails only after some of the work
  // is done.
  dir_.MakeDir("A0~Sar");
  ArchiveLoad load;
  EXPECT_THROW(LoadArchive(ArchivePath(settings_.WorkFolder, "BAD"), settings_, keys_, schedule_, load), IoError);
  // The result is passed by reference, so the rebuilt catalogue reaches the caller even though the
  // call ends in an exception.
  EXPECT_TRUE(load.Rebuilt);
  EXPECT_EQ(dir_.Read("Rozurazi.TXT"), merged);
  EXPECT_EQ(keys_.Keys, (std::vector<std::string>{"E01Tam", "A01Tam", "X01Tam", "B01Bel"}));
  // B01Bel is among the keys but not in the list, because the selected types do not include B
  // here.
  EXPECT_EQ(Listed(load.Catalogue), (std::vector<std::string>{"E01Tam", "A01Tam", "X01Tam"}));
  for (const std::string& key : Listed(load.Catalogue)) EXPECT_TRUE(dir_.Exists(key)) << key;
  EXPECT_FALSE(dir_.Exists("A02Bel"));
  EXPECT_FALSE(dir_.Exists("Rozurazi.TXT (archive)"));
  EXPECT_FALSE(dir_.Exists("Rozurazi.TXT (before load)"));
}

// A Save that fails part way leaves the archive of that name as it was, and no
// temporary file beside it.
// A load cut off at each of its steps, as its staging files show it: the next start puts
// the day's text back when the archive was not yet in place, finishes the load when it was,
// and leaves no staging file.
TEST_F(ArchiveTest, AnInterruptedLoadIsFinishedOrUndone) {
  const std::string day = "day\r\n", archive = "archive\r\n";
  struct Case {
    const char* when;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::string text;                                        // Rozurazi.TXT afterwards ("" : none)
  };
  // In these cases Rozurazi.TXT is kept if it exists; failing that the text set aside before the
  // load comes back, and only without either does the archive copy take its place. Between the
  // renames both staging files exist and the day wins.
  const std::vector<Case> cases = {
      {"copying the archive", {{"Rozurazi.TXT", day}, {"Rozurazi.TXT (archive) (new)", "arc"}}, day},
      {"merging the day back", {{"Rozurazi.TXT", day}, {"Rozurazi.TXT (archive)", archive}}, day},
      {"between the renames", {{"Rozurazi.TXT (before load)", day}, {"Rozurazi.TXT (archive)", archive}}, day},
      {"splitting the archive", {{"Rozurazi.TXT", archive}, {"Rozurazi.TXT (before load)", day}}, archive},
      {"a day without a text", {{"Rozurazi.TXT (archive)", archive}}, archive},
      {"no load", {{"Rozurazi.TXT", day}}, day},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Each case starts without files from the one before. Files() returns a finished list of
    // names, so deleting while looping over it is harmless.
    for (const std::string& name : Files()) std::filesystem::remove(dir_.Path(name));
    for (const auto& [name, content] : c.files) dir_.Write(name, content);
    RecoverInterruptedLoad(settings_.WorkFolder);
    EXPECT_EQ(Files(), std::vector<std::string>{"Rozurazi.TXT"});
    EXPECT_EQ(dir_.Read("Rozurazi.TXT"), c.text);
  }
}

TEST_F(ArchiveTest, FailedSaveKeepsTheEarlierArchive) {
  SplitDay(Day());
  const std::vector<std::string> sources = ArchiveSources(keys_, catalogue_.Rows);
  const std::string path = ArchivePath(settings_.WorkFolder, "MAY21.TXT");
  dir_.Write("Archive/MAY21.TXT", "the archive of the day before\r\n");
  // The faults hit three stages: writing the new archive, reading the second source after E01Tam
  // has been copied, and the final rename. A new FailingFiles in each round keeps the faults
  // apart, and the count of one shows that the planned fault was the one met.
  for (int fault = 0; fault < 3; ++fault) {
    SCOPED_TRACE(fault);
    FailingFiles faults;
    if (fault == 0) faults.FailWriteAfter("Archive/MAY21.TXT", 20);
    if (fault == 1) faults.FailReadAfter("A01Tam", 4);
    if (fault == 2) faults.FailRename("Archive/MAY21.TXT");
    EXPECT_THROW(SaveArchive(path, sources), IoError);
    EXPECT_EQ(faults.Failures(), 1);
    EXPECT_EQ(dir_.Read("Archive/MAY21.TXT"), "the archive of the day before\r\n");
    EXPECT_EQ(ArchiveNames(settings_.WorkFolder), std::vector<std::string>{"MAY21.TXT"});
    EXPECT_FALSE(dir_.Exists("Archive/" + ReplacingWriter::TemporaryName("MAY21.TXT")));
  }
}

// Wherever a Load fails, the day stays: its text whole, its report files there and
// listed, nothing left beside them.
TEST_F(ArchiveTest, LoadFailingAtEachStepLeavesTheDay) {
  struct Case {
    const char* name;
    void (*install)(FailingFiles&);
    bool rebuilt;  // the day's reports were merged back and split again
  };
  // The cases follow the steps of a load: read the archive, copy it, merge the day back, set its
  // text aside, then split the archive report by report. A failure up to the merge leaves the
  // report files in place, so nothing is rebuilt; from the rename on, the day has to be split
  // again. The lambdas capture nothing, which lets them convert to the plain function pointer in
  // Case.
  const Case cases[] = {
      {"archive unreadable", [](FailingFiles& f) { f.FailReadAfter("Archive/OLD", 5); }, false},
      {"copy cannot be written", [](FailingFiles& f) { f.FailWriteAfter("Rozurazi.TXT (archive)", 10); }, false},
      {"merge-back fails", [](FailingFiles& f) { f.FailWriteAfter("Rozurazi.TXT", 10); }, false},
      {"day's text cannot be set aside", [](FailingFiles& f) { f.FailRename("Rozurazi.TXT (before load)"); }, true},
      {"archive's first report", [](FailingFiles& f) { f.FailCreate("A02Bel"); }, true},
      {"archive's second report", [](FailingFiles& f) { f.FailWriteAfter("X02Bel", 3); }, true},
      {"archive's last twin", [](FailingFiles& f) { f.FailWriteAfter("E0~Aqu", 3); }, true},
  };
  const std::string day = Day();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitDay(day);
    const std::vector<std::string> keysBefore = keys_.Keys;
    // Taken before the fault, so the comparison afterwards reveals both a lost report and a
    // staging file left behind.
    const std::vector<std::string> filesBefore = Files();
    dir_.Write("Archive/OLD", Report("A02Bel", 1) + Report("X02Bel", 1) + Report("E03Aqu", 2));
    ArchiveLoad load;
    {
      // The inner block ends the life of faults before the checks and the merge below, which need
      // to work on the files undisturbed.
      FailingFiles faults;
      c.install(faults);
      EXPECT_THROW(LoadArchive(ArchivePath(settings_.WorkFolder, "OLD"), settings_, keys_, schedule_, load), IoError);
      EXPECT_GE(faults.Failures(), 1);
    }
    EXPECT_EQ(load.Rebuilt, c.rebuilt);
    EXPECT_EQ(dir_.Read("Rozurazi.TXT"), day);
    EXPECT_EQ(keys_.Keys, keysBefore);
    EXPECT_TRUE(keys_.Complete());
    EXPECT_EQ(Files(), filesBefore);
    if (c.rebuilt) {
      EXPECT_EQ(Listed(load.Catalogue), (std::vector<std::string>{"E01Tam", "A01Tam", "X01Tam"}));
    }
    // Folds this case's reports back into one text before the next case writes the day afresh and
    // splits it again.
    MergeReports(settings_.WorkFolder, keys_);
  }
}

}  // namespace
}  // namespace rozurazi
