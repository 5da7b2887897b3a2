// Every write path of the day's files, with the disk failing part way: a clear error that
// names the file asked for, and the previous combined text, options file and report files
// whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

const std::string kFF = "\x0C";

// The stored form of a text byte (the transform is its own inverse).
char Stored(unsigned char b) { return static_cast<char>(SwapAndInvert(b)); }

// A work folder after a start: the data file, its decoded text (over 64 KiB, so writes
// fail mid-way as well as at the end), the options file and the split reports.
struct Workday {
  TempDir dir;
  SettingsRecord settings;
  ReportStore keys;
  ScheduleLines schedule;

  Workday() {
    settings.WorkFolder = dir.Folder();
    dir.MakeDir("Exec");
    dir.MakeDir("Data");
    std::string text = kFF + "@BFer1128 first report\r\n";
    for (int i = 0; i < 900; ++i) text += "b line " + std::to_string(i) + std::string(60, '.') + "\r\n";
    text += kFF + "@ESAx1128 performances\r\n";
    for (int i = 0; i < 900; ++i) text += "e line " + std::to_string(i) + std::string(60, '-') + "\r\n";
    text.resize((text.size() / 4096 + 1) * 4096, ' ');
    std::string dat(4096, '\0');
    dat[0] = static_cast<char>(text.size() / 4096);
    for (char c : text) dat += Stored(static_cast<unsigned char>(c));
    dir.Write(std::string(names::kDataFile), dat);
    dir.Write(std::string(names::kSchedule), "R1 08:00\r\n");
    DecodeDataFile(settings);
    settings.SelectedGroups = "ABC";
    WriteOptions(settings);
    SplitReports(dir.Folder(), keys, schedule);
  }

  // Every file under the work folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Folder())) {
      if (!entry.is_regular_file()) continue;
      const std::string name = std::filesystem::relative(entry.path(), dir.Folder()).generic_string();
      files[name] = TempDir::ReadFile(entry.path().string());
    }
    return files;
  }
};

TEST(WriteFailure, EveryWritePathKeepsThePreviousFilesWhole) {
  struct Case {
    const char* name;
    std::string failing;  // the file whose writes fail
    std::function<void(Workday&)> run;
    bool rewritesReports;  // the operation writes the report files themselves
  };
  const std::vector<Case> cases = {
      {"decode", std::string(names::kCombinedText), [](Workday& d) { DecodeDataFile(d.settings); }, false},
      {"split", "BFer1128", [](Workday& d) { SplitReports(d.dir.Folder(), d.keys, d.schedule); }, true},
      {"limiter", "ESAx1128", [](Workday& d) { LimitPerformanceLines(d.keys, d.keys.IndexOf("ESAx1128"), 2); }, false},
      {"merge-back", std::string(names::kCombinedText), [](Workday& d) { MergeReports(d.dir.Folder(), d.keys); },
       false},
      {"options write", std::string(names::kOptionsFile), [](Workday& d) { WriteOptions(d.settings); }, false},
  };
  // Nothing reaches the file; a few bytes; more than one buffer's worth.
  const std::vector<std::uint64_t> failAfter = {0, 7, 70000};
  for (const Case& c : cases) {
    for (std::uint64_t after : failAfter) {
      SCOPED_TRACE(std::string(c.name) + ", failing after " + std::to_string(after) + " bytes");
      Workday day;
      const auto before = day.Files();
      const std::string failingPath = day.dir.Path(c.failing);
      FailingFiles faults;
      faults.FailWriteAfter(failingPath, after);
      try {
        c.run(day);
        // A file shorter than the failing point was written whole: no failure to see.
        EXPECT_EQ(faults.Failures(), 0);
        continue;
      } catch (const IoError& e) {
        EXPECT_EQ(e.operation(), "Cannot write file");
        EXPECT_EQ(e.path(), failingPath);
        EXPECT_EQ(e.reason(), std::generic_category().message(ENOSPC));
      }
      EXPECT_GE(faults.Failures(), 1);
      auto after_ = day.Files();
      if (c.rewritesReports) {
        // The split wrote its own report files and says it did not finish; the day's text
        // and options are as they were.
        EXPECT_FALSE(day.keys.Complete());
        for (std::string_view name : {names::kCombinedText, names::kOptionsFile, names::kDataFile})
          EXPECT_EQ(after_[std::string(name)], before.at(std::string(name))) << name;
      } else {
        EXPECT_EQ(after_, before);  // every file whole, no temporary left
      }
    }
  }
}

}  // namespace
}  // namespace rozurazi
