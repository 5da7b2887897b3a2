#include "data/reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/device_names.h"
#include "data/text_io.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

const std::string kFF = "\x0C";
const std::string kMark = "\x02";

// The files of a folder, by name.
std::set<std::string> FilesIn(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Folder())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A work folder with a schedule and a combined text.
struct Day {
  TempDir dir;
  ReportStore keys;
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

// An E report's limited file is rebuilt from its twin, so the merge-back reads the twin.
TEST(MergesFromTwin, EReportsOnly) {
  EXPECT_TRUE(MergesFromTwin("E01Aqu1128"));
  for (const char* key : {"A01Aqu", "B01Aqu", "X01Aqu", "e01Aqu", ""}) EXPECT_FALSE(MergesFromTwin(key)) << key;
  const ReportStore keys = ReportStore::Named("/w/", {"E01Aqu", "B01Aqu"});
  EXPECT_EQ(keys.MergeSourcePathAt(0), keys.TwinPathAt(0));
  EXPECT_EQ(keys.MergeSourcePathAt(1), keys.ReportPathAt(1));
  EXPECT_EQ(keys.MergeSourcePathAt(2), "");
}

// Names as Windows compares them: ASCII letters without regard to case, nothing else folded.
TEST(EqualIgnoringCase, AsciiLettersOnly) {
  EXPECT_TRUE(EqualIgnoringCase("Rozurazi.txt", "ROZURAZI.TXT"));
  EXPECT_FALSE(EqualIgnoringCase("Rozurazi.TXT", "Rozurazi.TX"));
  EXPECT_FALSE(EqualIgnoringCase("\xE9", "\xC9"));  // code page bytes are not letters here
  EXPECT_EQ(FoldedName("e01Aqu~1.x"), "E01AQU~1.X");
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
  const std::vector<std::string> valid = {"ESAx0615", "A",  "AB",        "XGGx-2",   "BFer.2",
                                          "a..b",     "E~", "Executive", "EPF~Aqu1", "Bxx10000"};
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
      "CONIN$",
      "E\xB3x",    // a code page 437 letter: spelled differently by each system
      "EPFAQU~1",  // the short name Windows gives EPFAqu1128
      "Bxx1",      // its twin Bx~1 has that form too
      "E\x7F",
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
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "Rozurazi.RUN", "ESAx0615",
                                                     "ES~x0615", "AGGx", "AG~x"}));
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
    // The split's file table stays beside the files until they are merged back.
    files.insert({"DezoDump.LST", "Rozurazi.TXT", "Rozurazi.RUN"});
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
  EXPECT_EQ(SplitCapacityWarning(ReportStore{}, ScheduleLines{}), "");
}

TEST(SplitReports, MissingScheduleFailsBeforeAnyReportFile) {
  Day day(kFF + "@EAAx\r\n");
  DeleteFile(day.dir.Path("DezoDump.LST"));
  EXPECT_THROW(day.Split(), IoError);
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"Rozurazi.TXT"}));
}

// Which files each report gets, for a sequence of keys: its own key while that is a plain
// name no earlier report took (in any case, twin names included), else names of the store.
TEST(ReportStore, EveryReportGetsFilesOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<ReportFiles> files;
    std::size_t generated;
    std::size_t repeated;
  };
  const std::vector<Case> cases = {
      {"ordinary keys keep their names",
       {"EPFAqu1128", "ARAAqu1128"},
       {{"EPFAqu1128", "EP~Aqu1128"}, {"ARAAqu1128", "AR~Aqu1128"}},
       0,
       0},
      {"keys differing in the third character share a twin name",
       {"EPFAqu1128", "EPGAqu1128"},
       {{"EPFAqu1128", "EP~Aqu1128"}, {"Report 0002", "Report 0002 twin"}},
       1,
       0},
      {"short keys share a twin name", {"E", "E~"}, {{"E", "E~~"}, {"Report 0002", "Report 0002 twin"}}, 1, 0},
      {"keys equal once cut to 15 characters",
       {"A0-Tam123456789", "A0-Tam1234567890"},
       {{"A0-Tam123456789", "A0~Tam123456789"}, {"Report 0002", "Report 0002 twin"}},
       1,
       0},
      {"keys equal without regard to case",
       {"EAbc1", "eabc1", "EAbC1"},
       {{"EAbc1", "EA~c1"}, {"Report 0002", "Report 0002 twin"}, {"Report 0003", "Report 0003 twin"}},
       2,
       0},
      {"keys that cannot name a file",
       {"../x", "Rozurazi.TXT", "CON", "E."},
       {{"Report 0001", "Report 0001 twin"},
        {"Report 0002", "Report 0002 twin"},
        {"Report 0003", "Report 0003 twin"},
        {"Report 0004", "Report 0004 twin"}},
       4,
       0},
      {"a key that repeats exactly takes over the earlier files",
       {"EAAx", "../x", "EAAx", "../x"},
       {{"EAAx", "EA~x"}, {"Report 0002", "Report 0002 twin"}, {"EAAx", "EA~x"}, {"Report 0002", "Report 0002 twin"}},
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportStore keys = ReportStore::Named("/w/", c.keys);
    ASSERT_EQ(keys.Count(), c.files.size());
    for (std::size_t i = 0; i < keys.Count(); ++i) {
      EXPECT_EQ(keys.FilesAt(i).Report, c.files[i].Report) << i;
      EXPECT_EQ(keys.FilesAt(i).Twin, c.files[i].Twin) << i;
      EXPECT_EQ(keys.ReportPathAt(i), "/w/" + c.files[i].Report) << i;
      EXPECT_EQ(keys.TwinPathAt(i), "/w/" + c.files[i].Twin) << i;
    }
    EXPECT_EQ(keys.GeneratedNames(), c.generated);
    EXPECT_EQ(keys.RepeatedKeys(), c.repeated);
    EXPECT_EQ(keys.FullKeys(), c.keys);
  }
  // A key is listed cut to 15 characters; the path by key is that of the last report so listed.
  const ReportStore cut = ReportStore::Named("/w/", {"A0-Tam123456789", "A0-Tam1234567890"});
  EXPECT_EQ(cut.Keys, (std::vector<std::string>{"A0-Tam123456789", "A0-Tam123456789"}));
  EXPECT_EQ(cut.ReportPath("A0-Tam123456789"), "/w/Report 0002");
  EXPECT_EQ(cut.TwinPath("A0-Tam123456789"), "/w/Report 0002 twin");
  EXPECT_EQ(cut.ReportPath("A0-Tam1234567890"), "");
  EXPECT_EQ(cut.ReportPathAt(2), "");
}

// Keys that are paths, devices, the program's own names, or that collide: each report is
// split into files of its own directly inside the work folder, nothing outside is created or
// opened, and the merge-back gives the text again without what precedes the first section.
class HostileKeys : public ::testing::Test, public FileFaults {
 protected:
  void SetUp() override { previous_ = InstallFileFaults(this); }
  void TearDown() override { InstallFileFaults(previous_); }
  int Check(const FileRequest& request, std::size_t&) override {
    for (const std::string* path : {&request.path, &request.target}) {
      if (!path->empty()) reached.push_back(*path);
    }
    return 0;
  }
  std::vector<std::string> reached;  // every file the core's file handle was asked for

 private:
  FileFaults* previous_ = nullptr;
};

TEST_F(HostileKeys, SplitAndMergedBackInsideTheWorkFolder) {
  const std::vector<std::string> keys = {"../x",
                                         "..\\x",
                                         "/abs",
                                         "C:x",
                                         "a/b",
                                         "..",
                                         ".",
                                         "E\x7F"
                                         "del",
                                         "E\x01",
                                         std::string(200, 'E'),
                                         std::string(200, 'E') + "x",  // equal to the one before once cut
                                         "Rozurazi.TXT",
                                         "rozurazi.txt",
                                         "DEZODUMP.LST",
                                         "Rozurazi.PRN",
                                         "rozurazi.pcl",
                                         "ROZURAZI.TMP",
                                         "Exec",
                                         "data",
                                         "HELP",
                                         "archive",
                                         "CON",
                                         "nul.txt",
                                         "COM1",
                                         "lpt9",
                                         "CONOUT$",
                                         "E.",
                                         "EAAx.",
                                         "EPFAqu1128",
                                         "EPGAqu1128",
                                         "EPFAQU~1",
                                         "E",
                                         "E~",
                                         "EAbc1",
                                         "eabc1",
                                         "E\xB3x",
                                         "E\xB4x",
                                         "../Rozurazi.TXT",
                                         "Exec/Rozurazi.OPT"};
  TempDir parent;
  parent.MakeDir("work/Exec");
  parent.MakeDir("work/Data");
  parent.MakeDir("work/Help");
  parent.MakeDir("work/Archive");
  parent.Write("x", "outside\r\n");
  parent.Write("Rozurazi.TXT", "outside text\r\n");
  parent.Write("work/Exec/Rozurazi.OPT", "options\r\n");
  const std::string work = parent.Path("work/");
  // One section per key; "E\x01" ends at its control byte, so its key is "E", which a later
  // section has too: that one replaces it.
  std::vector<std::string> sections, sectionKeys;
  std::string text = "preface, belongs to no report\r\n";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sections.push_back(kFF + "@" + keys[i] + " title " + std::to_string(i) + "\r\nbody " + std::to_string(i) + "\r\n");
    sectionKeys.push_back(SectionStartKey(sections.back().substr(0, sections.back().find('\r'))));
    text += sections.back();
  }
  parent.Write("work/Rozurazi.TXT", text);
  parent.Write("work/DezoDump.LST", "R1\r\n");
  // The last section of each key, and where the merge-back puts it: at the first.
  auto lastWithKey = [&](std::size_t i) {
    std::size_t last = i;
    for (std::size_t j = i; j < keys.size(); ++j)
      if (sectionKeys[j] == sectionKeys[i]) last = j;
    return last;
  };
  auto firstWithKey = [&](std::size_t i) {
    for (std::size_t j = 0; j < i; ++j)
      if (sectionKeys[j] == sectionKeys[i]) return j;
    return i;
  };

  ReportStore store;
  ScheduleLines schedule;
  SplitReports(work, store, schedule);
  ASSERT_TRUE(store.Complete());
  ASSERT_EQ(store.Count(), keys.size());
  EXPECT_EQ(store.RepeatedKeys(), 1u);
  EXPECT_NE(SplitNamingWarning(store).find(std::to_string(store.GeneratedNames()) + " report(s)"), std::string::npos);
  std::set<std::string> paths;
  std::string merged;
  for (std::size_t i = 0; i < store.Count(); ++i) {
    SCOPED_TRACE(testing::PrintToString(keys[i]));
    EXPECT_EQ(store.Keys[i], sectionKeys[i].substr(0, kReportKeyLength));
    const bool repeat = firstWithKey(i) != i;
    for (const std::string& path : {store.ReportPathAt(i), store.TwinPathAt(i)}) {
      EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", work) << path;
      if (!repeat) {
        EXPECT_TRUE(paths.insert(path).second) << path << " is shared";
      }
    }
    if (repeat) {
      EXPECT_EQ(store.ReportPathAt(i), store.ReportPathAt(firstWithKey(i)));
      continue;
    }
    EXPECT_EQ(TempDir::ReadFile(store.ReportPathAt(i)), sections[lastWithKey(i)]);
    EXPECT_EQ(TempDir::ReadFile(store.TwinPathAt(i)), sections[lastWithKey(i)]);
    merged += sections[lastWithKey(i)];
  }
  EXPECT_EQ(parent.Read("x"), "outside\r\n");
  EXPECT_EQ(parent.Read("Rozurazi.TXT"), "outside text\r\n");
  EXPECT_EQ(parent.Read("work/Exec/Rozurazi.OPT"), "options\r\n");
  EXPECT_EQ(parent.Read("work/Rozurazi.TXT"), text);
  EXPECT_FALSE(std::filesystem::exists("/abs"));

  const MergeOutcome outcome = MergeReports(work, store);
  EXPECT_TRUE(outcome.Clean());
  EXPECT_EQ(parent.Read("work/Rozurazi.TXT"), merged);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(TempDir::FsPath(work))) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"Rozurazi.TXT", "DezoDump.LST", "Exec", "Data", "Help", "Archive"}));
  EXPECT_EQ(parent.Read("work/Exec/Rozurazi.OPT"), "options\r\n");
  EXPECT_EQ(parent.Read("x"), "outside\r\n");
  ASSERT_FALSE(reached.empty());
  for (const std::string& path : reached) {
    // A file directly inside the work folder, or the folder itself (put on the disk after a rename).
    const bool inside = std::filesystem::path(path).parent_path().string() + "/" == work || path + "/" == work;
    EXPECT_TRUE(inside) << path << " is outside";
  }
}

// Without repeated keys the round trip is exact: the merged text is the split text minus
// what precedes the first section, whatever the keys.
TEST_F(HostileKeys, RoundTripWithoutRepeatedKeys) {
  const std::vector<std::string> keys = {
      "../x", "Rozurazi.TXT", "EPFAqu1128", "EPGAqu1128", "A0-Tam123456789", "A0-Tam1234567890",
      "E",    "E~",           "con",        "EAbc1",      "eabc1",           "ESAx0615"};
  Day day("before\r\n");
  std::string sections;
  for (const std::string& key : keys) {
    sections += kMark + "@" + key + "\r\n" + key + " one\r\n" + key + " two\r\n";
  }
  day.dir.Write("Rozurazi.TXT", "before\r\n" + sections);
  day.Split();
  // An E report rewritten by the limiter is merged back from its twin.
  TempDir::WriteFile(day.keys.ReportPath("EPGAqu1128"), "limited\r\n");
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), sections);
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}));
}

// The naming is a function of the keys alone: a store named from the keys a split found
// reaches the very files that split wrote.
TEST(ReportStore, NamedFromTheKeysFindsTheFilesOfTheSplit) {
  Day day(kFF + "@EPFAqu1128\r\na\r\n" + kFF + "@EPGAqu1128\r\nb\r\n" + kFF + "@../x\r\nc\r\n" + kFF +
          "@A0-Tam1234567890\r\nd\r\n" + kFF + "@A0-Tam123456789\r\ne\r\n");
  day.Split();
  ReportStore named = ReportStore::Named(day.dir.Folder(), day.keys.FullKeys());
  ASSERT_EQ(named.Count(), day.keys.Count());
  for (std::size_t i = 0; i < named.Count(); ++i) {
    EXPECT_EQ(named.ReportPathAt(i), day.keys.ReportPathAt(i));
    EXPECT_EQ(named.TwinPathAt(i), day.keys.TwinPathAt(i));
  }
  MergeReports(day.dir.Folder(), named);
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@EPFAqu1128\r\na\r\n" + kFF + "@EPGAqu1128\r\nb\r\n" + kFF +
                                              "@../x\r\nc\r\n" + kFF + "@A0-Tam1234567890\r\nd\r\n" + kFF +
                                              "@A0-Tam123456789\r\ne\r\n");
}

TEST(SplitReports, LongKeysNameTheirFilesByTheFifteenCharactersKept) {
  Day day(kFF + "@EKeeLongKey0123456789 x\r\nbody\r\n");
  day.Split();
  ASSERT_EQ(day.keys.Keys, (std::vector<std::string>{"EKeeLongKey0123"}));
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "Rozurazi.RUN", "EKeeLongKey0123",
                                                     "EK~eLongKey0123"}));
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@EKeeLongKey0123456789 x\r\nbody\r\n");
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}));
}

TEST(SplitReports, DuplicateKeysKeepTheLaterSection) {
  Day day(kFF + "@EAAx\r\nfirst\r\n" + kFF + "@BBBx\r\nb\r\n" + kFF + "@EAAx\r\nsecond\r\n");
  day.Split();
  EXPECT_EQ(day.keys.Keys, (std::vector<std::string>{"EAAx", "BBBx", "EAAx"}));
  EXPECT_EQ(day.dir.Read("EAAx"), kFF + "@EAAx\r\nsecond\r\n");
  EXPECT_EQ(day.keys.ReportPath("EAAx"), day.dir.Path("EAAx"));
  EXPECT_EQ(SplitNamingWarning(day.keys),
            "1 report(s) repeat the key of an earlier report: each replaces the earlier one.");
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), kFF + "@EAAx\r\nsecond\r\n" + kFF + "@BBBx\r\nb\r\n");
}

// The report files are written several at once, and a report too large to gather is written
// as it is read: every file still ends up as a split in turn would leave it, a key that
// comes back still takes over its files, and a report's filter still shapes only its report.
TEST(SplitReports, ManyReportsLargeOnesAndRepeatedKeysAllLandWhole) {
  struct DropMarked : ReportLineFilter {
    bool Keep(std::string_view& line) override {
      if (line.rfind("drop", 0) == 0) return false;
      if (line.size() > 20) line = line.substr(0, 20);
      return true;
    }
  };
  std::string text;
  std::map<std::string, std::pair<std::string, std::string>> expected;  // key -> report, twin
  std::vector<std::string> order;
  const std::string wide(60, 'w');
  for (int i = 0; i < 300; ++i) {
    // Every tenth section repeats key Ex0000; three reports are larger than what is gathered.
    const std::string key = i % 10 == 9 ? "Ex0000" : (i % 2 ? "Ax" : "Ex") + std::to_string(10000 + i).substr(1);
    const std::size_t lines = (i == 17 || i == 150 || i == 299) ? 40000 : static_cast<std::size_t>(3 + i % 7);
    const std::string header = kFF + "@" + key + " page";
    std::string twin = header + "\r\n";
    std::string report = key[0] == 'E' ? header.substr(0, 20) + "\r\n" : twin;
    for (std::size_t n = 0; n < lines; ++n) {
      const std::string line = (n % 5 == 4 ? "drop " : "keep ") + std::to_string(i) + " " + wide;
      twin += line + "\r\n";
      if (key[0] != 'E') {
        report += line + "\r\n";
      } else if (n % 5 != 4) {
        report += line.substr(0, 20) + "\r\n";
      }
    }
    text += twin;
    expected[key] = {report, twin};
    order.push_back(key);
  }
  Day day(text);
  SplitReports(day.dir.Folder(), day.keys, day.schedule, [](std::string_view key) {
    return key.front() == 'E' ? std::make_unique<DropMarked>() : std::unique_ptr<ReportLineFilter>();
  });
  ASSERT_TRUE(day.keys.Complete());
  EXPECT_EQ(day.keys.Keys, order);
  for (const auto& [key, files] : expected) {
    EXPECT_TRUE(day.dir.Read(key) == files.first) << key;
    EXPECT_TRUE(day.dir.Read(TwinName(key)) == files.second) << key;
  }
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
  // The merge-back is done: the store is empty, and a second one leaves the text alone.
  EXPECT_EQ(day.keys.Count(), 0u);
  EXPECT_FALSE(day.keys.Complete());
  EXPECT_TRUE(day.keys.Created().empty());
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"),
            kFF + "@BFer1\r\nb line\r\n" + kFF + "@ESAx0615\r\ne1\r\ne2\r\ne3\r\n" + kFF + "@AGGx\r\nedited\r\n");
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
  EXPECT_EQ(FilesIn(gone.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.RUN", "BFer1", "BF~r1"}));
}

// Another run on the same folder (the tool's print, say) merged the reports back and removed
// them: merging again would leave an empty day. The text is kept and the close is told.
TEST(MergeReports, WithEveryReportFileGoneTheTextIsKept) {
  Day day(kFF + "@BFer1\r\nb\r\n" + kFF + "@ESAx1\r\ne\r\n");
  day.Split();
  const std::string text = day.dir.Read("Rozurazi.TXT");
  for (const char* name : {"BFer1", "BF~r1", "ESAx1", "ES~x1"}) DeleteFile(day.dir.Path(name));
  EXPECT_THROW(day.Merge(), IoError);
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
}

TEST(MergeReports, KeysThatNameNoReportFileAreNeverTouched) {
  TempDir parent;
  parent.MakeDir("work");
  parent.Write("Outside", "outside\r\n");
  parent.Write("Ou~side", "outside twin\r\n");
  const std::string folder = parent.Path("work/");
  parent.Write("work/Rozurazi.TXT", "old\r\n");
  ReportStore keys = ReportStore::Named(folder, {"../Outside", "Rozurazi.TXT"});
  EXPECT_THROW(MergeReports(folder, keys), IoError);
  EXPECT_EQ(parent.Read("Outside"), "outside\r\n");
  EXPECT_EQ(parent.Read("Ou~side"), "outside twin\r\n");
  // Neither report's own files exist: nothing of the day would be left, so the text is kept.
  EXPECT_EQ(parent.Read("work/Rozurazi.TXT"), "old\r\n");
}

// A split that stopped part way (or never ran) holds only part of the day: the merge-back
// leaves the text as it is and removes what the split wrote, and nothing else. Every file
// before the failure is there; the files of later reports may be too (they are written
// several at once), and go as well.
TEST(MergeReports, AfterAnIncompleteSplitKeepsTheTextAndRemovesOnlyTheSplitsFiles) {
  const std::string text = "preface\r\n" + kFF + "@EAAx\r\none\r\n" + kFF + "@BBBx\r\ntwo\r\n" + kFF +
                           "@ECCx\r\nthree\r\n" + kFF + "@EDDx\r\nfour\r\n";
  struct Case {
    const char* name;
    std::function<void(FailingFiles&)> fault;  // nullptr: no split at all
    std::set<std::string> afterSplit;          // report and twin files the failed split left at least
  };
  const std::set<std::string> dayFiles = {"Rozurazi.RUN", "EAAx", "EA~x", "BBBx", "BB~x",
                                          "ECCx",         "EC~x", "EDDx", "ED~x"};
  const std::vector<Case> cases = {
      {"no split ran (an earlier start-up step failed)", nullptr, {}},
      {"the schedule cannot be read", [](FailingFiles& f) { f.FailOpen("DezoDump.LST"); }, {}},
      {"a report file cannot be created",
       [](FailingFiles& f) { f.FailCreate("/ECCx"); },
       {"Rozurazi.RUN", "EAAx", "EA~x", "BBBx", "BB~x"}},
      {"a twin file cannot be created",
       [](FailingFiles& f) { f.FailCreate("EC~x"); },
       {"Rozurazi.RUN", "EAAx", "EA~x", "BBBx", "BB~x", "ECCx"}},
      {"the disk fills up",
       [](FailingFiles& f) { f.FailWriteAfter("BB~x", 4); },
       {"Rozurazi.RUN", "EAAx", "EA~x", "BBBx", "BB~x"}},
      {"the text cannot be read", [](FailingFiles& f) { f.FailReadAfter("Rozurazi.TXT", 30); }, {"Rozurazi.RUN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day day(text);
    day.dir.Write("EZZx", "left by a run that was killed\r\n");
    if (c.fault) {
      FailingFiles faults;
      c.fault(faults);
      EXPECT_THROW(day.Split(), IoError);
    }
    EXPECT_FALSE(day.keys.Complete());
    const std::set<std::string> others = {"DezoDump.LST", "Rozurazi.TXT", "EZZx"};
    for (const std::string& file : FilesIn(day.dir)) {
      EXPECT_TRUE(others.count(file) > 0 || (c.fault && dayFiles.count(file) > 0)) << file;
    }
    for (const std::string& file : c.afterSplit) EXPECT_TRUE(day.dir.Exists(file)) << file;
    EXPECT_EQ(day.dir.Read("EZZx"), "left by a run that was killed\r\n");

    const MergeOutcome outcome = MergeReports(day.dir.Folder(), day.keys);
    EXPECT_TRUE(outcome.Clean());
    EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
    EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "EZZx"}));
    EXPECT_EQ(day.dir.Read("EZZx"), "left by a run that was killed\r\n");
  }
}

// Once the new text is in place the merge-back is done: a report file that cannot be
// deleted is named and left, and merging again cannot cut the text to what is left.
TEST(MergeReports, AFileThatCannotBeDeletedIsReportedAndLeft) {
  const std::string text = kFF + "@BFer1\r\nb\r\n" + kFF + "@ESAx1\r\ne\r\n" + kFF + "@AGGx\r\na\r\n";
  Day day(text);
  day.Split();
  MergeOutcome outcome;
  {
    FailingFiles faults;
    faults.FailDelete("ES~x1");
    outcome = MergeReports(day.dir.Folder(), day.keys);
  }
  ASSERT_EQ(outcome.Left.size(), 1u);
  EXPECT_NE(outcome.Left[0].find(day.dir.Path("ES~x1")), std::string::npos) << outcome.Left[0];
  const std::string warning = MergeWarning(outcome);
  EXPECT_NE(warning.find("1 report file(s) could not be deleted"), std::string::npos) << warning;
  EXPECT_NE(warning.find(day.dir.Path("ES~x1")), std::string::npos) << warning;
  EXPECT_EQ(MergeWarning(MergeOutcome{}), "");
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  // The other files went; the companion of the one left went too.
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "ES~x1"}));
  EXPECT_EQ(day.keys.Count(), 0u);

  // The retried close.
  EXPECT_TRUE(MergeReports(day.dir.Folder(), day.keys).Clean());
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  EXPECT_TRUE(day.dir.Exists("ES~x1"));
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
  // The store is kept, so closing again once the cause is gone merges back.
  EXPECT_TRUE(day.keys.Complete());
  std::filesystem::remove(ReplacingWriter::TemporaryName(day.dir.Path("Rozurazi.TXT")));
  day.Merge();
  EXPECT_EQ(day.dir.Read("Rozurazi.TXT"), text);
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}));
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
  EXPECT_EQ(FilesIn(day.dir), (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT", "Rozurazi.RUN", "BFer1", "BF~r1",
                                                     "ESAx1", "ES~x1", "AGGx", "AG~x"}));
  EXPECT_EQ(day.dir.Read("BFer1"), kFF + "@BFer1\r\nb\r\n");
  EXPECT_EQ(day.dir.Read("ESAx1"), kFF + "@ESAx1\r\ne\r\n");
}

}  // namespace
}  // namespace rozurazi
