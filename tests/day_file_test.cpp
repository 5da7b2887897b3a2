#include "data/day_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/decode.h"
#include "data/session.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

constexpr std::size_t kBlock = kDataBlockSize;
constexpr std::uint16_t kRaceDay = 19381;  // Mon 21-Dec-2026
constexpr std::int64_t kToday = 19381;

const std::string kFF = "\x0C";
const std::string kDay = kFF + "@A01Tam\r\nodds of Tam\r\n" + kFF + "@E01Bel\r\nperformances\r\n";
const std::string kNextDay = kFF + "@A05Sar\r\nodds of Sar\r\n" + kFF + "@A16Sar\r\nmore of Sar\r\n";

// Bytes that look like nothing: a header that overstates its blocks and dates 2106.
std::string RandomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t seed = 99;
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  bytes[0] = static_cast<char>(0x9B);
  bytes[1] = static_cast<char>(0x24);  // 9371 blocks
  bytes[2] = static_cast<char>(48408 & 0xFF);
  bytes[3] = static_cast<char>(48408 >> 8);
  return bytes;
}

// The header and size say what a decode of the file finds, without decoding it.
TEST(DayFile, HeaderAndSizeSayWhatTheDecodeFinds) {
  const std::string day = EncodeDataFile(std::string(5 * kBlock - 100, 'x'), kRaceDay);  // 5 text blocks
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a whole day", day},
      {"cut inside a block", day.substr(0, 3 * kBlock + 1000)},
      {"cut on a block's end", day.substr(0, 3 * kBlock)},
      {"the header alone", day.substr(0, kBlock)},
      {"bytes after the announced blocks", day + std::string(2 * kBlock + 7, 'y')},
      {"random bytes", RandomBytes(48 * kBlock + 5)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("Rozurazi.DAT", c.bytes);
    const DataFileHeader header = ReadDataFileHeader(path);
    const DecodeResult decoded = DecodeDataFile(path, dir.Path("Rozurazi.TXT"), "0000");
    EXPECT_TRUE(header.HasHeader) << c.name;
    EXPECT_EQ(header.Found.AnnouncedBlocks, decoded.AnnouncedBlocks) << c.name;
    EXPECT_EQ(header.Found.FoundBlocks, decoded.FoundBlocks) << c.name;
    EXPECT_EQ(header.Found.CutBlockBytes, decoded.CutBlockBytes) << c.name;
    EXPECT_EQ(header.Found.DayNumber, decoded.DayNumber) << c.name;
    EXPECT_EQ(header.Found.RaceDate, decoded.RaceDate) << c.name;
  }
  EXPECT_FALSE(ReadDataFileHeader(dir.Write("short", std::string(kBlock - 1, '\0'))).HasHeader);
  EXPECT_THROW(ReadDataFileHeader(dir.Path("missing")), IoError);
}

// What the user reads of a file that is no day's data file; a real day, even one cut short,
// is not refused (the decode's warning speaks of it).
TEST(DayFile, AFileThatIsNoDayFileIsToldInPlainWords) {
  const std::string day = EncodeDataFile(kDay, kRaceDay);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> says;  // empty: not refused
  };
  const std::vector<Case> cases = {
      {"a day's file", day, {}},
      {"a day cut short", EncodeDataFile(std::string(3 * kBlock, 'x'), kRaceDay).substr(0, 2 * kBlock + 9), {}},
      {"random bytes", RandomBytes(48 * kBlock), {"announces 9371 text blocks where it holds 47", "Sat 12-Jun-2106"}},
      {"a note", "Dear subscriber,\r\nhere is the day.\r\n", {"shorter than the 4096-byte header"}},
      {"empty", "", {"shorter than the 4096-byte header"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("chosen.dat", c.bytes);
    const std::string message = NotADataFileMessage(path, kToday);
    if (c.says.empty()) {
      EXPECT_EQ(message, "") << c.name;
      continue;
    }
    EXPECT_EQ(message.rfind("This file is not a day's data file from the service: \"" + path + "\"", 0), 0u)
        << c.name << ": " << message;
    EXPECT_NE(message.find("get a fresh copy."), std::string::npos) << c.name << ": " << message;
    for (const std::string& part : c.says)
      EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
  }
}

// The copy is all or nothing: a write or rename that fails leaves the old file whole and no
// temporary beside it.
TEST(DayFile, TheCopyReplacesTheDayFileWholeOrNotAtAll) {
  TempDir dir;
  dir.MakeDir("Data");
  const std::string target = dir.Path("Data/Rozurazi.DAT");
  const std::string big = EncodeDataFile(std::string(300 * kBlock, 'z'), kRaceDay);  // more than one piece
  const std::string from = dir.Write("download.dat", big);
  CopyDataFile(from, target);
  EXPECT_TRUE(dir.Read("Data/Rozurazi.DAT") == big);
  CopyDataFile(target, target);  // itself: nothing happens
  EXPECT_TRUE(dir.Read("Data/Rozurazi.DAT") == big);

  const std::string other = dir.Write("other.dat", EncodeDataFile(kNextDay, kRaceDay));
  {
    FailingFiles faults;
    faults.FailWriteAfter("Data/Rozurazi.DAT", kBlock);
    EXPECT_THROW(CopyDataFile(other, target), IoError);
  }
  {
    FailingFiles faults;
    faults.FailRename("Data/Rozurazi.DAT");
    EXPECT_THROW(CopyDataFile(other, target), IoError);
  }
  EXPECT_TRUE(dir.Read("Data/Rozurazi.DAT") == big);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(TempDir::FsPath(dir.Path("Data")))) ++files;
  EXPECT_EQ(files, 1u);
}

// Data/ holding the day's file under another case of its name: renamed and said; with the
// right name, or none, nothing is said. Where the system itself ignores case (Windows), the
// file is read under either name and nothing needs saying.
// With Data/rozurazi.dat written and no Rozurazi.DAT: whether the system finds it under both.
bool NamesIgnoreCase(const TempDir& dir) { return dir.Exists("Data/Rozurazi.DAT"); }

TEST(DayFile, AnotherCaseOfTheNameIsTakenAndSaid) {
  TempDir dir;
  dir.MakeDir("Data");
  EXPECT_EQ(AdoptDataFileName(dir.Folder()), "");
  dir.Write("Data/rozurazi.dat", "the day");
  dir.Write("Data/Rozurazi.DAT.part", "a download not finished");
  if (NamesIgnoreCase(dir)) {
    EXPECT_EQ(AdoptDataFileName(dir.Folder()), "");
    EXPECT_EQ(dir.Read("Data/Rozurazi.DAT"), "the day");
    return;
  }
  const std::string said = AdoptDataFileName(dir.Folder());
  EXPECT_NE(said.find("rozurazi.dat"), std::string::npos) << said;
  EXPECT_NE(said.find("Rozurazi.DAT"), std::string::npos) << said;
  EXPECT_EQ(dir.Read("Data/Rozurazi.DAT"), "the day");
  EXPECT_FALSE(dir.Exists("Data/rozurazi.dat"));
  EXPECT_EQ(AdoptDataFileName(dir.Folder()), "");
  EXPECT_TRUE(dir.Exists("Data/Rozurazi.DAT.part"));
}

// What the viewer says once the day's steps are done, by what they found.
TEST(DayNotice, SaysWhatToDo) {
  SettingsRecord settings;
  settings.WorkFolder = "/home/sam/BrindlefieldData/Rozurazi/";
  settings.SelectedReportTypes = "AE";
  settings.SelectedGroups = "BCG";
  struct Case {
    const char* name;
    DayRead day;
    std::vector<std::string> says;  // empty: no notice
  };
  const std::vector<Case> cases = {
      {"a day listed", {true, true, 12}, {}},
      {"a text listed without a data file", {false, true, 12}, {}},
      {"the options show none of a decoded day",
       {true, false, 12},
       {"The options show none of the day's reports", "12 reports", "report types: A, E", "track groups: B, C, G",
        "under Options"}},
      {"the options show none of a kept text", {false, false, 1}, {"1 report,", "report types: A, E"}},
      {"no data file, no text", {false, false, 0}, {"No data file for the day", "Data/Rozurazi.DAT"}},
      {"a data file without reports", {true, false, 0}, {}},
  };
  for (const Case& c : cases) {
    const std::string notice = DayNotice(c.day, settings);
    if (c.says.empty()) {
      EXPECT_EQ(notice, "") << c.name;
    }
    for (const std::string& part : c.says) EXPECT_NE(notice.find(part), std::string::npos) << c.name << ": " << notice;
    if (c.day.Reports > 0) {
      EXPECT_EQ(notice.find("No data file"), std::string::npos) << c.name;
    }
  }
  settings.SelectedReportTypes = "";
  EXPECT_NE(DayNotice({true, false, 3}, settings).find("report types: none"), std::string::npos);
}

// Keeps what the day's steps show.
class Window : public StartupHost {
 public:
  std::vector<std::string> calls;
  void SetCaption(const std::string&) override {}
  void CreateDesktopShortcut(const std::string&, const std::string&) override {}
  void CopyResourceToFile(const std::string&, const std::string&) override {}
  void ApplyPrintMode(int) override {}
  void SetArchiveButtonsEnabled(bool) override {}
  void SetRaceDate(const std::string& date) override { calls.push_back("date " + date); }
  void WarnIncompleteData(const std::string& warning) override { calls.push_back("warning " + warning); }
  void LoadCatalogue(const Catalogue& catalogue) override {
    std::string listed = "list";
    for (const CatalogueRow& row : catalogue.Rows)
      if (!row.Text.empty()) listed += " " + row.Text;
    calls.push_back(listed);
  }
  void ApplyDefaultCheckMarks() override {}
  void ShowFirstRowReport() override {}
  void ShowNotice(const std::string& text) override { calls.push_back("notice " + text); }
  bool AskDecodeAgain(const std::string& question) override {
    calls.push_back("ask " + question);
    return false;
  }
};

// A work folder with kDay split, as a start leaves it.
struct OpenDay {
  TempDir dir;
  SettingsRecord settings;
  MainState state;
  Window window;
  OpenDay() {
    for (const char* folder : {"Exec", "Data", "Archive"}) dir.MakeDir(folder);
    dir.Write(std::string(names::kSchedule), "");
    dir.Write(std::string(names::kCombinedText), kDay);
    settings.WorkFolder = dir.Folder();
    ReadDay(settings, state, window);
    window.calls.clear();
  }
};

// The start reads a day's file named in another case, and says it renamed it.
TEST(OpenDayFile, TheStartReadsTheDayFileUnderAnotherCase) {
  OpenDay w;
  w.dir.Write("Data/rozurazi.dat", EncodeDataFile(kNextDay, kRaceDay));
  w.state = MainState{};
  const bool ignoresCase = NamesIgnoreCase(w.dir);
  const DayRead day = ReadDay(w.settings, w.state, w.window);
  EXPECT_TRUE(day.DataFile);
  if (!ignoresCase) {
    EXPECT_EQ(w.window.calls.front().rfind("warning The day's data file was named rozurazi.dat", 0), 0u)
        << w.window.calls.front();
  }
  EXPECT_NE(std::find(w.window.calls.begin(), w.window.calls.end(), "list A05Sar A16Sar"), w.window.calls.end());
}

// A day whose reports the options leave out: the list is empty and the notice says why.
TEST(OpenDayFile, ADayTheOptionsShowNoneOfSaysSo) {
  OpenDay w;
  w.settings.SelectedReportTypes = "B";
  const std::string from = w.dir.Write("download.dat", EncodeDataFile(kNextDay, kRaceDay));
  EXPECT_EQ(OpenDayFile(from, w.settings, w.state, w.window), "");
  EXPECT_NE(std::find(w.window.calls.begin(), w.window.calls.end(), "list"), w.window.calls.end());
  EXPECT_NE(w.window.calls.back().find("notice The options show none of the day's reports"), std::string::npos)
      << w.window.calls.back();
}

TEST(OpenDayFile, TheDayIsMergedBackAndTheNewOneRead) {
  OpenDay w;
  w.dir.Write("A01Tam", kFF + "@A01Tam\r\nscratched\r\n");  // the user's edit of this run
  const std::string bytes = EncodeDataFile(kNextDay, kRaceDay);
  const std::string from = w.dir.Write("download.dat", bytes);
  EXPECT_EQ(OpenDayFile(from, w.settings, w.state, w.window), "");
  EXPECT_EQ(w.dir.Read("Data/Rozurazi.DAT"), bytes);
  EXPECT_EQ(w.dir.Read("download.dat"), bytes);
  for (const char* gone : {"A01Tam", "E01Bel"}) EXPECT_FALSE(w.dir.Exists(gone)) << gone;
  EXPECT_TRUE(w.dir.Exists("A05Sar"));
  EXPECT_EQ(w.state.Keys.Count(), 2u);
  // The edited day is kept before the decode replaces it.
  EXPECT_EQ(w.dir.Read("Archive/Kept0001"), kFF + "@A01Tam\r\nscratched\r\n" + kFF + "@E01Bel\r\nperformances\r\n");
  const std::vector<std::string>& calls = w.window.calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "date " + FormatDayNumber(kRaceDay)), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "list A05Sar A16Sar"), calls.end());
  EXPECT_TRUE(w.dir.Exists(std::string(names::kOptionsFile)));  // written as a close writes it
}

// A file refused, or a copy that cannot be written: the day stays as it is, its files and
// the window alike.
TEST(OpenDayFile, AFileRefusedOrNotCopiedLeavesTheDay) {
  struct Case {
    const char* name;
    std::string bytes;
    bool refused;  // else the copy fails
  };
  const std::vector<Case> cases = {
      {"random bytes", RandomBytes(20 * kBlock), true},
      {"a note", "not a day\r\n", true},
      {"a full disk", EncodeDataFile(std::string(40 * kBlock, 'q'), kRaceDay), false},
  };
  for (const Case& c : cases) {
    OpenDay w;
    w.dir.Write("Data/Rozurazi.DAT", "the day's file before");
    const std::string from = w.dir.Write("download.dat", c.bytes);
    if (c.refused) {
      const std::string refusal = OpenDayFile(from, w.settings, w.state, w.window);
      EXPECT_EQ(refusal.rfind("This file is not a day's data file from the service", 0), 0u) << c.name << refusal;
    } else {
      FailingFiles faults;
      faults.FailWriteAfter("Data/Rozurazi.DAT", 8 * kBlock);
      EXPECT_THROW(OpenDayFile(from, w.settings, w.state, w.window), IoError) << c.name;
    }
    EXPECT_EQ(w.window.calls, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(w.dir.Read("Data/Rozurazi.DAT"), "the day's file before") << c.name;
    EXPECT_EQ(w.state.Keys.Count(), 2u) << c.name;
    for (const char* kept : {"A01Tam", "E01Bel", "Rozurazi.RUN"}) EXPECT_TRUE(w.dir.Exists(kept)) << c.name << kept;
    EXPECT_EQ(w.dir.Read(std::string(names::kCombinedText)), kDay) << c.name;
  }
}

// The day's file cannot be put in place once the day was merged back: the day is read again
// from the files as they stand, so the window lists files that exist, and the error is told.
TEST(OpenDayFile, AFailureAfterTheMergeBackReadsTheDayAgain) {
  OpenDay w;
  const std::string from = w.dir.Write("download.dat", EncodeDataFile(kNextDay, kRaceDay));
  {
    FailingFiles faults;
    faults.FailRename("Data/Rozurazi.DAT");
    EXPECT_THROW(OpenDayFile(from, w.settings, w.state, w.window), IoError);
  }
  EXPECT_FALSE(w.dir.Exists("Data/Rozurazi.DAT"));
  EXPECT_NE(std::find(w.window.calls.begin(), w.window.calls.end(), "list E01Bel A01Tam"), w.window.calls.end())
      << testing::PrintToString(w.window.calls);
  for (std::size_t i = 0; i < w.state.Keys.Count(); ++i)
    EXPECT_TRUE(FileExists(w.state.Keys.ReportPathAt(i))) << w.state.Keys.ReportPathAt(i);
  EXPECT_EQ(w.state.Keys.Count(), 2u);
}

}  // namespace
}  // namespace rozurazi
