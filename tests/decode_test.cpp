#include "data/decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

constexpr std::size_t kBlock = kDataBlockSize;

// Text byte to stored byte (the same nibble swap and inversion the decoder undoes).
char Stored(unsigned char text) { return static_cast<char>(SwapAndInvert(text)); }

std::string EncodeText(const std::string& text) {
  std::string out;
  for (char c : text) out.push_back(Stored(static_cast<unsigned char>(c)));
  return out;
}

std::string Header(std::uint16_t blocks, std::uint16_t day, char filler = '\x5A') {
  std::string header(kBlock, filler);
  header[0] = static_cast<char>(blocks & 0xFF);
  header[1] = static_cast<char>(blocks >> 8);
  header[2] = static_cast<char>(day & 0xFF);
  header[3] = static_cast<char>(day >> 8);
  return header;
}

// A text block of one repeated character, so that a repeated or shifted block shows.
std::string TextBlock(char c) { return std::string(kBlock, c); }

struct Folder {
  TempDir dir;
  std::string data = dir.Path("Rozurazi.DAT");
  std::string text = dir.Path("Rozurazi.TXT");
};

TEST(FormatDayNumber, KnownDates) {
  struct Case {
    std::uint16_t day;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, "Wed 28-Nov-1973"},     {1, "Thu 29-Nov-1973"},     {34, "Tue 01-Jan-1974"},    {9589, "Tue 29-Feb-2000"},
      {9590, "Wed 01-Mar-2000"},  {10000, "Sun 15-Apr-2001"}, {15338, "Thu 26-Nov-2015"}, {46113, "Sun 28-Feb-2100"},
      {46114, "Mon 01-Mar-2100"}, {65535, "Thu 03-May-2153"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDayNumber(c.day), c.text) << "day " << c.day;
}

// Every day of the 16-bit range against the standard library's Gregorian calendar.
TEST(FormatDayNumber, AgreesWithTheCalendarOverTheWholeRange) {
  using namespace std::chrono;
  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const sys_days start = year{1973} / November / 28;
  int wrong = 0;
  for (unsigned d = 0; d <= 0xFFFF; ++d) {
    const sys_days date = start + days{d};
    const year_month_day ymd{date};
    char expected[32];
    std::snprintf(expected, sizeof expected, "%s %02u-%s-%d", kWeekdays[weekday{date}.c_encoding()],
                  static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                  static_cast<int>(ymd.year()));
    const std::string got = FormatDayNumber(static_cast<std::uint16_t>(d));
    if (got != expected && ++wrong <= 5) ADD_FAILURE() << "day " << d << ": " << got << " != " << expected;
    if (got.size() != 15 && ++wrong <= 5) ADD_FAILURE() << "day " << d << " is not 15 characters";
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DecodeDataFile, StoredBytesBecomeTextBytes) {
  struct Case {
    unsigned char stored;
    unsigned char text;
  };
  const std::vector<Case> cases = {
      {0xEB, 'A'},  {0xFD, ' '}, {0x2F, 0x0D}, {0x5F, 0x0A}, {0x3F, 0x0C},
      {0xDF, 0x02}, {0xFB, '@'}, {0xC4, 0xB3}, {0x5E, 0x1A}, {0x00, 0xFF},
  };
  Folder f;
  std::string block(kBlock, '\xFD');
  for (std::size_t i = 0; i < cases.size(); ++i) block[i] = static_cast<char>(cases[i].stored);
  f.dir.Write("Rozurazi.DAT", Header(1, 0) + block);
  DecodeDataFile(f.data, f.text, "0000");
  const std::string out = TempDir::ReadFile(f.text);
  ASSERT_EQ(out.size(), kBlock);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(out[i]), cases[i].text) << "stored byte " << int(cases[i].stored);
  EXPECT_EQ(out.substr(cases.size()), std::string(kBlock - cases.size(), ' '));
}

// The header's count against the blocks the file holds: only blocks present are written,
// none twice, and the result tells how many were announced and found.
TEST(DecodeDataFile, BlocksAnnouncedAndFound) {
  struct Case {
    const char* name;
    std::uint16_t announced;
    std::string body;
    std::string expected;
    std::uint32_t found;
    std::size_t cut;  // bytes of a last block cut short
  };
  const std::string a = TextBlock('a'), b = TextBlock('b'), c = TextBlock('c');
  const std::string hundred = a.substr(0, 100);
  std::string many;  // more than one piece of the decoder's buffers
  for (int i = 0; i < 300; ++i) many += TextBlock(static_cast<char>('a' + i % 26));
  const std::vector<Case> cases = {
      {"several pieces, the last block cut short", 301, EncodeText(many + "tail\r\n"), many + "tail\r\n", 301, 6},
      {"no text block", 0, "", "", 0, 0},
      {"no text block announced, one present", 0, EncodeText(a), "", 0, 0},
      {"all present", 3, EncodeText(a + b + c), a + b + c, 3, 0},
      {"more present than announced", 2, EncodeText(a + b + c), a + b, 2, 0},
      {"fewer present than announced", 5, EncodeText(a + b), a + b, 2, 0},
      {"none present of two announced", 2, "", "", 0, 0},
      {"trailing partial block", 4, EncodeText(a + b + "tail\r\n"), a + b + "tail\r\n", 3, 6},
      {"the one block announced cut short", 1, EncodeText(hundred), hundred, 1, 100},
      {"cut short, more announced", 3, EncodeText(hundred), hundred, 1, 100},
  };
  for (const Case& k : cases) {
    Folder f;
    f.dir.Write("Rozurazi.DAT", Header(k.announced, 10000) + k.body);
    const DecodeResult r = DecodeDataFile(f.data, f.text, "0000", {}, true);
    EXPECT_EQ(TempDir::ReadFile(f.text), k.expected) << k.name;
    EXPECT_EQ(r.RaceDate, "Sun 15-Apr-2001") << k.name;
    EXPECT_EQ(r.AnnouncedBlocks, k.announced) << k.name;
    EXPECT_EQ(r.FoundBlocks, k.found) << k.name;
    EXPECT_EQ(r.CutBlockBytes, k.cut) << k.name;
    // The stamp taken while writing is the stamp of the file written.
    EXPECT_EQ(r.Text, StampOf(f.text)) << k.name;
    EXPECT_EQ(r.Complete(), k.found == k.announced && k.cut == 0) << k.name;
    EXPECT_EQ(IncompleteDataWarning(r).empty(), r.Complete()) << k.name;
  }
}

TEST(DecodeDataFile, WarningForAnIncompleteFileIsOneLineWithBothCounts) {
  DecodeResult r;
  r.AnnouncedBlocks = 57;
  r.FoundBlocks = 31;
  const std::string warning = IncompleteDataWarning(r);
  EXPECT_NE(warning.find("31"), std::string::npos) << warning;
  EXPECT_NE(warning.find("57"), std::string::npos) << warning;
  EXPECT_EQ(warning.find_first_of("\r\n"), std::string::npos) << warning;

  // A block cut short counts among those the file holds, and the warning says it was cut.
  r.AnnouncedBlocks = 1;
  r.FoundBlocks = 1;
  r.CutBlockBytes = 100;
  EXPECT_EQ(IncompleteDataWarning(r),
            "The data file holds 1 of the 1 text blocks its header announces, the last of them cut short (100 of "
            "4096 bytes): the day's reports are incomplete.");
}

// A file is taken for something other than a day's data file only when its header both
// overstates the blocks and dates it outside the racing days; each alone is no proof.
TEST(DecodeDataFile, PlainlyNotADataFile) {
  constexpr std::int64_t kToday = 19381;  // Mon 21-Dec-2026
  struct Case {
    const char* name;
    std::uint16_t day;
    std::uint32_t announced;
    std::uint32_t found;
    bool looks;
  };
  const std::vector<Case> cases = {
      {"a day's file", 15340, 335, 335, true},
      {"cut short, dated well", 15340, 7331, 335, true},
      {"random bytes: too many blocks, dated 2106", 48408, 7331, 335, false},
      {"too many blocks, dated 1985", 4172, 60, 2, false},
      {"nothing present, dated 2106", 48408, 9, 0, false},
      {"whole file with an odd date", 48408, 335, 335, true},
      {"empty day with an odd date", 65535, 0, 0, true},
      {"more blocks than announced, odd date", 48408, 3, 5, true},
      {"first racing day", kFirstRacingDay, 7331, 335, true},
      {"the day before it", kFirstRacingDay - 1, 7331, 335, false},
      {"a year ahead", kToday + 366, 7331, 335, true},
      {"a day further", kToday + 367, 7331, 335, false},
  };
  for (const Case& k : cases) {
    DecodeResult r;
    r.DayNumber = k.day;
    r.RaceDate = FormatDayNumber(k.day);
    r.AnnouncedBlocks = k.announced;
    r.FoundBlocks = k.found;
    EXPECT_EQ(LooksLikeDataFile(r, kToday), k.looks) << k.name;
    const std::string warning = DataFileWarning(r, kToday);
    EXPECT_EQ(warning.find_first_of("\r\n"), std::string::npos) << warning;
    if (!k.looks) {
      EXPECT_NE(warning.find("does not look like a day's data file"), std::string::npos) << k.name << ": " << warning;
      for (const std::string& part : {std::to_string(k.announced), std::to_string(k.found), r.RaceDate})
        EXPECT_NE(warning.find(part), std::string::npos) << k.name << ": " << warning;
    } else {
      EXPECT_EQ(warning, IncompleteDataWarning(r)) << k.name;  // the incomplete-file warning, or none
    }
  }
}

// Random bytes decode as far as they go, and the warning says what they are.
TEST(DecodeDataFile, RandomBytesDecodeWithAWarning) {
  Folder f;
  std::string bytes = Header(7331, 48408);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < 335 * kBlock; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(seed >> 24));
  }
  f.dir.Write("Rozurazi.DAT", bytes);
  const DecodeResult r = DecodeDataFile(f.data, f.text, "0000");
  EXPECT_EQ(r.DayNumber, 48408);
  EXPECT_EQ(r.FoundBlocks, 335u);
  EXPECT_EQ(TempDir::ReadFile(f.text).size(), 335 * kBlock);
  EXPECT_FALSE(LooksLikeDataFile(r, TodayDayNumber()));
  EXPECT_NE(DataFileWarning(r, TodayDayNumber()).find("does not look like"), std::string::npos);
  // Today on the header's calendar: day 0 is 1427 days after 1 January 1970.
  EXPECT_EQ(TodayDayNumber(), static_cast<std::int64_t>(std::time(nullptr) / 86400) - 1427);
}

// Where the tag is written: `marks` are positions of stored 0xEF bytes in a text of
// `blocks` blocks of blanks; `tagged` maps positions to the expected tag characters.
TEST(DecodeDataFile, TagSpans) {
  struct Case {
    const char* name;
    std::string tag;
    std::uint16_t blocks;
    std::vector<std::size_t> marks;
    std::vector<std::pair<std::size_t, char>> tagged;
  };
  const std::size_t end1 = kBlock - 1;
  // The data file is read in pieces of 64 blocks, the header among the first: text block 63
  // is the last of the first piece.
  const std::size_t pieceEnd = 63 * kBlock - 1;
  const std::vector<Case> cases = {
      {"span inside a block", "WXYZ", 1, {100}, {{100, 'W'}, {101, 'X'}, {102, 'Y'}, {103, 'Z'}}},
      {"span across two blocks", "WXYZ", 2, {end1}, {{end1, 'W'}, {kBlock, 'X'}, {kBlock + 1, 'Y'}, {kBlock + 2, 'Z'}}},
      {"second marker three bytes on restarts the span",
       "WXYZ",
       1,
       {10, 13},
       {{10, 'W'}, {11, 'X'}, {12, 'Y'}, {13, 'W'}, {14, 'X'}, {15, 'Y'}, {16, 'Z'}}},
      {"two markers in a row", "WXYZ", 1, {10, 11}, {{10, 'W'}, {11, 'W'}, {12, 'X'}, {13, 'Y'}, {14, 'Z'}}},
      {"restart across the block edge",
       "WXYZ",
       2,
       {end1 - 1, kBlock},
       {{end1 - 1, 'W'}, {end1, 'X'}, {kBlock, 'W'}, {kBlock + 1, 'X'}, {kBlock + 2, 'Y'}, {kBlock + 3, 'Z'}}},
      {"span cut by the end of the text", "WXYZ", 1, {end1 - 1}, {{end1 - 1, 'W'}, {end1, 'X'}}},
      {"span across two pieces read",
       "WXYZ",
       130,
       {pieceEnd - 1, pieceEnd + 64 * kBlock},
       {{pieceEnd - 1, 'W'},
        {pieceEnd, 'X'},
        {pieceEnd + 1, 'Y'},
        {pieceEnd + 2, 'Z'},
        {pieceEnd + 64 * kBlock, 'W'},
        {pieceEnd + 64 * kBlock + 1, 'X'},
        {pieceEnd + 64 * kBlock + 2, 'Y'},
        {pieceEnd + 64 * kBlock + 3, 'Z'}}},
      {"only the first four tag characters", "SUBSCRIBER", 1, {0}, {{0, 'S'}, {1, 'U'}, {2, 'B'}, {3, 'S'}}},
      {"a short tag is filled with 0", "AB", 1, {0}, {{0, 'A'}, {1, 'B'}, {2, '0'}, {3, '0'}}},
  };
  for (const Case& c : cases) {
    Folder f;
    std::string stored(c.blocks * kBlock, Stored(' '));
    for (std::size_t m : c.marks) stored[m] = '\xEF';
    // The bytes under a span are replaced whatever they hold, a text end included.
    const std::size_t under = c.marks.front() + 1;
    if (under < stored.size() && stored[under] != '\xEF') stored[under] = Stored(0x1A);
    f.dir.Write("Rozurazi.DAT", Header(c.blocks, 0) + stored);
    DecodeDataFile(f.data, f.text, c.tag);
    std::string expected(c.blocks * kBlock, ' ');
    for (const auto& [pos, ch] : c.tagged) expected[pos] = ch;
    const std::string out = TempDir::ReadFile(f.text);
    ASSERT_EQ(out.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != expected[i]) {
        ADD_FAILURE() << c.name << ": byte " << i << " is " << int(static_cast<unsigned char>(out[i])) << ", expected '"
                      << expected[i] << "'";
        break;
      }
    }
  }
}

TEST(DecodeDataFile, ShortOrMissingDataFileIsAnErrorAndWritesNothing) {
  struct Case {
    const char* name;
    bool present;
    std::size_t size;
  };
  const std::vector<Case> cases = {
      {"missing", false, 0}, {"empty", true, 0}, {"a few bytes", true, 4}, {"one byte short", true, kBlock - 1}};
  for (const Case& c : cases) {
    Folder f;
    if (c.present) f.dir.Write("Rozurazi.DAT", Header(1, 0).substr(0, c.size));
    f.dir.Write("Rozurazi.TXT", "previous text\r\n");
    EXPECT_THROW(DecodeDataFile(f.data, f.text, "0000"), IoError) << c.name;
    EXPECT_EQ(TempDir::ReadFile(f.text), "previous text\r\n") << c.name;
    EXPECT_FALSE(FileExists(ReplacingWriter::TemporaryName(f.text))) << c.name;
  }
}

// The data file is only read: a copy that cannot be opened for writing (read-only, or on a
// read-only medium) decodes, and stays as it was.
TEST(DecodeDataFile, ReadOnlyDataFileDecodes) {
  Folder f;
  const std::string bytes = Header(1, 15338) + EncodeText(TextBlock('r'));
  f.dir.Write("Rozurazi.DAT", bytes);
  std::filesystem::permissions(f.data, std::filesystem::perms::owner_read);
  FailingFiles faults;
  faults.FailCreate("Rozurazi.DAT").FailWriteAfter("Rozurazi.DAT", 0);
  const DecodeResult r = DecodeDataFile(f.data, f.text, "0000");
  EXPECT_EQ(faults.Failures(), 0);
  EXPECT_EQ(r.RaceDate, "Thu 26-Nov-2015");
  EXPECT_EQ(TempDir::ReadFile(f.text), TextBlock('r'));
  EXPECT_EQ(TempDir::ReadFile(f.data), bytes);
}

TEST(DecodeDataFile, FailedWriteLeavesThePreviousTextWhole) {
  Folder f;
  f.dir.Write("Rozurazi.DAT", Header(2, 0) + EncodeText(TextBlock('n') + TextBlock('m')));
  f.dir.Write("Rozurazi.TXT", "previous text\r\n");
  // A folder in the place of the temporary file: the replacement cannot be written.
  std::filesystem::create_directory(ReplacingWriter::TemporaryName(f.text));
  std::string shownDate;
  EXPECT_THROW(DecodeDataFile(f.data, f.text, "0000", [&](const std::string& d) { shownDate = d; }), IoError);
  EXPECT_EQ(TempDir::ReadFile(f.text), "previous text\r\n");
  // The race date reached the window before the failure.
  EXPECT_EQ(shownDate, "Wed 28-Nov-1973");
}

TEST(DecodeDataFile, SettingsNameTheWorkFolderFilesAndTheTag) {
  TempDir dir;
  dir.MakeDir("Data");
  std::string stored = EncodeText(TextBlock('.'));
  stored[5] = '\xEF';
  dir.Write("Data/Rozurazi.DAT", Header(1, 9589) + stored);
  SettingsRecord settings;
  settings.WorkFolder = dir.Folder();
  settings.SubscriberTag = "K7Q2x";
  const DecodeResult r = DecodeDataFile(settings);
  EXPECT_EQ(r.RaceDate, "Tue 29-Feb-2000");
  std::string expected = TextBlock('.');
  expected.replace(5, 4, "K7Q2");
  EXPECT_EQ(dir.Read("Rozurazi.TXT"), expected);
}

}  // namespace
}  // namespace rozurazi
