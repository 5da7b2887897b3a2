// The process killed at a random moment of a merge-back, a decode, an options write or a whole
// start, a hundred times each: the next start finds a whole combined text (the old one or the
// new one), a whole options file, every report either in the text or in its files, and no
// archive kept where nothing changed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "support/test_support.h"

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

#ifdef ROZURAZI_PROGRAM

// ---------------------------------------------------------------- the program ended by signals

// A private X server, started with the test and ended with it (or earlier, as a lost display).
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') number_ += c;
    ::close(out[0]);
  }
  ~PrivateDisplay() { End(); }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Up() const { return !number_.empty(); }
  std::string Name() const { return ":" + number_; }
  // The X server goes away, as a display does under a running program.
  void End() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Runs xdotool on this display; true when it succeeded within thirty seconds (a loaded machine shows a window late).
  bool Xdotool(const std::string& arguments) const {
    const std::string command = "DISPLAY=" + Name() + " timeout 30 xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

 private:
  pid_t pid_ = -1;
  std::string number_;
};

bool Installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

template <typename F>
bool WaitUntil(F condition, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A user's profile with the work folder laid out, and a day of `reports` reports in it.
struct Day {
  TempDir profile;
  std::string work = profile.Folder() + "BrindlefieldData/Rozurazi/";
  TempDir runtime;
  std::vector<std::string> keys;

  explicit Day(int reports) {
    for (const char* folder : {"Exec", "Data", "Help", "Archive"}) std::filesystem::create_directories(work + folder);
    std::filesystem::create_directories(profile.Folder() + "home/Desktop");
    std::filesystem::permissions(runtime.Folder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::string text = "lines before the first report\r\n";
    for (int r = 0; r < reports; ++r) {
      char key[16];
      std::snprintf(key, sizeof key, "%c%02dTam%03d", r % 2 == 0 ? 'A' : 'X', r % 100, r);
      keys.push_back(key);
      text += kFF + "@" + key + " report\r\n";
      for (int i = 0; i < 20; ++i)
        text += " " + std::string(key) + " line " + std::to_string(i) + " \xB3\xC4\xC4\xB3\r\n";
    }
    TempDir::WriteFile(work + std::string(names::kCombinedText), text);
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(TempDir::FsPath(work + name)); }
  std::string Text() const { return TempDir::ReadFile(work + std::string(names::kCombinedText)); }
  void Edit(const std::string& key, const std::string& mark) const {
    TempDir::WriteFile(work + key, TempDir::ReadFile(work + key) + mark + "\r\n");
  }

  // How often `mark` is found in the work folder's files, its archives included.
  int Count(const std::string& mark) const {
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = TempDir::ReadFile(entry.path().string());
      for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) ++found;
    }
    return found;
  }

  // The day is merged back: every report in the text once, no report file, no file table.
  void ExpectMergedBack() const {
    const std::string text = Text();
    for (const std::string& key : keys) {
      EXPECT_FALSE(Has(key)) << key << " is left";
      EXPECT_NE(text.find("@" + key + " report\r\n"), std::string::npos) << key << " is not in the text";
    }
    EXPECT_FALSE(Has(std::string(names::kSplitJournal)));
  }
};

// The program started on `day` on `display`; with `unattended` its boxes go to standard error.
pid_t StartProgram(const Day& day, const PrivateDisplay& display, bool unattended) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string profile = day.profile.Folder().substr(0, day.profile.Folder().size() - 1);
    ::setenv("USERPROFILE", profile.c_str(), 1);
    ::setenv("HOME", (day.profile.Folder() + "home").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", day.runtime.Folder().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DISPLAY", display.Name().c_str(), 1);
    for (const char* name : {"WAYLAND_DISPLAY", "XAUTHORITY", "XDG_DESKTOP_DIR", "XDG_CONFIG_HOME"}) ::unsetenv(name);
    if (unattended) {
      ::setenv("ROZURAZI_UNATTENDED", "1", 1);
    } else {
      ::unsetenv("ROZURAZI_UNATTENDED");
    }
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 2);
    ::execl(ROZURAZI_PROGRAM, ROZURAZI_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Waits up to 20 s for the program to end; its wait status, or -1 (and it is killed).
int EndOf(pid_t pid) {
  int status = 0;
  for (int waited = 0; waited < 20000; waited += 5) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
  }
  std::mt19937 random_{20270104};
};

// A signal from the first report file the split writes on, before the window exists or
// while it is built: the process waits for the start's file work and closes as the close
// box does, ending normally with the day merged back.
TEST_F(SignalTest, ASignalDuringTheStartMergesTheDayBack) {
  PrivateDisplay display;
  ASSERT_TRUE(display.Up());
  int trials = 0, lost = 0;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE("signal " + std::to_string(signal) + ", round " + std::to_string(round));
      Day day(1100);
      const pid_t pid = StartProgram(day, display, true);
      ASSERT_TRUE(WaitUntil([&] { return day.Has(day.keys.front()); }, 20000));
      std::this_thread::sleep_for(
          std::chrono::microseconds(round == 0 ? 0 : std::uniform_int_distribution<int>(0, 400000)(random_)));
      ::kill(pid, signal);
      const int status = EndOf(pid);
      ++trials;
      lost += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
      day.ExpectMergedBack();
    }
  }
  std::printf("signals during the start: %d trials, %d ended without the close\n", trials, lost);
}

// The start's warnings show (a day larger than the list) while the window takes the day
// over: a signal or a display lost then still merges the day back, with an edit made to a
// report file meanwhile found once.
TEST_F(SignalTest, AnEndWithAStartWarningUpMergesTheDayBack) {
  enum class End { Term, Hup, DisplayLost };
  for (const End end : {End::Term, End::Hup, End::DisplayLost}) {
    SCOPED_TRACE("end " + std::to_string(static_cast<int>(end)));
    PrivateDisplay display;
    ASSERT_TRUE(display.Up());
    Day day(1100);
    const pid_t pid = StartProgram(day, display, false);
    ASSERT_TRUE(display.Xdotool("search --sync --name '^Rozurazi$'")) << "no warning box";
    const std::string mark = "an edit made while the warning showed";
    day.Edit(day.keys[2], mark);
    if (end == End::DisplayLost) {
      display.End();
    } else {
      ::kill(pid, end == End::Term ? SIGTERM : SIGHUP);
    }
    const int status = EndOf(pid);
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    day.ExpectMergedBack();
    EXPECT_EQ(day.Count(mark), 1);
  }
}

// The scratch editor open on a report, changed from the keyboard, alone or with its
// "throw away the changes?" question up, then a signal or a lost display: the typed text is
// kept (written to the report as OK writes it) and the day merged back. A dialog without
// changes to keep (the options) goes without a word.
TEST_F(SignalTest, AnEndKeepsTheOpenEditorsChanges) {
  enum class Open { Editor, Question, Options };
  enum class End { Term, Hup, DisplayLost };
  struct Case {
    Open open;
    End end;
  };
  int trials = 0;
  for (const Case c : {Case{Open::Editor, End::Term}, Case{Open::Editor, End::Hup}, Case{Open::Question, End::Term},
                       Case{Open::Question, End::Hup}, Case{Open::Editor, End::DisplayLost},
                       Case{Open::Question, End::DisplayLost}, Case{Open::Options, End::Term}}) {
    SCOPED_TRACE("open " + std::to_string(static_cast<int>(c.open)) + ", end " +
                 std::to_string(static_cast<int>(c.end)));
    PrivateDisplay display;
    ASSERT_TRUE(display.Up());
    Day day(6);
    const pid_t pid = StartProgram(day, display, false);
    if (c.open == Open::Options) {
      ASSERT_TRUE(display.Xdotool("search --sync --name 'Build' windowfocus --sync key alt+o"));
      ASSERT_TRUE(display.Xdotool("search --sync --name '^Options$'")) << "no options dialog";
    } else {
      ASSERT_TRUE(display.Xdotool("search --sync --name 'Build' windowfocus --sync key alt+s"));
      ASSERT_TRUE(display.Xdotool("search --sync --name '^Edit$' windowfocus --sync type TYPEDINTHEEDITOR"));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (c.open == Open::Question) {
      ASSERT_TRUE(display.Xdotool("search --sync --name '^Edit$' key Escape"));
      ASSERT_TRUE(display.Xdotool("search --sync --name '^Rozurazi$'")) << "no question";
    }
    if (c.end == End::DisplayLost) {
      display.End();
    } else {
      ::kill(pid, c.end == End::Term ? SIGTERM : SIGHUP);
    }
    const int status = EndOf(pid);
    ++trials;
    EXPECT_TRUE(WIFEXITED(status)) << "wait status " << status;
    if (c.end != End::DisplayLost) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    day.ExpectMergedBack();
    EXPECT_EQ(day.Count("TYPEDINTHEEDITOR"), c.open == Open::Options ? 0 : 1);
  }
  std::printf("ends with a dialog up: %d trials\n", trials);
}

#endif  // ROZURAZI_PROGRAM

#else

TEST(KillTest, NeedsPosixProcesses) { GTEST_SKIP() << "the kill test starts and kills POSIX processes"; }

#endif

}  // namespace
}  // namespace rozurazi
