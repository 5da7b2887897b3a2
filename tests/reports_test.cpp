#include "data/reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/failing_files.h"
#include "test_support.h"

namespace rozurazi {
namespace {

const std::string kFF = "\x0C";
const std::string kMark = "\x02";

// The files of a folder, by name.
std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Folder())) names.insert(entry.path().filename());
  return names;
}

// A work folder with a schedule and a combined text.
struct Day {
  TempDir dir;
  ReportKeys keys;
  ScheduleLines schedule;

  explicit Day(const std::string& text, const std::string& scheduleText = "R1 08:00\r\n") {
    dir.Write("DezoDump.LST", scheduleText);
    dir.Write("Rozurazi.TXT", text);
  }
  void Split() { SplitReports(dir.Folder(), keys, schedule); }
  void Merge() { MergeReports(dir.Folder(), keys); }
};

TEST(SectionStartKey, Rules) {
  struct Case {
    std::string line;
    std::string key;
  };
  const std::vector<Case> cases = {
      {kFF + "@ESAx0615 page 1", "ESAx0615"},
      {kMark + "@AGGx", "AGGx"},
      {"title " + kFF + " more @BFer12\tx", "BFer12"},
      {kFF + "@ABC@DEF x", "ABC@DEF"},  // only the first "@" counts
      {kFF + "@A\xB3Z x", "A\xB3Z"},    // bytes above 0x7F belong to the key
      {kFF + "x@ @EKee", ""},           // nothing usable after the first "@"
      {kFF + "@", ""},
      {kFF + "no at sign", ""},
      {"@ESAx0615 without a section mark", ""},
      {kFF + "@E" + std::string("\x01") + "x", "E"},  // a control character ends the key
  };
  for (const Case& c : cases) EXPECT_EQ(SectionStartKey(c.line), c.key) << c.line;
}

TEST(TwinName, ThirdCharacterBecomesTilde) {
  struct Case {
    const char* key;
    const char* twin;
  };
  const std::vector<Case> cases = {
      {"ESAx0615", "ES~x0615"}, {"ABC", "AB~"}, {"AB", "AB~"}, {"A", "A~~"}, {"", "~~~"},
  };
  for (const Case& c : cases) EXPECT_EQ(TwinName(c.key), c.twin) << c.key;
}

TEST(InvalidKeyReason, RefusesNamesOutsideTheFolderAndTheProgramsOwnFiles) {
  const std::vector<std::string> valid = {"ESAx0615", "A", "AB", "XGGx-2", "BFer.2", "a..b", "E\xB3x", "Executive"};
  for (const std::string& key : valid) EXPECT_EQ(InvalidKeyReason(key), "") << key;
  const std::vector<std::string> invalid = {
      "",
      ".",
      "..",
      "../Data",
      "E/x",
      "E\\x",
      "C:x",
      "EA~x",
      "AB~",
      "Rozurazi.TXT",
      "rozurazi.txt",
      "DEZODUMP.LST",
      "Rozurazi.PRN",
      "Rozurazi.PCL",
      "Rozurazi.TMP",
      "Exec",
      "data",
      "Help",
      "ARCHIVE",
      "E\x01x",
      "Ex.",
      "E?x",
      "E*x",
      "NUL",
      "con.txt",
      "COM1",
      "lpt9.x",
  };
  for (const std::string& key : invalid) EXPECT_NE(InvalidKeyReason(key), "") << key;
}

TEST(SplitReports, CutsTheTextAtSectionStarts) {
  const std::string text = "preface line\r\n" +  // before any section: dropped
                           kFF +
                           "@ESAx0615 page 1\r\n"  // section 1
                           "line a\r\n"
                           "@BFer1 not a section without a mark\r\n" +
                           kFF + "@ text after a blank\r\n" +  // ordinary line
                           kFF + "no at sign\r\n" +            // ordinary line
                           kMark +
                           "@AGGx\r\n"  // section 2
                           "line b\n"   // LF alone also ends a line
                           "last line without end";
  Day day(text);
  day.Split();
  EXPECT_EQ(day.keys.Keys, (std::vector<std::string>{"ESAx0615", "AGGx"}));
  EXPECT_EQ(day.keys.ExtraSections, 0u);
  const std::string first = kFF + "@ESAx0615 page 1\r\nline a\r\n@BFer1 not a section without a mark\r\n" + kFF +
                            "@ text after a blank\r\n" + kFF + "no at sign\r\n";
  const std::string second = kMark + "@AGGx\r\nline b\r\nlast line without end\r\n";
  EXPECT_EQ(day.dir.Read("ESAx0615"), first);
  EXPECT_EQ(day.dir.Read("ES~x0615"), first);
  EXPECT_EQ(day.dir.Read("AGGx"), second);
  EXPECT_EQ(day.dir.Read("AG~x"), second);
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);  // the combined text is left as it was
  EXPECT_EQ(FilesIn(day.dir),
            (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "ESAx0615", "ES~x0615", "AGGx", "AG~x"}));
  // Every consumer reaches the files through the store.
  EXPECT_TRUE(day.keys.Complete());
  EXPECT_EQ(day.keys.ReportPath("ESAx0615"), day.dir.Path("ESAx0615"));
  EXPECT_EQ(day.keys.TwinPath("ESAx0615"), day.dir.Path("ES~x0615"));
  EXPECT_EQ(day.keys.ReportPath("AGGx"), day.dir.Path("AGGx"));
  EXPECT_EQ(day.keys.TwinPath("AGGx"), day.dir.Path("AG~x"));
  EXPECT_EQ(day.keys.ReportPath("BFer1"), "");  // no report of this split
  EXPECT_EQ(day.keys.TwinPath(""), "");
}

TEST(SplitReports, TextWithoutSectionsOrEndedByTextEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
    std::set<std::string> files;
  };
  const std::vector<Case> cases = {
      {"no section start", "a\r\n" + kFF + "b\r\n@Ex\r\n", {}, {}},
      {"empty text", "", {}, {}},
      {"0x1A ends the split",
       kFF +
           "@EAAx\r\nkept\r\ncut\x1A"
           "after\r\n" +
           kFF + "@EBBx\r\n",
       {"EAAx"},
       {"EAAx", "EA~x"}},
      {"short keys get a filled twin name", kFF + "@A\r\n" + kFF + "@XY\r\n", {"A", "XY"}, {"A", "A~~", "XY", "XY~"}},
  };
  for (const Case& c : cases) {
    Day day(c.text);
    day.Split();
    EXPECT_EQ(day.keys.Keys, c.keys) << c.name;
    std::set<std::string> files = c.files;
    files.insert({"DezoDump.LST", "Rozurazi.TXT"});
    EXPECT_EQ(FilesIn(day.dir), files) << c.name;
  }
  Day ended(cases[2].text);
  ended.Split();
  EXPECT_EQ(ended.dir.Read("EAAx"), kFF + "@EAAx\r\nkept\r\ncut\r\n");
}

TEST(SplitReports, LoadsTheSchedule) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
    std::size_t dropped;
  };
  std::string many;
  for (int i = 1; i <= 515; ++i) many += "line " + std::to_string(i) + "\r\n";
  const std::string seventy(70, 's');
  const std::vector<Case> cases = {
      {"three lines", "SAx 1\r\nGGx 2\r\nKee 3\r\n", {"SAx 1", "GGx 2", "Kee 3"}, 0},
      {"a long line keeps 63 characters", seventy + "\r\nnext\r\n", {seventy.substr(0, 63), "next"}, 0},
      {"empty file", "", {}, 0},
      {"text end stops the schedule", "one\r\n\x1Atwo\r\n", {"one"}, 0},
  };
  for (const Case& c : cases) {
    Day day(kFF + "@EAAx\r\n", c.file);
    day.schedule.Lines = {"stale"};
    day.Split();
    EXPECT_EQ(day.schedule.Lines, c.lines) << c.name;
    EXPECT_EQ(day.schedule.Dropped, c.dropped) << c.name;
  }
  Day full(kFF + "@EAAx\r\n", many);
  full.Split();
  ASSERT_EQ(full.schedule.Count(), kScheduleCapacity);
  EXPECT_EQ(full.schedule.Lines.front(), "line 1");
  EXPECT_EQ(full.schedule.Lines.back(), "line 511");
  EXPECT_EQ(full.schedule.Dropped, 4u);
  EXPECT_NE(SplitCapacityWarning(full.keys, full.schedule).find("4 schedule line(s)"), std::string::npos);
  EXPECT_EQ(SplitCapacityWarning(ReportKeys{}, ScheduleLines{}), "");
}

TEST(SplitReports, MissingScheduleFailsBeforeAnyReportFile) {
  Day day(kFF + "@EAAx\r\n");
  DeleteFile(day.dir.Path("DezoDump.LST"));
  EXPECT_THROW(day.Split(), IoError);
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"Rozurazi.TXT"}));
}

// A key that is no plain file name of the work folder stops the split before any of its
// files exists; the reports before it are complete.
TEST(SplitReports, InvalidKeyStopsTheSplitSafely) {
  const std::vector<std::string> badKeys = {"../EOut",      "E/sub",        "E\\x",         "C:E",  "..",      "EA~x",
                                            "Rozurazi.TXT", "rozurazi.txt", "DezoDump.LST", "Exec", "Archive", "E?"};
  for (const std::string& bad : badKeys) {
    const std::string text = kFF + "@EAAx\r\none\r\n" + kFF + "@BBBx\r\ntwo\r\n" + kFF + "@" + bad + " x\r\nthree\r\n" +
                             kFF + "@ECCx\r\nfour\r\n";
    Day day(text);
    day.dir.MakeDir("Exec");
    day.dir.MakeDir("Archive");
    try {
      day.Split();
      ADD_FAILURE() << bad << ": no error";
    } catch (const IoError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
      EXPECT_NE(message.find(day.dir.Path(bad)), std::string::npos) << message;
      EXPECT_NE(message.find("invalid file name"), std::string::npos) << message;
    }
    EXPECT_EQ(day.keys.Keys, (std::vector<std::string>{"EAAx", "BBBx"})) << bad;
    EXPECT_FALSE(day.keys.Complete()) << bad;
    EXPECT_EQ(day.dir.Read("EAAx"), kFF + "@EAAx\r\none\r\n") << bad;
    EXPECT_EQ(day.dir.Read("EA~x"), kFF + "@EAAx\r\none\r\n") << bad;
    EXPECT_EQ(day.dir.Read("BB~x"), kFF + "@BBBx\r\ntwo\r\n") << bad;
    EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text) << bad;
    EXPECT_EQ(day.dir.Read("DezoDump.LST"), "R1 08:00\r\n") << bad;
    EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "Exec", "Archive", "EAAx",
                                                       "EA~x", "BBBx", "BB~x"}))
        << bad;
    EXPECT_FALSE(std::filesystem::exists(day.dir.Folder() + "../EOut")) << bad;
  }
}

TEST(SplitReports, LongKeysNameTheirFilesByTheFifteenCharactersKept) {
  Day day(kFF + "@EKeeLongKey0123456789 x\r\nbody\r\n");
  day.Split();
  ASSERT_EQ(day.keys.Keys, (std::vector<std::string>{"EKeeLongKey0123"}));
  EXPECT_EQ(FilesIn(day.dir),
            (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "EKeeLongKey0123", "EK~eLongKey0123"}));
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@EKeeLongKey0123456789 x\r\nbody\r\n");
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}));
}

TEST(SplitReports, DuplicateKeysKeepTheLaterSection) {
  Day day(kFF + "@EAAx\r\nfirst\r\n" + kFF + "@BBBx\r\nb\r\n" + kFF + "@EAAx\r\nsecond\r\n");
  day.Split();
  EXPECT_EQ(day.keys.Keys, (std::vector<std::string>{"EAAx", "BBBx", "EAAx"}));
  EXPECT_EQ(day.dir.Read("EAAx"), kFF + "@EAAx\r\nsecond\r\n");
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@EAAx\r\nsecond\r\n" + kFF + "@BBBx\r\nb\r\n");
}

TEST(SplitReports, SectionsBeyondTheKeyTableStayInTheLastReport) {
  std::string text;
  for (std::size_t i = 0; i < kReportKeyCapacity + 3; ++i)
    text += kFF + "@Bxx" + std::to_string(10000 + i) + "\r\nx\r\n";
  Day day(text);
  day.Split();
  ASSERT_EQ(day.keys.Count(), kReportKeyCapacity);
  EXPECT_EQ(day.keys.ExtraSections, 3u);
  EXPECT_NE(SplitCapacityWarning(day.keys, day.schedule).find("3 report(s) beyond the first 1024"), std::string::npos);
  const std::string last = day.keys.Keys.back();
  EXPECT_EQ(last, "Bxx11023");
  EXPECT_EQ(day.dir.Read(last), kFF + "@Bxx11023\r\nx\r\n" + kFF + "@Bxx11024\r\nx\r\n" + kFF + "@Bxx11025\r\nx\r\n" +
                                    kFF + "@Bxx11026\r\nx\r\n");
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  EXPECT_EQ(FilesIn(day.dir).size(), 2u);
}

TEST(MergeReports, RestoresTheTextAndRemovesTheReportFiles) {
  const std::string text = "preface\r\n" + kFF + "@BFer1\r\nb line\r\n" + kFF + "@ESAx0615\r\ne1\r\ne2\r\ne3\r\n" +
                           kFF + "@AGGx\r\na line\r\n";
  Day day(text);
  day.Split();
  day.dir.Write("ESAx0615", "limited\r\n");          // rewritten by the limiter: the twin holds the report
  day.dir.Write("AGGx", kFF + "@AGGx\r\nedited\n");  // rewritten by the editor: the report file holds it
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"),
            kFF + "@BFer1\r\nb line\r\n" + kFF + "@ESAx0615\r\ne1\r\ne2\r\ne3\r\n" + kFF + "@AGGx\r\nedited\r\n");
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}));
  EXPECT_EQ(day.keys.Count(), 3u);  // left for the caller to replace
}

TEST(MergeReports, SkipsMissingSourcesAndNeedsTheCombinedText) {
  Day day(kFF + "@BFer1\r\nb\r\n" + kFF + "@ESAx1\r\ne\r\n" + kFF + "@AGGx\r\na\r\n");
  day.Split();
  DeleteFile(day.dir.Path("ES~x1"));  // an E report's source is its twin
  DeleteFile(day.dir.Path("AGGx"));   // any other report's source is its report file
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@BFer1\r\nb\r\n");
  // Neither file of a skipped entry is touched.
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "ESAx1", "AG~x"}));

  Day gone(kFF + "@BFer1\r\nb\r\n");
  gone.Split();
  DeleteFile(gone.dir.Path("Rozurazi.TXT"));
  gone.Merge();
  EXPECT_EQ(FilesIn(gone.dir), (std::set<std::string>{"DezoDump.LST", "BFer1", "BF~r1"}));
}

TEST(MergeReports, KeysThatNameNoReportFileAreNeverTouched) {
  TempDir parent;
  parent.MakeDir("work");
  parent.Write("Outside", "outside\r\n");
  parent.Write("Ou~side", "outside twin\r\n");
  const std::string folder = parent.Path("work/");
  parent.Write("work/Rozurazi.TXT", "old\r\n");
  ReportKeys keys;
  keys.Keys = {"../Outside", "Rozurazi.TXT"};
  MergeReports(folder, keys);
  EXPECT_EQ(parent.Read("Outside"), "outside\r\n");
  EXPECT_EQ(parent.Read("Ou~side"), "outside twin\r\n");
  EXPECT_EQ(parent.Read("work/Rozurazi.TXT"), "");
}

TEST(MergeReports, FailureLeavesTheOldTextAndEveryReportFile) {
  const std::string text = kFF + "@BFer1\r\nb\r\n" + kFF + "@ESAx1\r\ne\r\n";
  Day day(text);
  day.Split();
  const std::set<std::string> before = FilesIn(day.dir);
  std::filesystem::create_directory(ReplacingWriter::TemporaryName(day.dir.Path("Rozurazi.TXT")));
  EXPECT_THROW(day.Merge(), IoError);
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  std::set<std::string> after = FilesIn(day.dir);
  after.erase("Rozurazi.TXT (new)");
  EXPECT_EQ(after, before);
  for (const char* name : {"BFer1", "BF~r1", "ESAx1", "ES~x1"}) EXPECT_FALSE(day.dir.Read(name).empty()) << name;
}

// A source that fails while it is read, after an earlier report was already copied.
TEST(MergeReports, ReadFailurePartWayLeavesTheOldTextAndEveryReportFile) {
  const std::string text = kFF + "@BFer1\r\nb\r\n" + kFF + "@ESAx1\r\ne\r\n" + kFF + "@AGGx\r\na\r\n";
  Day day(text);
  day.Split();
  FailingFiles faults;
  faults.FailReadAfter("ES~x1", 2);
  EXPECT_THROW(day.Merge(), IoError);
  EXPECT_EQ(faults.Failures(), 1);
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "BFer1", "BF~r1", "ESAx1", "ES~x1",
                                                     "AGGx", "AG~x"}));
  EXPECT_EQ(day.dir.Read("BFer1"), kFF + "@BFer1\r\nb\r\n");
  EXPECT_EQ(day.dir.Read("ESAx1"), kFF + "@ESAx1\r\ne\r\n");
}

}  // namespace
}  // namespace rozurazi
