/*
 * Checks the defaults and size limits of the settings record, the hex and padding helpers, and the
 * four-line options file that stores part of the record. The helper tests pin digit rules that
 * show up again in the file's last line, where one digit holds the flags and the next holds emax.
 * Reading is not an exact inverse of writing: it adds a G to the groups, holds emax within range
 * and gets back only the flag bits that fit in one hex digit. The file tests work in a temporary
 * folder, which must contain Exec before WriteOptions can succeed.
 */
#include "data/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "data/text_io.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

TEST(Settings, Defaults) {
  SettingsRecord s;
  EXPECT_EQ(s.ReservedOptionsLine, "0000");
  EXPECT_EQ(s.SelectedReportTypes, "AXE");
  EXPECT_EQ(s.SelectedGroups, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(s.OptionFlags, 2);
  EXPECT_EQ(s.emax, 7);
  EXPECT_TRUE(s.EmaxChanged);
  EXPECT_FALSE(s.LegalFlag);
  EXPECT_FALSE(s.DuplexFlag);
  EXPECT_EQ(s.ScheduleOptimumLines, 32);
  EXPECT_EQ(s.ScheduleMaximumLines, 64);
  EXPECT_FALSE(s.ScheduleTwoUp);
  EXPECT_EQ(s.SubscriberTag, "0000");
  EXPECT_EQ(s.PrintModeTable[2], "     WIN Portrait 7pt        ");
  for (const auto& caption : s.PrintModeTable) EXPECT_EQ(caption.size(), 29u);
  // Rows 0 to 24 carry the letters A to Y at index 1, just after the opening parenthesis; row 1,
  // for example, starts with "(B)". Short rows are padded with spaces to the same 24 characters.
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(s.TrackGroupTable[i].size(), 24u) << i;
    EXPECT_EQ(s.TrackGroupTable[i][1], static_cast<char>('A' + i)) << i;
  }
  for (std::size_t i = 25; i < kTrackGroupRows; ++i) EXPECT_TRUE(s.TrackGroupTable[i].empty());
  EXPECT_EQ(s.TrackGroupTable[1], "(B) GGx Fer SRx Sac Fno ");
  EXPECT_EQ(s.TrackGroupTable[24], "(Y) Bel Aqu Sar         ");
}

TEST(Settings, BoundedFieldsKeepTheirFirstCharacters) {
  SettingsRecord s;
  // Assignment cuts an overlong value silently: 41 characters go in, the first 31 stay, and the
  // final B is lost.
  s.SelectedReportTypes = std::string(40, 'A') + "B";
  EXPECT_EQ(s.SelectedReportTypes.str(), std::string(31, 'A'));
  s.SubscriberTag = "0123456789ABCDEFGH";
  EXPECT_EQ(s.SubscriberTag, "0123456789ABCDE");
  // 402 characters must survive whole, so the folder path does not share the short limits above.
  std::string longPath = "/" + std::string(400, 'p') + "/";
  s.WorkFolder = longPath;
  EXPECT_EQ(s.WorkFolder, longPath);
}

TEST(Helpers, HexDigitsFitWidthParseDigits) {
  EXPECT_EQ(HexDigits(0), "0");
  EXPECT_EQ(HexDigits(26), "1A");
  EXPECT_EQ(HexDigits(0xBEEF), "BEEF");
  // Too long a value loses its leading digits, a short one gets zeros on the left, and width 0
  // leaves the text alone.
  EXPECT_EQ(FitWidth("1A", 1), "A");
  EXPECT_EQ(FitWidth("7", 3), "007");
  EXPECT_EQ(FitWidth("123", 0), "123");
  EXPECT_EQ(FitWidth("123", 3), "123");
  // Characters that are not digits in the base are skipped and do not end the parse, so "1z2"
  // reads as hex 12, which is 18.
  EXPECT_EQ(ParseDigits("1z2", 16), 18u);
  EXPECT_EQ(ParseDigits("", 16), 0u);
  EXPECT_EQ(ParseDigits("e", 16), 14u);
  EXPECT_EQ(ParseDigits("1012", 2), 5u);  // "2" is not a binary digit
  EXPECT_EQ(ParseDigits("ff", 10), 0u);
}

// One options file and the field values expected after reading it into a default record.
struct OptionsCase {
  const char* name;
  std::string file;
  std::string reserved, types, groups;
  int flags, emax;
};

TEST(Options, ReadOptionsTable) {
  const std::string kGroups = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const OptionsCase cases[] = {
      {"defaults file", "0000\r\nAXE\r\n" + kGroups + "\r\n27\r\n", "0000", "AXE", kGroups + "G", 2, 7},
      {"three groups", "0000\r\nAXE\r\nABC\r\n27\r\n", "0000", "AXE", "ABCG", 2, 7},
      {"digits 3 and e", "x\r\nA\r\nB\r\n3e\r\n", "x", "A", "BG", 3, 14},
      // emax outside 1..14 is held at the nearer end, as the E-report limiter uses it.
      {"two letters z", "x\r\nA\r\nB\r\nzz\r\n", "x", "A", "BG", 0, 1},
      {"emax f", "x\r\nA\r\nB\r\n2f\r\n", "x", "A", "BG", 2, 14},
      {"emax 0", "x\r\nA\r\nB\r\n20\r\n", "x", "A", "BG", 2, 1},
      {"two lines only", "RES\r\nEB\r\n", "RES", "EB", kGroups + "G", 2, 7},
      {"empty line 4", "a\r\nb\r\nc\r\n\r\n", "a", "b", "cG", 2, 7},
      {"single digit 5", "a\r\nb\r\nc\r\n5\r\n", "a", "b", "cG", 5, 7},
      {"long line 2 keeps 31", "a\r\n" + std::string(40, 'E') + "\r\nc\r\n27\r\n", "a", std::string(31, 'E'), "cG", 2,
       7},
      {"full groups get no G", "a\r\nb\r\n" + std::string(31, 'Q') + "\r\n27\r\n", "a", "b", std::string(31, 'Q'), 2,
       7},
      {"lf line ends", "a\nb\nc\n1a\n", "a", "b", "cG", 1, 10},
  };
  for (const OptionsCase& c : cases) {
    TempDir dir;
    // A fresh record per case matters because lines absent from the file leave the defaults in
    // place, as "two lines only" shows.
    SettingsRecord s;
    ReadOptions(s, dir.Write("opt", c.file));
    EXPECT_EQ(s.ReservedOptionsLine.str(), c.reserved) << c.name;
    EXPECT_EQ(s.SelectedReportTypes.str(), c.types) << c.name;
    // The G is appended even when the groups already contain one or come from the default, unless
    // the field is already at its 31 characters.
    EXPECT_EQ(s.SelectedGroups.str(), c.groups) << c.name;
    EXPECT_EQ(s.OptionFlags, c.flags) << c.name;
    EXPECT_EQ(s.emax, c.emax) << c.name;
  }
}

TEST(Options, WriteOptionsAndReadBack) {
  TempDir dir;
  dir.MakeDir("Exec");
  SettingsRecord s;
  s.WorkFolder = dir.Folder();
  WriteOptions(s);
  EXPECT_EQ(dir.Read("Exec/Rozurazi.OPT"), "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n");

  s.OptionFlags = 26;  // print mode 2, legal, duplex
  s.emax = 12;
  WriteOptions(s);
  // 26 is hex 1A, and keeping one digit leaves A; emax 12 becomes C.
  EXPECT_EQ(dir.Read("Exec/Rozurazi.OPT"), "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nAC\r\n");

  SettingsRecord back;
  back.WorkFolder = dir.Folder();
  ReadOptions(back);
  // The stored A is 10, binary 01010: the low three bits give 2, bit 3 is set and bit 4 is gone.
  EXPECT_EQ(back.OptionFlags & 7, 2);
  EXPECT_EQ((back.OptionFlags >> 3) & 1, 1);  // legal survives
  EXPECT_EQ((back.OptionFlags >> 4) & 1, 0);  // duplex does not
  EXPECT_EQ(back.emax, 12);
}

TEST(Options, MissingExecFolderIsAnIoErrorAndLeavesNoFile) {
  TempDir dir;
  SettingsRecord s;
  s.WorkFolder = dir.Folder();
  EXPECT_THROW(WriteOptions(s), IoError);
  // The read failing as well shows that the failed write left nothing to open.
  EXPECT_THROW(ReadOptions(s), IoError);
}

TEST(Options, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  dir.MakeDir("Exec");
  std::string path = dir.Write("Exec/Rozurazi.OPT", "keep\r\n");
  // The temporary name is taken by a folder, so the replacement cannot be created.
  dir.MakeDir("Exec/Rozurazi.OPT (new)");
  SettingsRecord s;
  s.WorkFolder = dir.Folder();
  // The new content goes to the temporary name first, so a failure there happens before the
  // existing file is touched.
  EXPECT_THROW(WriteOptions(s), IoError);
  EXPECT_EQ(dir.Read("Exec/Rozurazi.OPT"), "keep\r\n");
}

}  // namespace
}  // namespace rozurazi
