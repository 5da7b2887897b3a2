#include "data/day_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "data/reports.h"
#include "data/text_stamp.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

const std::string kFF = "\x0C";
const std::string kDay = kFF + "@A01Tam\r\nodds of Tam\r\n" + kFF + "@E01Bel\r\nperformances\r\n";

// A run that split the day and then ended without its close: its store is gone with it.
void SplitAndCrash(TempDir& dir) {
  ReportStore keys;
  ScheduleLines schedule;
  SplitReports(dir.Folder(), keys, schedule);
}

TEST(DayRecord, AStartAfterACrashMergesTheRunsEditsBack) {
  TempDir dir;
  dir.Write(std::string(names::kSchedule), "");
  dir.Write(std::string(names::kCombinedText), kDay);
  StampCombinedText(dir.Folder());
  SplitAndCrash(dir);
  dir.Write("A01Tam", kFF + "@A01Tam\r\nscratched\r\n");  // the user's edit of that run

  const std::string said = RecoverInterruptedRun(dir.Folder());
  EXPECT_NE(said.find("merged back"), std::string::npos) << said;
  const std::string merged = kFF + "@A01Tam\r\nscratched\r\n" + kFF + "@E01Bel\r\nperformances\r\n";
  EXPECT_EQ(dir.Read(std::string(names::kCombinedText)), merged);
  for (const char* left : {"A01Tam", "A0~Tam", "E01Bel", "E0~Bel", "Rozurazi.RUN"})
    EXPECT_FALSE(dir.Exists(left)) << left;
  EXPECT_EQ(RecoverInterruptedRun(dir.Folder()), "");  // nothing more to do

  // The text is not the one decoded: the next decode keeps it first, under the next free name.
  dir.MakeDir("Archive");
  dir.Write("Archive/Kept0001", "someone else's");
  const std::string kept = KeepChangedCombinedText(dir.Folder());
  EXPECT_NE(kept.find("\"Kept0002\""), std::string::npos) << kept;
  EXPECT_EQ(dir.Read("Archive/Kept0002"), merged);
  EXPECT_EQ(dir.Read("Archive/Kept0001"), "someone else's");
}

// A text put in place by hand after the crash is not merged over: the run's reports are
// kept beside it as an archive, and their files go.
TEST(DayRecord, ATextReplacedSinceTheCrashKeepsTheRunsReportsAsAnArchive) {
  TempDir dir;
  dir.Write(std::string(names::kSchedule), "");
  dir.Write(std::string(names::kCombinedText), kDay);
  SplitAndCrash(dir);
  dir.Write("A01Tam", kFF + "@A01Tam\r\nscratched\r\n");
  dir.Write(std::string(names::kCombinedText), "another day\r\n");
  const std::string said = RecoverInterruptedRun(dir.Folder());
  EXPECT_NE(said.find("\"Kept0001\""), std::string::npos) << said;
  EXPECT_EQ(dir.Read(std::string(names::kCombinedText)), "another day\r\n");
  EXPECT_EQ(dir.Read("Archive/Kept0001"), kFF + "@A01Tam\r\nscratched\r\n" + kFF + "@E01Bel\r\nperformances\r\n");
  for (const char* left : {"A01Tam", "A0~Tam", "E01Bel", "E0~Bel", "Rozurazi.RUN"})
    EXPECT_FALSE(dir.Exists(left)) << left;
}

TEST(DayRecord, AnUnchangedTextIsNotKept) {
  TempDir dir;
  EXPECT_EQ(KeepChangedCombinedText(dir.Folder()), "");  // no text at all
  dir.Write(std::string(names::kCombinedText), kDay);
  EXPECT_FALSE(CombinedTextAsStamped(dir.Folder()));
  StampCombinedText(dir.Folder());
  EXPECT_TRUE(CombinedTextAsStamped(dir.Folder()));
  EXPECT_EQ(KeepChangedCombinedText(dir.Folder()), "");
  EXPECT_FALSE(dir.Exists("Archive"));
  // One byte changed, the size the same: the hash tells (the time set apart from the one
  // recorded, as a later write gets it, whatever the clock's step).
  std::string changed = kDay;
  changed[5] = 'X';
  const std::filesystem::path text = dir.Path(std::string(names::kCombinedText));
  const auto recorded = std::filesystem::last_write_time(text);
  dir.Write(std::string(names::kCombinedText), changed);
  std::filesystem::last_write_time(text, recorded + std::chrono::seconds(2));
  EXPECT_FALSE(CombinedTextAsStamped(dir.Folder()));
}

// A split that stopped part way leaves a table that says so: the next start removes the
// files a split of the text names and leaves the text, the whole day, as it is; a table whose
// text is gone keeps the files, which are then all there is of the day, as an archive.
TEST(DayRecord, UnfinishedSplitsAreRemovedAndLoneReportsKept) {
  TempDir dir;
  dir.Write(std::string(names::kCombinedText), kDay);
  SplitJournal journal(dir.Folder());  // the split ends here: the first report part way
  dir.Write("A01Tam", "part");
  dir.Write("A0~Tam", "part");
  EXPECT_EQ(RecoverInterruptedRun(dir.Folder()), "");
  EXPECT_FALSE(dir.Exists("A01Tam"));
  EXPECT_FALSE(dir.Exists("A0~Tam"));
  EXPECT_FALSE(dir.Exists("Rozurazi.RUN"));
  EXPECT_EQ(dir.Read(std::string(names::kCombinedText)), kDay);

  // A close whose run never split (its start failed) leaves an earlier run's table alone.
  dir.Write(std::string(names::kSchedule), "");
  SplitAndCrash(dir);
  ReportStore none;
  none.Reset(dir.Folder());
  MergeReports(dir.Folder(), none);
  EXPECT_TRUE(dir.Exists("Rozurazi.RUN"));
  EXPECT_TRUE(dir.Exists("A01Tam"));
  DeleteFile(dir.Path(std::string(names::kCombinedText)));
  const std::string said = RecoverInterruptedRun(dir.Folder());
  EXPECT_NE(said.find("is gone"), std::string::npos) << said;
  EXPECT_NE(said.find("\"Kept0001\""), std::string::npos) << said;
  EXPECT_EQ(dir.Read("Archive/Kept0001"), kDay);
  EXPECT_FALSE(dir.Exists("A01Tam"));
  EXPECT_FALSE(dir.Exists("Rozurazi.RUN"));
}

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// A stamp taken in pieces of any size is the stamp of the bytes in a row, and tells one byte
// changed anywhere.
TEST(DayRecord, StampsInPiecesOfAnySizeAreTheStampOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) & 0xFF);
  const TextStamp whole = StampOfBytes(bytes);
  for (std::size_t piece : {1, 3, 7, 8, 31, 32, 33, 100, 999}) {
    TextStamper stamper;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      stamper.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    EXPECT_EQ(stamper.Stamp(), whole) << piece;
  }
  for (std::size_t at : {0, 8, 500, 999}) {
    std::string changed = bytes;
    changed[at] ^= 1;
    EXPECT_NE(StampOfBytes(changed), whole) << at;
  }
  EXPECT_NE(StampOfBytes(bytes + std::string(1, '\0')), whole);
}

// The record an earlier version left (its stamp taken word by word, one line) still tells
// the text unchanged, and a new record is known without reading the text.
TEST(DayRecord, AnEarlierVersionsRecordStillTellsTheTextUnchanged) {
  TempDir dir;
  dir.Write(std::string(names::kCombinedText), kDay);
  const TextStamp legacy = LegacyStampOf(dir.Path(std::string(names::kCombinedText))).value();
  dir.Write(std::string(names::kTextStamp), std::to_string(legacy.size) + " " + std::to_string(legacy.hash) + "\r\n");
  EXPECT_TRUE(CombinedTextAsStamped(dir.Folder()));
  StampCombinedText(dir.Folder());
  EXPECT_TRUE(CombinedTextAsStamped(dir.Folder()));
  {
    FailingFiles unread;
    unread.FailOpen(std::string(names::kCombinedText));
    EXPECT_TRUE(CombinedTextAsStamped(dir.Folder()));  // by its size and time
  }
}

}  // namespace
}  // namespace rozurazi
