// rozurazi-tool run as a separate process on a sample day, as scripts use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

#include "data/catalogue.h"
#include "data/decode.h"
#include "platform/folder_lock.h"
#include "support/report_blocks.h"
#include "support/test_support.h"
#include "tools/sample_day.h"
#include "tools/tool_commands.h"

namespace rozurazi {
namespace {

using Result = ProgramRun;

class ToolTest : public ::testing::Test {
 protected:
  // Runs the tool with `args`, feeding `input` on standard input, after the shell commands
  // `before` (limits for the tool's process).
  static Result Run(const std::vector<std::string>& args, const std::string& input = "",
                    const std::string& before = "") {
    return RunProgram(ROZURAZI_TOOL, args, input, before);
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // A work folder with the standard sample day decoded into Rozurazi.TXT.
  void DecodeSampleDay() {
    Result made = Run({"sample-day", work_.Folder()});
    ASSERT_EQ(made.exit, 0) << made.err;
    Result decoded = Run({"decode", work_.Path("Rozurazi.DAT"), work_.Path("Rozurazi.TXT")});
    ASSERT_EQ(decoded.exit, 0) << decoded.err;
    ASSERT_EQ(decoded.out, "Sat 28-Nov-2015\n");
    EXPECT_EQ(decoded.err, "");
  }

  static std::size_t PerformanceLinesInLargestBlock(const std::string& text) {
    const std::string& start = blocks::kHorseStart;
    std::size_t most = 0, count = 0;
    for (const std::string& line : Lines(text)) {
      if (line.find(start) != std::string::npos) count = 0;
      if (line.size() >= 64 && line[41] == '\xB3' && line[63] == '\xB3') most = std::max(most, ++count);
    }
    return most;
  }

  TempDir io_;
  TempDir work_;
};

TEST_F(ToolTest, SampleDayDecodeSplitMergeRoundTrip) {
  DecodeSampleDay();
  sample::Day day = sample::MakeSampleDay({});
  EXPECT_EQ(work_.Read("DezoDump.LST"), day.schedule);

  Result split = Run({"split", work_.Folder()});
  ASSERT_EQ(split.exit, 0) << split.err;
  std::vector<std::string> lines = Lines(split.out);
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(lines.front(), "ARAAqu1128");
  EXPECT_EQ(lines.back(), "schedule 113");
  EXPECT_TRUE(work_.Exists("EPFAqu1128"));
  EXPECT_TRUE(work_.Exists("EP~Aqu1128"));

  // Merging back with split's own output gives the text as decoded, up to its end byte.
  Result merge = Run({"merge", work_.Folder()}, split.out);
  ASSERT_EQ(merge.exit, 0) << merge.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), sample::WithSubscriberTag(day.text, "0000"));
  EXPECT_FALSE(work_.Exists("EPFAqu1128"));
  EXPECT_FALSE(work_.Exists("EP~Aqu1128"));
}

// Keys that cannot name their files: split names them as the window does, prints the keys
// as the text holds them and says once how many got names of their own; merge, told those
// keys, finds the same files and gives the text back.
TEST_F(ToolTest, SplitAndMergeNameEveryReportAlike) {
  const std::vector<std::string> keys = {
      "EPFAqu1128",      "EPGAqu1128",       "../x", "Rozurazi.TXT", "E",     "E~",
      "A0-Tam123456789", "A0-Tam1234567890", "nul",  "EAbc1",        "eabc1", std::string(40, 'B')};
  std::string sections;
  for (const std::string& key : keys) sections += "\x0C@" + key + " title\r\n" + key + " body\r\n";
  work_.Write("Rozurazi.TXT", "before the first section\r\n" + sections);
  work_.Write("DezoDump.LST", "R1\r\nR2\r\n");
  Result split = Run({"split", work_.Folder()});
  ASSERT_EQ(split.exit, 0) << split.err;
  std::vector<std::string> expected = keys;
  expected.push_back("schedule 2");
  EXPECT_EQ(Lines(split.out), expected);
  EXPECT_EQ(split.err,
            "rozurazi-tool: 7 report(s) have keys that cannot name their own files (or name files another "
            "report already has); they are kept under file names of the program's own and listed under "
            "their keys.\n");
  EXPECT_TRUE(work_.Exists("Report 0002"));
  EXPECT_FALSE(std::filesystem::exists(work_.Folder() + "../x"));

  Result merge = Run({"merge", work_.Folder()}, split.out);
  ASSERT_EQ(merge.exit, 0) << merge.err;
  EXPECT_EQ(merge.err, "");
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), sections);
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(work_.Folder())) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"Rozurazi.TXT", "DezoDump.LST", "Rozurazi.LCK"}));
}

// Every command that writes a work folder (splits it, merges it, or writes a file into it or
// into its Data/) waits a while for the folder's lock and then refuses, naming the holder, and
// leaves the folder as it is; a lock let go during the wait lets it run. Each command works in
// a work folder of its own with the sample day split, so that all of them run at once.
TEST_F(ToolTest, CommandsThatWriteTheFolderTakeItsLock) {
  struct Case {
    // "@" at the start of an argument stands for the work folder whose lock is held, "%" for
    // another one (a print into a PDF in the first).
    std::vector<std::string> args;
    bool input = false;  // the split's keys on standard input
    bool qt = false;     // drawn through the printer driver
  };
  const std::vector<Case> cases = {
      {{"split", "@"}},
      {{"merge", "@"}, true},
      {{"catalogue", "@"}},
      {{"scratch", "@ARAAqu1128"}},
      {{"limit", "@EP~Aqu1128", "@EPFAqu1128", "3"}},
      {{"decode", "@Rozurazi.DAT", "@Rozurazi.TXT"}},
      {{"sample-day", "@"}},
      {{"sample-day", "@Data"}},
      {{"pcl", "@ARAAqu1128", "@Rozurazi.PCL", "G"}},
      {{"pdf", "@ARAAqu1128", "@A.pdf", "G"}, false, true},
      {{"print-file", "@ARAAqu1128", "--mode", "0", "--pdf", "@A.pdf"}, false, true},
      {{"print", "@", "--mode", "0", "--keys", "ARAAqu1128", "--pdf", "@A.pdf"}, false, true},
      {{"schedule", "@", "--keys", "ARAAqu1128", "--pdf", "@S.pdf"}, false, true},
      {{"print", "%", "--mode", "0", "--keys", "ARAAqu1128", "--pdf", "@P.pdf"}, false, true},
      {{"schedule", "%", "--keys", "ARAAqu1128", "--pdf", "@S.pdf"}, false, true},
  };
  struct Folder {
    TempDir dir;
    TempDir other;
    std::vector<std::string> args;
    std::string input;
  };
  std::vector<std::unique_ptr<Folder>> folders;
  for (const Case& c : cases) {
    if (c.qt && !ROZURAZI_TOOL_QT) continue;
    auto folder = std::make_unique<Folder>();
    const std::string work = folder->dir.Folder();
    const std::string other = folder->other.Folder();
    ReportStore keys;
    const bool both = std::any_of(c.args.begin(), c.args.end(), [](const std::string& arg) { return arg[0] == '%'; });
    for (const std::string& dir : both ? std::vector<std::string>{work, other} : std::vector<std::string>{work}) {
      sample::WriteSampleDay(dir, {});
      DecodeDataFile(dir + "Rozurazi.DAT", dir + "Rozurazi.TXT", "0000");
      ScheduleLines schedule;
      SplitReports(dir, keys, schedule);
    }
    folder->dir.MakeDir("Data");
    if (c.input)
      for (const std::string& key : keys.FullKeys()) folder->input += key + "\n";
    for (const std::string& arg : c.args) {
      folder->args.push_back(arg[0] == '@' ? work + arg.substr(1) : arg[0] == '%' ? other + arg.substr(1) : arg);
    }
    folders.push_back(std::move(folder));
  }
  // The folder's files and their bytes, but for the lock file.
  const auto contents = [](const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Folder())) {
      const std::string name = entry.path().lexically_relative(dir.Folder()).generic_string();
      if (entry.is_regular_file() && name != "Rozurazi.LCK") files[name] = dir.Read(name);
    }
    return files;
  };
  // Every command at once, each in its own folder, with that folder's lock held by this
  // process: to the end, or let go after `release` while the commands wait.
  const auto runAll = [&folders](std::optional<std::chrono::milliseconds> release) {
    std::vector<FolderLock> held;
    for (const auto& folder : folders) held.push_back(FolderLock::Acquire(folder->dir.Folder(), 0));
    std::vector<std::future<Result>> running;
    for (const auto& folder : folders)
      running.push_back(std::async(std::launch::async, [&folder] { return Run(folder->args, folder->input); }));
    if (release) {
      std::this_thread::sleep_for(*release);
      held.clear();
    }
    std::vector<Result> results;
    for (auto& r : running) results.push_back(r.get());
    return results;
  };

  std::vector<std::map<std::string, std::string>> before;
  for (const auto& folder : folders) before.push_back(contents(folder->dir));
  const std::string holder = "the work folder is in use by Rozurazi (pid " + std::to_string(::getpid()) + ")";
  const std::vector<Result> refused = runAll(std::nullopt);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(folders[i]->args));
    EXPECT_EQ(refused[i].exit, 1);
    EXPECT_NE(refused[i].err.find(holder), std::string::npos) << refused[i].err;
    EXPECT_EQ(Lines(refused[i].err).size(), 1u) << refused[i].err;
    EXPECT_TRUE(contents(folders[i]->dir) == before[i]);
  }
  const std::vector<Result> ran = runAll(std::chrono::milliseconds(500));
  for (std::size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(folders[i]->args));
    EXPECT_EQ(ran[i].exit, 0) << ran[i].err;
  }
  // A report file outside any work folder belongs to no run of the program: its folder gets
  // no lock file.
  const std::string copy = io_.Write("ARAAqu1128", folders.front()->dir.Read("ARAAqu1128"));
  EXPECT_EQ(Run({"scratch", copy}).exit, 0);
  EXPECT_FALSE(io_.Exists("Rozurazi.LCK"));

  DecodeSampleDay();
  // A link in the lock file's place is not followed, and the command does not run.
  std::filesystem::remove(work_.Path("Rozurazi.LCK"));
  std::filesystem::create_symlink(io_.Path("elsewhere"), work_.Path("Rozurazi.LCK"));
  Result linked = Run({"split", work_.Folder()});
  EXPECT_EQ(linked.exit, 1);
  EXPECT_NE(linked.err.find("Rozurazi.LCK"), std::string::npos) << linked.err;
  EXPECT_FALSE(std::filesystem::exists(io_.Path("elsewhere")));
  EXPECT_FALSE(work_.Exists("ARAAqu1128"));
}

// Links planted in the work folder are never written through: a split that meets one where
// a report goes says so and leaves it alone, and a link under the text's temporary name is
// replaced by the program's own file, so the text stays a file of the folder.
TEST_F(ToolTest, WritesDoNotFollowLinksInTheFolder) {
  const std::string text = "\x0C@AAAx\r\none\r\n\x0C@BBBx\r\ntwo\r\n";
  work_.Write("Rozurazi.TXT", text);
  work_.Write("DezoDump.LST", "R1\r\n");
  const std::string outside = io_.Write("outside", "not the program's\n");
  std::filesystem::create_symlink(outside, work_.Path("AAAx"));
  std::filesystem::create_symlink(io_.Path("dangling"), work_.Path("BBBx"));
  Result split = Run({"split", work_.Folder()});
  EXPECT_EQ(split.exit, 1);
  EXPECT_NE(split.err.find("AAAx\": a link stands in its place"), std::string::npos) << split.err;
  EXPECT_EQ(io_.Read("outside"), "not the program's\n");
  EXPECT_TRUE(std::filesystem::is_symlink(work_.Path("AAAx")));
  std::filesystem::remove(work_.Path("AAAx"));
  Result dangling = Run({"split", work_.Folder()});
  EXPECT_EQ(dangling.exit, 1);
  EXPECT_FALSE(std::filesystem::exists(io_.Path("dangling")));
  Run({"merge", work_.Folder()}, dangling.out);
  std::filesystem::remove(work_.Path("BBBx"));

  // The text's temporary name planted as a link to the outside file.
  std::filesystem::create_symlink(outside, work_.Path("Rozurazi.TXT (new)"));
  Result split2 = Run({"split", work_.Folder()});
  ASSERT_EQ(split2.exit, 0) << split2.err;
  Result merge = Run({"merge", work_.Folder()}, split2.out);
  ASSERT_EQ(merge.exit, 0) << merge.err;
  EXPECT_FALSE(std::filesystem::is_symlink(work_.Path("Rozurazi.TXT")));
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), text);
  EXPECT_EQ(io_.Read("outside"), "not the program's\n");
}

// A split that fails part way prints the keys it wrote and says it is incomplete; merge,
// told so, removes those files and the split's file table and leaves the text as it is. Merge refuses to empty a text.
TEST_F(ToolTest, AFailedSplitIsUndoneAndAnEmptyMergeRefused) {
  const std::string text = "\x0C@EAAx\r\none\r\n\x0C@BBBx\r\ntwo\r\n\x0C@ECCx\r\nthree\r\n";
  work_.Write("Rozurazi.TXT", text);
  work_.Write("DezoDump.LST", "R1\r\n");
  std::filesystem::create_directory(work_.Path("BB~x"));  // the second report's twin cannot be created
  Result split = Run({"split", work_.Folder()});
  EXPECT_EQ(split.exit, 1);
  EXPECT_NE(split.err.find("BB~x"), std::string::npos) << split.err;
  // The third report's files may have been written beside the second's: if so, it is listed.
  EXPECT_TRUE(split.out == "EAAx\nBBBx\nsplit incomplete\n" || split.out == "EAAx\nBBBx\nECCx\nsplit incomplete\n")
      << split.out;
  EXPECT_TRUE(work_.Exists("EAAx") && work_.Exists("BBBx"));

  Result undo = Run({"merge", work_.Folder()}, split.out);
  ASSERT_EQ(undo.exit, 0) << undo.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), text);
  EXPECT_FALSE(work_.Exists("EAAx") || work_.Exists("EA~x") || work_.Exists("BBBx") || work_.Exists("ECCx") ||
               work_.Exists("EC~x"));
  EXPECT_TRUE(std::filesystem::is_directory(work_.Path("BB~x")));  // not the split's
  EXPECT_FALSE(work_.Exists("Rozurazi.RUN"));                      // the split's file table goes with its files

  // `: | merge DIR` on the day's text: refused, unless asked for.
  Result empty = Run({"merge", work_.Folder()});
  EXPECT_EQ(empty.exit, 1);
  EXPECT_NE(empty.err.find("no report keys"), std::string::npos) << empty.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), text);
  Result allowed = Run({"merge", work_.Folder(), "--allow-empty"});
  ASSERT_EQ(allowed.exit, 0) << allowed.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), "");
}

// `split | head -2 | merge`: a key list that leaves out reports of the text is refused and
// every file stays; --partial merges just the reports listed.
TEST_F(ToolTest, AMergeOfPartOfTheKeysIsRefusedUnlessPartial) {
  const std::string text = "\x0C@AAAx\r\none\r\n\x0C@BBBx\r\ntwo\r\n\x0C@CCCx\r\nthree\r\n";
  work_.Write("Rozurazi.TXT", text);
  work_.Write("DezoDump.LST", "R1\r\n");
  ASSERT_EQ(Run({"split", work_.Folder()}).exit, 0);
  Result cut = Run({"merge", work_.Folder()}, "AAAx\nBBBx\n");
  EXPECT_EQ(cut.exit, 1);
  EXPECT_NE(cut.err.find("1 of the text's 3 reports are not in the key list"), std::string::npos) << cut.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), text);
  EXPECT_TRUE(work_.Exists("AAAx") && work_.Exists("BBBx") && work_.Exists("CCCx"));
  Result partial = Run({"merge", work_.Folder(), "--partial"}, "AAAx\nBBBx\n");
  ASSERT_EQ(partial.exit, 0) << partial.err;
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), "\x0C@AAAx\r\none\r\n\x0C@BBBx\r\ntwo\r\n");
}

TEST_F(ToolTest, CatalogueListsRowsWithTheirCheckMarks) {
  DecodeSampleDay();
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> mustHave;
    std::vector<std::string> mustNotHave;
    std::size_t rows;
  };
  const std::vector<Case> cases = {
      // Defaults: E columns then A/X pairs; X rows unchecked; Zzz never; Zia's X has no A beside it.
      {{}, {"[x] EPFAqu1128", "[x] ARAAqu1128", "[ ] XMTAqu1128", "[ ] "}, {"Zzz", "BRB", "XMTZia"}, 0},
      // One group and one type: the E report of Aqueduct and its padding.
      {{"--types", "E", "--groups", "Y"}, {"[x] EPFAqu1128"}, {"ARA", "CDx"}, 15},
      {{"--types", "X"}, {}, {"XMT"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"catalogue", work_.Folder()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    Result r = Run(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    bool empty = lines.size() == 1;
    EXPECT_EQ(lines.back(), empty ? "selected -1" : "selected 0");
    lines.pop_back();
    if (c.rows > 0) {
      EXPECT_EQ(lines.size(), c.rows);
    }
    EXPECT_EQ(lines.size() % kCatalogueColumnRows, 0u);
    std::string all = r.out;
    for (const std::string& s : c.mustHave) EXPECT_NE(all.find(s), std::string::npos) << s;
    for (const std::string& s : c.mustNotHave) EXPECT_EQ(all.find(s), std::string::npos) << s;
  }
}

TEST_F(ToolTest, CatalogueRunsTheLimiterUnlessTold) {
  DecodeSampleDay();
  const std::string report = "EPFAqu1128", twin = "EP~Aqu1128";
  Result limited = Run({"catalogue", work_.Folder(), "--types", "E", "--emax", "3"});
  ASSERT_EQ(limited.exit, 0) << limited.err;
  EXPECT_EQ(PerformanceLinesInLargestBlock(work_.Read(report)), 3u);
  EXPECT_EQ(PerformanceLinesInLargestBlock(work_.Read(twin)), 14u);

  Result unlimited = Run({"catalogue", work_.Folder(), "--types", "E", "--emax", "3", "--no-limit"});
  ASSERT_EQ(unlimited.exit, 0) << unlimited.err;
  EXPECT_EQ(work_.Read(report), work_.Read(twin)) << "split wrote both, nothing limited them";

  Result limit = Run({"limit", work_.Path(twin), io_.Path("limited"), "0"});
  ASSERT_EQ(limit.exit, 0) << limit.err;
  EXPECT_EQ(PerformanceLinesInLargestBlock(io_.Read("limited")), 1u) << "a limit of 0 acts as 1";
}

TEST_F(ToolTest, DateAndOptions) {
  EXPECT_EQ(Run({"date", "0"}).out, "Wed 28-Nov-1973\n");
  EXPECT_EQ(Run({"date", "65535"}).out, "Thu 03-May-2153\n");
  std::string file = io_.Write("Rozurazi.OPT", "0000\r\nAB\r\nABC\r\n3e\r\n");
  Result r = Run({"options", file});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "ReservedOptionsLine=0000\nSelectedReportTypes=AB\nSelectedGroups=ABCG\nOptionFlags=3\nemax=14\n");
}

TEST_F(ToolTest, DecodeWritesTheTagAndWarnsAboutAShortFile) {
  ASSERT_EQ(Run({"sample-day", work_.Folder(), "--seed", "5", "--reports", "40"}).exit, 0);
  Result tagged = Run({"decode", work_.Path("Rozurazi.DAT"), work_.Path("Rozurazi.TXT"), "--tag", "WXYZ"});
  ASSERT_EQ(tagged.exit, 0) << tagged.err;
  std::string text = work_.Read("Rozurazi.TXT");
  EXPECT_NE(text.find("subscriber WXYZ "), std::string::npos);
  EXPECT_EQ(text.find(sample::kTagSpanMarker), std::string::npos);

  // A header that announces more blocks than the file holds.
  std::string dat = work_.Read("Rozurazi.DAT");
  std::uint32_t announced = static_cast<unsigned char>(dat[0]) | static_cast<unsigned char>(dat[1]) << 8;
  std::string shortDat = io_.Write("short.DAT", dat.substr(0, 2 * kDataBlockSize));
  Result warned = Run({"decode", shortDat, io_.Path("short.TXT")});
  ASSERT_EQ(warned.exit, 0) << warned.err;
  DecodeResult expected;
  expected.RaceDate = "Sat 28-Nov-2015";
  expected.AnnouncedBlocks = announced;
  expected.FoundBlocks = 1;
  EXPECT_EQ(warned.out, "Sat 28-Nov-2015\n");
  EXPECT_EQ(warned.err, IncompleteDataWarning(expected) + "\n");
}

// The sample day's A reports mark scratched horses in their odds blocks: the tool takes
// them out and rescales the rest, as the editor's OK does.
TEST_F(ToolTest, ScratchRemovesMarkedHorsesAndRescales) {
  DecodeSampleDay();
  ASSERT_EQ(Run({"split", work_.Folder()}).exit, 0);
  const std::string report = work_.Read("ARAAqu1128");
  const std::size_t marked = report.find("\r\n\xB3!");
  ASSERT_NE(marked, std::string::npos);
  Result r = Run({"scratch", work_.Path("ARAAqu1128")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string after = work_.Read("ARAAqu1128");
  EXPECT_EQ(after.find("\r\n\xB3!"), std::string::npos);
  EXPECT_LT(after.size(), report.size());
  EXPECT_EQ(
      Lines(after).size() + std::count(report.begin(), report.end(), '!') - std::count(after.begin(), after.end(), '!'),
      Lines(report).size());
  // A second run finds nothing to take out; the shares already add up, so at most the
  // last digit of a value moves.
  ASSERT_EQ(Run({"scratch", work_.Path("ARAAqu1128")}).exit, 0);
  EXPECT_EQ(work_.Read("ARAAqu1128").size(), after.size());
}

TEST_F(ToolTest, ErrorsExitNonZeroWithOneLine) {
  DecodeSampleDay();
  const std::string before = work_.Read("Rozurazi.TXT");
  const std::string missing = io_.Path("missing");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit;
    std::string named;  // what the message must name
  };
  const std::vector<Case> cases = {
      {{"decode", missing + ".DAT", io_.Path("out.TXT")}, "", 1, missing + ".DAT"},
      {{"split", missing}, "", 1, "DezoDump.LST"},
      {{"catalogue", missing}, "", 1, "DezoDump.LST"},
      {{"options", missing}, "", 1, missing},
      {{"limit", missing, io_.Path("out"), "3"}, "", 1, missing},
      {{"scratch", missing}, "", 1, missing},
      {{"scratch"}, "", 2, "scratch FILE"},
      {{"sample-day", missing}, "", 1, "Rozurazi.DAT"},
      // Merges that would empty the day's text.
      {{"merge", work_.Folder()}, "", 1, "no report keys"},
      {{"merge", work_.Folder()}, "schedule 113\n", 1, "no report keys"},
      {{"merge", work_.Folder()}, "../Rozurazi.TXT\nARAAqu1128\n", 1, "none of the 2 report keys"},
      {{"merge", work_.Folder()}, "EPF Aqu1128\n", 1, "\"EPF Aqu1128\" is not a report key"},
      {{"date", "65536"}, "", 2, "date N"},
      {{"decode", "only-one"}, "", 2, "decode DAT TXT"},
      {{"decode", "a", "b", "--tag", "AB"}, "", 2, "four characters"},
      {{"catalogue", work_.Folder(), "--emax", "x"}, "", 2, "emax"},
      {{"frobnicate"}, "", 2, "unknown command"},
      // Every command line is read by its command's declaration before any executable is chosen.
      {{"pcl", missing, io_.Path("out.pcl"), "Z"}, "", 2, "G, H, I or J"},
      {{"pdf", missing, io_.Path("out.pdf"), "Z"}, "", 2, "G, H, I or J"},
      {{"pcl", missing, io_.Path("out.pcl"), "H", "--paper", "a4"}, "", 2, "unknown option --paper"},
      {{"print", work_.Folder()}, "", 2, "--mode"},
      {{"print", work_.Folder(), "--mode", "8"}, "", 2, "the print mode"},
      {{"print", work_.Folder(), "--mode", "2", "--mode", "4", "--pdf", "o.pdf"}, "", 2, "--pdf needs a WIN mode"},
      {{"print-file", missing, "--mode", "2", "--printer", "p", "--pdf", "o.pdf"}, "", 2, "exclude each other"},
      {{"schedule", work_.Folder(), "--pdf", "o.pdf", "--printer", "p"}, "", 2, "exclude each other"},
      {{"spool"}, "", 2, "spool FILE [--printer NAME]"},
      {{}, "", 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Result r = Run(c.args, c.input);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    if (c.exit == 1) {
      EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
  }
  // The refused merges touched nothing.
  EXPECT_EQ(work_.Read("Rozurazi.TXT"), before);
}

// --help gives every declared command's usage with its description under it, wrapped; COMMAND
// --help gives that command's part of it; --version the program's version.
TEST_F(ToolTest, HelpDescribesEveryCommandFromItsDeclaration) {
  const Result help = Run({"--help"});
  ASSERT_EQ(help.exit, 0) << help.err;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: rozurazi-tool COMMAND [ARGUMENTS]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("\n       rozurazi-tool --version\n"), std::string::npos) << help.out;
  // The descriptions are wrapped (a usage line is not: it is one line in the manual page too).
  for (const std::string& line : Lines(help.out)) {
    if (line.rfind("      ", 0) == 0) {
      EXPECT_LE(line.size(), 79u) << line;
    }
  }
  std::set<std::string> described;
  for (const tool::CommandDeclaration& c : tool::Declarations()) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(std::string(c.description).size(), 20u);
    const std::string part = tool::Help(c);
    EXPECT_EQ(part.rfind("  rozurazi-tool " + tool::Usage(c) + "\n      ", 0), 0u) << part;
    EXPECT_NE(help.out.find("\n\n" + part), std::string::npos) << part;
    const Result one = Run({c.name, "--help"});
    EXPECT_EQ(one.exit, 0);
    EXPECT_EQ(one.out, "usage:\n" + part);
    described.insert(c.name);
  }
  EXPECT_EQ(described.size(), 15u);
  // The description's words as declared, wrapped at blanks only.
  const Result merge = Run({"merge", "--help"});
  EXPECT_EQ(merge.out,
            "usage:\n"
            "  rozurazi-tool merge DIR [--allow-empty] [--partial]\n"
            "      Merge the report files of DIR back into DIR/Rozurazi.TXT, as the program\n"
            "      does at close, reading the report keys on standard input as split prints\n"
            "      them; after \"split incomplete\" it removes those files and keeps the text.\n"
            "      It refuses to empty the text when no key, or no key's file, is there,\n"
            "      unless --allow-empty, and a key list that leaves out reports of the text,\n"
            "      unless --partial.\n");
  tool::CommandDeclaration longWord{"x", {}, {}, "short words then averyveryverylongwordthatdoesnotfit end"};
  EXPECT_EQ(tool::Help(longWord, 20),
            "  rozurazi-tool x\n      short words\n      then\n      averyveryverylongwordthatdoesnotfit\n      end\n");

  const Result version = Run({"--version"});
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.out, std::string("rozurazi-tool ") + ROZURAZI_PROJECT_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

// rozurazi-tool spools and prints the PCL modes itself; only what draws through Qt goes to
// rozurazi-tool-qt. A copy of the tool alone in a folder shows which is which.
TEST_F(ToolTest, OnlyTheCommandsThatDrawAreHandedOver) {
  const std::string lone = io_.Path("rozurazi-tool");
  std::filesystem::copy_file(ROZURAZI_TOOL, lone);
  std::filesystem::permissions(lone, std::filesystem::perms::owner_all);
  DecodeSampleDay();
  const std::string missing = io_.Path("missing.pcl");
  const std::string helper = io_.Path("rozurazi-tool-qt");
  struct Case {
    std::vector<std::string> args;
    bool handedOver;
  };
  const std::vector<Case> cases = {
      // Run here: they fail on the missing file or the printer, not for want of a helper.
      {{"spool", missing, "--printer", "p"}, false},
      {{"print-file", missing, "--mode", "6", "--printer", "p"}, false},
      {{"print", work_.Folder(), "--mode", "4", "--keys", "no-such-key", "--printer", "p"}, false},
      {{"pdf", missing, io_.Path("out.pdf"), "H"}, true},
      {{"print-file", missing, "--mode", "2", "--pdf", io_.Path("o.pdf")}, true},
      {{"print", work_.Folder(), "--mode", "0", "--pdf", io_.Path("p.pdf")}, true},
      {{"schedule", work_.Folder(), "--pdf", io_.Path("s.pdf")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Result r = RunProgram(lone, c.args);
    EXPECT_NE(r.exit, 0);
    const std::string handOver = "cannot start \"" + helper + "\" for the command \"" + c.args[0] + "\"";
    EXPECT_EQ(r.err.find(handOver) != std::string::npos, c.handedOver) << r.err;
  }
}

// A file-size limit makes a write fail like a full disk: the usual one-line error naming
// the file asked for, exit 1, the previous text whole, no temporary left.
TEST_F(ToolTest, FileSizeLimitGivesTheUsualErrorAndKeepsThePreviousText) {
  DecodeSampleDay();
  const std::string text = work_.Read("Rozurazi.TXT");
  ASSERT_GT(text.size(), 100000u);
  Result split = Run({"split", work_.Folder()});
  ASSERT_EQ(split.exit, 0) << split.err;
  // 64 blocks of 512 bytes: every report file fits, the day's text does not.
  const std::string limit = "ulimit -f 64 && ";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"decode", {"decode", work_.Path("Rozurazi.DAT"), work_.Path("Rozurazi.TXT")}, ""},
      {"merge", {"merge", work_.Folder()}, split.out},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args, c.input, limit);
    EXPECT_EQ(r.exit, 1) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "rozurazi-tool: Cannot write file \"" + work_.Path("Rozurazi.TXT") +
                         "\": " + std::generic_category().message(EFBIG) + "\n")
        << c.name;
    EXPECT_EQ(work_.Read("Rozurazi.TXT"), text) << c.name;
    EXPECT_FALSE(work_.Exists("Rozurazi.TXT (new)")) << c.name;
  }
  // Nothing was merged: every report file is still there.
  for (const std::string& key : Lines(split.out)) {
    if (key.rfind("schedule ", 0) != 0) {
      EXPECT_TRUE(work_.Exists(key)) << key;
    }
  }
}

}  // namespace
}  // namespace rozurazi
