// The process killed at a random moment of a merge-back, a decode, an options write or a whole
// start, a hundred times each: the next start finds a whole combined text (the old one or the
// new one), a whole options file, every report either in the text or in its files, and no
// archive kept where nothing changed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/day_record.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/work_folder.h"
#include "test_support.h"

namespace rozurazi {
namespace {

constexpr int kRounds = 100;
const std::string kFF = "\x0C";

using Clock = std::chrono::steady_clock;

#ifndef _WIN32

// One run of the helper: started, told to go, killed `delay` after it said "ready" (or left
// to finish when `delay` is negative). Returns the time from "ready" to "done" when it
// finished, else zero.
std::chrono::microseconds RunHelper(const char* operation, const std::string& folder, std::chrono::microseconds delay) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(ROZURAZI_KILL_HELPER, ROZURAZI_KILL_HELPER, operation, folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // Reads one line from the helper; false at its end.
  auto readLine = [&](std::string& line) {
    line.clear();
    char c;
    while (::read(out[0], &c, 1) == 1) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  };
  std::string line;
  std::chrono::microseconds took{0};
  if (readLine(line) && line == "ready") {
    const auto ready = Clock::now();
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      ::kill(pid, SIGKILL);
    } else if (readLine(line) && line == "done") {
      took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - ready);
      ::kill(pid, SIGKILL);  // the looping operations go on after their first round
    }
  } else {
    ADD_FAILURE() << operation << ": the helper did not start";
    ::kill(pid, SIGKILL);
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return took;
}

std::map<std::string, std::string> FilesIn(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Folder())) {
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir.Folder()).generic_string()] =
          TempDir::ReadFile(entry.path().string());
  }
  return files;
}

// A day of 60 reports (every third an E report) after a preamble, which a merge-back drops:
// the text before and after a merge-back differ.
std::string DayText() {
  std::string text = "preamble line\r\n";
  for (int r = 0; r < 60; ++r) {
    char key[16];
    std::snprintf(key, sizeof key, "%cFer%04d", r % 3 == 0 ? 'E' : 'B', r);
    text += kFF + "@" + key + " report\r\n";
    for (int i = 0; i < 30; ++i)
      text += std::string(key) + " line " + std::to_string(i) + std::string(50, '.') + "\r\n";
  }
  return text;
}

// The folders live in memory where the system has such a folder: a kill tests what the
// process leaves, not the disk, and waiting for a disk a few hundred times takes long.
std::filesystem::path Base() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

struct MemoryFolder : TempDir {
  MemoryFolder() : TempDir(Base()) {}
};

// What the next start does first: the run's changed report files go back into the text (or,
// when nothing was changed, the split never finished or the text was already in place, away). Then the text is one
// of `texts` and no report file or file table is left; only the schedule and temporaries,
// which the next write of their file replaces, remain beside it.
void ExpectRecoveredTo(const TempDir& dir, const std::vector<std::string>& texts) {
  RecoverInterruptedRun(dir.Folder());
  auto files = FilesIn(dir);
  const std::string text = files[std::string(names::kCombinedText)];
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), text) != texts.end()) << text.size() << " bytes";
  for (const auto& [name, bytes] : files) {
    const bool temporary = name.size() > 6 && name.compare(name.size() - 6, 6, " (new)") == 0;
    EXPECT_TRUE(temporary || name == names::kCombinedText || name == names::kSchedule) << name << " is left";
  }
}

class KillTest : public ::testing::Test {
 protected:
  std::mt19937 random_{20151128};

  std::chrono::microseconds Delay(std::chrono::microseconds upTo) {
    return std::chrono::microseconds(std::uniform_int_distribution<long long>(0, upTo.count())(random_));
  }
};

TEST_F(KillTest, MergeBackLeavesTheOldTextWithEveryReportOrTheNewText) {
  const std::string oldText = DayText();
  const std::string newText = oldText.substr(oldText.find(kFF));
  auto prepare = [&](TempDir& dir) {
    dir.Write(std::string(names::kSchedule), "R1 08:00\r\n");
    dir.Write(std::string(names::kCombinedText), oldText);
  };
  // The report files a split of the day leaves, to compare with what a kill leaves.
  MemoryFolder reference;
  prepare(reference);
  ReportStore keys;
  ScheduleLines schedule;
  SplitReports(reference.Folder(), keys, schedule);
  const auto splitFiles = FilesIn(reference);

  std::chrono::microseconds longest{0};
  for (int i = 0; i < 3; ++i) {
    MemoryFolder dir;
    prepare(dir);
    longest = std::max(longest, RunHelper("merge", dir.Folder(), std::chrono::microseconds(-1)));
    ASSERT_EQ(dir.Read(std::string(names::kCombinedText)), newText);
  }
  ASSERT_GT(longest.count(), 0);

  int old = 0, oldPartWay = 0, fresh = 0, freshPartWay = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MemoryFolder dir;
    prepare(dir);
    RunHelper("merge", dir.Folder(), Delay(longest + longest / 2));
    auto files = FilesIn(dir);
    const std::string text = files[std::string(names::kCombinedText)];
    files.erase(std::string(names::kCombinedText) + " (new)");  // a temporary, replaced by the next write
    if (text == oldText) {
      // Not replaced yet: every report and twin file is there, whole.
      EXPECT_TRUE(files == splitFiles) << files.size() << " files of " << splitFiles.size();
      ++(FilesIn(dir).size() > splitFiles.size() ? oldPartWay : old);
    } else {
      ASSERT_EQ(text, newText);
      // Replaced: what is left of the report files are whole copies, which the file table
      // (now saying so) names for the next start to delete.
      files.erase(std::string(names::kCombinedText));
      files.erase(std::string(names::kSplitJournal));
      files.erase(std::string(names::kSplitJournal) + " (new)");
      for (const auto& [name, bytes] : files) EXPECT_TRUE(bytes == splitFiles.at(name)) << name;
      ++(files.size() > 1 ? freshPartWay : fresh);
    }
    // No report was changed: a merge-back cut off before its text was in place leaves the
    // day as it was, byte for byte; after that the new text stays.
    ExpectRecoveredTo(dir, {text});
  }
  std::printf("merge-back killed: %d before, %d while writing, %d while deleting, %d after (one takes %lld us)\n", old,
              oldPartWay, freshPartWay, fresh, static_cast<long long>(longest.count()));
}

// A run killed at any moment of its split or after it, with no report changed: the next
// start removes what it wrote and keeps the text as it was, byte for byte.
TEST_F(KillTest, ARunKilledDuringOrAfterItsSplitLeavesNoReportFile) {
  const std::string oldText = DayText();
  const std::string newText = oldText.substr(oldText.find(kFF));
  auto prepare = [&](TempDir& dir) {
    dir.Write(std::string(names::kSchedule), "R1 08:00\r\n");
    dir.Write(std::string(names::kCombinedText), oldText);
  };
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 3; ++i) {
    MemoryFolder dir;
    prepare(dir);
    longest = std::max(longest, RunHelper("split", dir.Folder(), std::chrono::microseconds(-1)));
  }
  ASSERT_GT(longest.count(), 0);
  int merged = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MemoryFolder dir;
    prepare(dir);
    RunHelper("split", dir.Folder(), Delay(longest + longest / 2));
    ExpectRecoveredTo(dir, {oldText});
    merged += dir.Read(std::string(names::kCombinedText)) == newText;
  }
  std::printf("split killed: %d merged back, %d removed\n", merged, kRounds - merged);
}

// A start killed at any moment (the recovery, the decode, the split, the list) with nothing
// changed, a hundred times over: the next start finds the day as the data file decodes it,
// byte for byte, asks nothing and keeps no archive.
TEST_F(KillTest, StartsKilledWithNoChangeKeepNoArchive) {
  MemoryFolder profile;
  const std::string work = profile.Folder() + "BrindlefieldData/Rozurazi/";
  for (const char* sub : {"Exec", "Data", "Help", "Archive"})
    std::filesystem::create_directories(TempDir::FsPath(work + sub));
  TempDir::WriteFile(work + std::string(names::kDataFile), EncodeDataFile(DayText(), 15338));
  // The text as the program decodes it, beside the profile.
  DecodeDataFile(work + std::string(names::kDataFile), profile.Path("decoded"), SettingsRecord().SubscriberTag.str());
  const std::string decoded = profile.Read("decoded");
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 3; ++i)
    longest = std::max(longest, RunHelper("start", profile.Folder(), std::chrono::microseconds(-1)));
  ASSERT_GT(longest.count(), 0);
  const auto start = Clock::now();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunHelper("start", profile.Folder(), Delay(longest + longest / 2));
    ASSERT_GT(RunHelper("start", profile.Folder(), std::chrono::microseconds(-1)).count(), 0);
    EXPECT_FALSE(profile.Exists("asked"));
    ASSERT_TRUE(std::filesystem::is_empty(TempDir::FsPath(work + "Archive")));
    ASSERT_EQ(TempDir::ReadFile(work + std::string(names::kCombinedText)), decoded);
  }
  std::printf(
      "start killed %d times with no change: no archive kept (one start takes %lld us, all %lld ms)\n", kRounds,
      static_cast<long long>(longest.count()),
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
}

TEST_F(KillTest, DecodeLeavesAWholeText) {
  MemoryFolder dir;
  dir.MakeDir("Data");
  // 256 blocks of text with tag spans, so each decode's text is told apart by its tag.
  std::string dat(4096, '\0');
  dat[1] = 1;  // 256 blocks
  for (int b = 0; b < 256; ++b) {
    std::string block(4096, static_cast<char>(SwapAndInvert(' ')));
    block[100] = '\xEF';
    dat += block;
  }
  dir.Write(std::string(names::kDataFile), dat);
  std::map<std::string, std::string> wholeTexts;  // by tag
  for (const char* tag : {"AAAA", "BBBB"}) {
    SettingsRecord settings;
    settings.WorkFolder = dir.Folder();
    settings.SubscriberTag = tag;
    DecodeDataFile(settings);
    wholeTexts[tag] = dir.Read(std::string(names::kCombinedText));
  }
  const std::string oldText = "the previous day\r\n";
  dir.Write(std::string(names::kCombinedText), oldText);
  const auto one = RunHelper("decode", dir.Folder(), std::chrono::microseconds(-1));
  ASSERT_GT(one.count(), 0);
  int replaced = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    dir.Write(std::string(names::kCombinedText), oldText);
    RunHelper("decode", dir.Folder(), Delay(one * 3));
    const std::string text = dir.Read(std::string(names::kCombinedText));
    if (text != oldText) {
      EXPECT_TRUE(text == wholeTexts["AAAA"] || text == wholeTexts["BBBB"]) << text.size() << " bytes";
      ++replaced;
    }
  }
  std::printf("decode killed: %d times after a text was replaced (one takes %lld us)\n", replaced,
              static_cast<long long>(one.count()));
}

TEST_F(KillTest, OptionsWriteLeavesAWholeOptionsFile) {
  MemoryFolder dir;
  dir.MakeDir("Exec");
  const std::string forAXE = "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n";
  const std::string forB = "0000\r\nB\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n";
  dir.Write(std::string(names::kOptionsFile), forAXE);
  const auto one = RunHelper("options", dir.Folder(), std::chrono::microseconds(-1));
  ASSERT_GT(one.count(), 0);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunHelper("options", dir.Folder(), Delay(one * 4));
    const std::string options = dir.Read(std::string(names::kOptionsFile));
    EXPECT_TRUE(options == forAXE || options == forB) << options;
    // The next start reads it as written.
    SettingsRecord settings;
    ReadOptions(settings, dir.Path(std::string(names::kOptionsFile)));
    EXPECT_TRUE(settings.SelectedReportTypes.str() == "AXE" || settings.SelectedReportTypes.str() == "B");
  }
}

#else

TEST(KillTest, NeedsPosixProcesses) { GTEST_SKIP() << "the kill test starts and kills POSIX processes"; }

#endif

}  // namespace
}  // namespace rozurazi
