/*
 * Checks the PCL that PclCompose makes of a print file for a layout letter, legal paper and
 * duplex. The fixture writes the text to a folder of its own, composes it and hands back the bytes
 * of the PCL file. Short texts are compared byte for byte with strings built from the constants
 * and At. Larger ones go through Read, which turns the bytes back into set-ups, sheets and placed
 * lines, so that the tests can compare groups, line steps and surviving text. Read accepts only
 * the shape the composer writes: text has to follow a cursor move, and a form feed has to end a
 * sheet.
 */
#include "print/pcl_compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/print_test_support.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// Bytes from hex pairs; blanks and commas between them are ignored.
std::string Hex(const std::string& hex) {
  std::string out;
  // The first digit of a pair waits here, -1 meaning none; an odd digit at the end of the string
  // is dropped.
  int pending = -1;
  for (char c : hex) {
    // Only upper-case hex digits count. A lower-case one gives -1 like a blank and is skipped,
    // which would shift the pairs after it.
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (pending < 0) {
      pending = v;
    } else {
      // "1B" gives 1 * 16 + 11 = 27, the escape byte.
      out += static_cast<char>(pending * 16 + v);
      pending = -1;
    }
  }
  return out;
}

// Kept apart from what follows it, because \x takes in every hex digit after it: "\x1bE" would be
// read as one escape, not as escape and E.
const std::string kEsc = "\x1b";
const std::string kReset = kEsc + "E";
const std::string kSmallFont = kEsc + "(s0p16.67h8.50v0s2b0T";
const std::string kLargeFont = kEsc + "(s0p12.00h10.00v0s2b0T";
const std::string kPc8 = kEsc + "(10U";

// The lower-case v lets the command go on and the upper-case H ends it, so one command sets both
// coordinates: At(90, 540) is escape, then &a090v0540H.
std::string At(int y, int x) { return kEsc + "&a0" + std::to_string(y) + "v0" + std::to_string(x) + "H"; }

// One printed line as the tests read a PCL file back.
struct Placed {
  int y;
  int x;
  // Empty for a separator, which is a cursor move with no text after it.
  std::string text;
  bool operator==(const Placed&) const = default;
};

// A PCL file read back: each page's set-up commands (everything between the reset and the
// first cursor move) and the lines of each sheet, split at the form feeds.
struct Readback {
  std::vector<std::string> setups;
  std::vector<std::vector<Placed>> sheets;
};

// Walks the bytes once, taking a form feed or a whole command at each step. Text is read only
// together with the cursor move before it, so a byte that is neither a form feed nor an escape at
// the top of the loop is an error.
Readback Read(const std::string& pcl) {
  Readback r;
  std::size_t i = 0;
  // A sheet is opened by its first cursor move, not by the form feed, so the form feed that ends
  // the file adds no empty sheet.
  bool newSheet = true;
  while (i < pcl.size()) {
    if (pcl[i] == '\x0c') {
      newSheet = true;
      ++i;
      continue;
    }
    EXPECT_EQ(pcl[i], '\x1b') << "at " << i;
    // The check above does not stop the function, so it returns here with what was read so far;
    // there is no command to parse from this byte.
    if (pcl[i] != '\x1b') return r;
    // A command runs to its first upper-case letter.
    std::size_t end = i + 1;
    while (end < pcl.size() && !(pcl[end] >= 'A' && pcl[end] <= 'Z')) ++end;
    const std::string command = pcl.substr(i, end + 1 - i);
    i = end + 1;
    if (command == kReset) continue;
    if (command.compare(0, 3, kEsc + "&a") != 0) {
      // The orientation opens a page's set-up.
      if (command.compare(0, 3, kEsc + "&l") == 0 && command.back() == 'O') r.setups.emplace_back();
      // A page that spreads over several sheets has one set-up, so the count of set-ups is the
      // count of printed pages.
      if (!r.setups.empty()) r.setups.back() += command;
      continue;
    }
    int y = 0, x = 0;
    // %d reads decimal whatever the leading zeros, so 090 is 90.
    std::sscanf(command.c_str() + 3, "%dv%dH", &y, &x);
    // The text ends at the next command or form feed; the composer prints an escape in a report as
    // a blank, so none can cut a line short here.
    std::size_t textEnd = i;
    while (textEnd < pcl.size() && pcl[textEnd] != '\x1b' && pcl[textEnd] != '\x0c') ++textEnd;
    if (newSheet) r.sheets.emplace_back();
    newSheet = false;
    r.sheets.back().push_back({y, x, pcl.substr(i, textEnd - i)});
    i = textEnd;
  }
  return r;
}

// Separators are left out, so the result can be compared directly with the non-blank lines of the
// input to show that nothing was lost, doubled or moved.
std::vector<std::string> Texts(const Readback& r) {
  std::vector<std::string> out;
  for (const auto& sheet : r.sheets)
    for (const auto& p : sheet)
      if (!p.text.empty()) out.push_back(p.text);
  return out;
}

// Line starts of the groups: the first line of every group is at y 90.
std::vector<std::vector<int>> GroupColumns(const Readback& r) {
  std::vector<std::vector<int>> out;
  for (const auto& sheet : r.sheets) {
    out.emplace_back();
    // Two entries on one sheet mean two groups side by side, as in landscape; portrait sheets have
    // one.
    for (const auto& p : sheet)
      if (p.y == 90) out.back().push_back(p.x);
  }
  return out;
}

class PclComposeTest : public ::testing::Test {
 protected:
  // A second call in the same test overwrites both files, so keep the returned string rather than
  // reading the folder again.
  std::string Compose(const std::string& bytes, char letter, bool legal = false, bool duplex = false) {
    PclCompose(dir_.Write("Rozurazi.PRN", bytes), dir_.Path("Rozurazi.PCL"), letter, legal, duplex);
    return dir_.Read("Rozurazi.PCL");
  }

  // googletest builds a new fixture for each test, so no file is carried from one test to the
  // next.
  TempDir dir_;
};

TEST_F(PclComposeTest, StartOfAPageIsByteExact) {
  const std::string pcl = Compose("ab\r\ncd\r\n", 'H');
  // Reset, portrait, the 16.67 cpi font at 8.50 points, PC-8; the first line at y 90, x 1080.
  const std::string setup =
      Hex("1B 45, 1B 26 6C 30 4F, 1B 28 73 30 70 31 36 2E 36 37 68 38 2E 35 30 76 30 73 32 62 30 54, 1B 28 31 30 55");
  // Spelled out in hex, so the first cursor move is checked against fixed bytes and not against
  // At, which the later tests rely on.
  const std::string firstLine = Hex("1B 26 61 30 39 30 76 30 31 30 38 30 48");
  EXPECT_EQ(pcl, setup + firstLine + "ab" + At(210, 1080) + "cd" + "\x0c" + kReset);

  const std::string largeFont = Hex("1B 28 73 30 70 31 32 2E 30 30 68 31 30 2E 30 30 76 30 73 32 62 30 54");
  EXPECT_EQ(Compose("ab\r\ncd\r\n", 'J'),
            kReset + kEsc + "&l0O" + largeFont + kPc8 + At(90, 540) + "ab" + At(210, 540) + "cd" + "\x0c" + kReset);
}

// A report's text cannot start a printer command: an escape byte in it prints as a blank, so a
// data file cannot reset or reconfigure the printer, or reach its job language.
TEST_F(PclComposeTest, AnEscapeInTheTextPrintsAsABlank) {
  // The literal is split before the E for the same reason as kEsc: otherwise the E would join the
  // hex escape.
  const std::string injected = Compose(
      "a\x1b%-12345X@PJL RESET\x1b"
      "E\r\nz\r\n",
      'J');
  const std::string plain = Compose("a %-12345X@PJL RESET E\r\nz\r\n", 'J');
  EXPECT_EQ(injected, plain);
  EXPECT_EQ(injected.find("\x1b%-12345X"), std::string::npos);
}

TEST_F(PclComposeTest, ComposesPagesByteForByte) {
  struct Case {
    const char* name;
    char letter;
    bool legal;
    bool duplex;
    std::string text;
    std::string expected;
  };
  const std::string portrait = kReset + kEsc + "&l0O";
  const std::string landscape = kReset + kEsc + "&l1O";
  const std::string jSetup = portrait + kLargeFont + kPc8;
  // 20 characters more than a line keeps.
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {"I prints as J", 'I', false, false, "ab\rcd\r", jSetup + At(90, 540) + "ab" + At(210, 540) + "cd\x0c" + kReset},
      {"duplex before legal paper in portrait", 'J', true, true, "ab\rcd\r",
       portrait + kEsc + "&l1S" + kEsc + "&l3A" + kLargeFont + kPc8 + At(90, 540) + "ab" + At(210, 540) + "cd\x0c" +
           kReset},
      {"no duplex in landscape", 'G', false, true, "ab\rcd\r",
       landscape + kSmallFont + kPc8 + At(90, 180) + "ab" + At(210, 180) + "cd\x0c" + kReset},
      {"legal paper in landscape", 'G', true, true, "ab\rcd\r",
       landscape + kEsc + "&l3A" + kSmallFont + kPc8 + At(90, 720) + "ab" + At(210, 720) + "cd\x0c" + kReset},
      {"a separator is a bare cursor move", 'J', false, false, "a\r\r\r\rb\r",
       jSetup + At(90, 540) + "a" + At(210, 540) + At(330, 540) + "b\x0c" + kReset},
      {"a single line prints", 'J', false, false, "a", jSetup + At(90, 540) + "a\x0c" + kReset},
      {"a line keeps 80 characters", 'J', false, false, hundred + "\r",
       jSetup + At(90, 540) + std::string(80, 'x') + "\x0c" + kReset},
      {"high bytes and 0x02 pass unchanged", 'J', false, false, "\x02@Akey\r\n\xc4\xb3\xdb\x82\xff\r\n",
       jSetup + At(90, 540) + "\x02@Akey" + At(210, 540) + "\xc4\xb3\xdb\x82\xff\x0c" + kReset},
      {"a line of blanks, tabs and 0x02 is blank", 'J', false, false, "a\r \t\x02\rb\r",
       jSetup + At(90, 540) + "a" + At(210, 540) + At(330, 540) + "b\x0c" + kReset},
      {"a line feed alone does not end a line", 'J', false, false, "ab\ncd\r",
       jSetup + At(90, 540) + "abcd\x0c" + kReset},
      {"text before a form feed is dropped, text after it starts the next page", 'J', false, false, "lost\x0ckept\r\n",
       jSetup + At(90, 540) + "kept\x0c" + kReset},
      {"two pages", 'J', false, false,
       "a\r\n\x0c"
       "b\r\n",
       jSetup + At(90, 540) + "a\x0c" + kReset + jSetup + At(90, 540) + "b\x0c" + kReset},
      {"two form feeds in a row", 'J', false, false,
       "a\r\n\x0c\x0c"
       "b\r\n",
       jSetup + At(90, 540) + "a\x0c" + kReset + jSetup + At(90, 540) + "b\x0c" + kReset},
      {"a blank page prints nothing", 'J', false, false,
       "a\r\n\x0c \r\n\t\r\n\x0c"
       "b\r\n",
       jSetup + At(90, 540) + "a\x0c" + kReset + jSetup + At(90, 540) + "b\x0c" + kReset},
      {"empty print file", 'J', false, false, "", ""},
      {"form feeds only", 'H', false, false, "\x0c\x0c\x0c", ""},
      {"blank lines only", 'H', false, false, "\r\n \r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so an expected empty string also requires that the output of the
    // case before is gone.
    EXPECT_EQ(Compose(c.text, c.letter, c.legal, c.duplex), c.expected);
  }
}

// The cases sit on both sides of each limit: 120 lines a sheet at H, 90 at J and 105 at I, which
// has its own limit although it prints as J. Legal paper raises them to 156, 117 and 135.
// Landscape G holds two groups of 90 side by side, so 200 lines need three groups and a second
// sheet. Four groups are the most: 400 lines at J would need five.
TEST_F(PclComposeTest, GroupCountFollowsTheLinesPerSheet) {
  struct Case {
    const char* name;
    char letter;
    bool legal;
    std::string text;
    std::vector<std::vector<int>> columns;  // line start of each group, sheet by sheet
  };
  // Paragraphs of 9 lines; the form feed ends the page right after the last line.
  auto page = [](int lines) { return NumberedLines(lines, 9) + "\x0c"; };
  const Case cases[] = {
      {"H 120", 'H', false, page(120), {{1080}}},
      {"H 121", 'H', false, page(121), {{1080}, {1080}}},
      {"H legal 156", 'H', true, page(156), {{1080}}},
      {"H legal 157", 'H', true, page(157), {{1080}, {1080}}},
      {"J 90", 'J', false, page(90), {{540}}},
      {"J 91", 'J', false, page(91), {{540}, {540}}},
      {"J legal 117", 'J', true, page(117), {{540}}},
      {"J legal 118", 'J', true, page(118), {{540}, {540}}},
      {"I 105", 'I', false, page(105), {{540}}},
      {"I 106", 'I', false, page(106), {{540}, {540}}},
      {"I legal 135", 'I', true, page(135), {{540}}},
      {"I legal 136", 'I', true, page(136), {{540}, {540}}},
      {"G 90", 'G', false, page(90), {{180}}},
      {"G 180", 'G', false, page(180), {{180, 4050}}},
      {"G 200: three groups", 'G', false, page(200), {{180, 4050}, {180}}},
      {"G legal 200", 'G', true, page(200), {{720, 5670}, {720}}},
      {"G 360", 'G', false, page(360), {{180, 4050}, {180, 4050}}},
      {"J 400: still four groups", 'J', false, page(400), {{540}, {540}, {540}, {540}}},
      // 80 paragraph lines would fit one sheet; 30 blank lines between them make 111 lines.
      {"J 80 paragraph lines and 30 blank lines",
       'J',
       false,
       Paragraph('A', 40) + std::string(30, '\r') + Paragraph('B', 40),
       {{540}, {540}}},
      // The CR LF that ends the file adds an empty 121st line.
      {"H 120 at the end of the file", 'H', false, NumberedLines(120, 9), {{1080}, {1080}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Readback r = Read(Compose(c.text, c.letter, c.legal));
    EXPECT_EQ(GroupColumns(r), c.columns);
    EXPECT_EQ(Texts(r), NonBlankLines(c.text));
    // However many sheets the groups fill, the page is set up once.
    EXPECT_EQ(r.setups.size(), 1u);
  }
}

TEST_F(PclComposeTest, APageKeeps480Lines) {
  const std::string text = NumberedLines(500, 9) + "\x0c" + "next\r";
  const Readback r = Read(Compose(text, 'H'));
  // Blank lines count towards the 480, so the cut is made on the numbered lines first and the
  // blank ones are dropped afterwards.
  std::vector<std::string> kept = NonBlankLines(NumberedLines(480, 9));
  kept.push_back("next");
  EXPECT_EQ(Texts(r), kept);
  EXPECT_EQ(r.sheets.size(), 5u);  // four groups, then the next page
}

TEST_F(PclComposeTest, ALongFileLosesNothingAtBufferBoundaries) {
  // Lines of every length up to 80 in pages of 40 lines, some 300 KB: line and page ends
  // fall at every offset of the reader's buffer.
  std::string text;
  int page = 0;
  for (int n = 0; text.size() < 300000; ++n) {
    std::string line(static_cast<std::size_t>(n % 81), static_cast<char>('a' + n % 26));
    // A changing digit in front of a changing letter makes neighbouring lines differ, so a lost or
    // repeated line shows up in the comparison.
    if (!line.empty()) line[0] = static_cast<char>('0' + n % 10);
    text += line + (n % 3 == 0 ? "\r" : "\r\n");
    if (n % 40 == 39) {
      text += "\x0c";
      ++page;
    }
  }
  const Readback r = Read(Compose(text, 'H'));
  EXPECT_EQ(Texts(r), NonBlankLines(text));
  // One more than the form feeds, since the loop stops inside a page and the lines after the last
  // form feed make a page too.
  EXPECT_EQ(r.setups.size(), static_cast<std::size_t>(page + 1));
}

// The share is rounded first; legal portrait then multiplies it by 1.3 and rounds again: 7200 /
// 111 is 65, and 65 x 1.3 = 84.5 gives 84. Halves go to the even number, so 97.5 gives 98. The
// limit of 120 also holds after scaling. Landscape divides 5400, on legal paper too.
TEST_F(PclComposeTest, LineAdvanceIsTheRoundedShareOfTheTextHeightButAtMost120) {
  struct Case {
    const char* name;
    char letter;
    bool legal;
    int lines;  // in one paragraph, so one group
    int step;
  };
  const Case cases[] = {
      {"60 lines", 'J', false, 60, 120},
      {"100 lines", 'J', false, 100, 72},
      {"64 lines: 112.5 to 112", 'J', false, 64, 112},
      {"legal, 100 lines: 72 x 1.3", 'J', true, 100, 94},
      {"45 lines", 'J', false, 45, 120},
      {"legal, 45 lines", 'J', true, 45, 120},
      {"H 96 lines: 75", 'H', false, 96, 75},
      {"legal, 111 lines: 65 x 1.3 = 84.5 to 84", 'J', true, 111, 84},
      {"legal, 96 lines: 75 x 1.3 = 97.5 to 98", 'J', true, 96, 98},
      {"landscape 48 lines: 112.5 to 112", 'G', false, 48, 112},
      {"landscape legal, 100 lines: not scaled", 'G', true, 100, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "x\r";
    const Readback r = Read(Compose(text, c.letter, c.legal));
    ASSERT_EQ(r.sheets.size(), 1u);
    ASSERT_EQ(r.sheets[0].size(), static_cast<std::size_t>(c.lines));
    EXPECT_EQ(r.sheets[0][0].y, 90);
    EXPECT_EQ(r.sheets[0][1].y - r.sheets[0][0].y, c.step);
    // Measured over the whole sheet, so a step that drifted or was rounded line by line would
    // show.
    EXPECT_EQ(r.sheets[0].back().y, 90 + (c.lines - 1) * c.step);
  }
}

// A group's size is its lines plus one separator between paragraphs. For 10, 10, 10 both cuts give
// 10 x 21 = 210, and the earlier one wins. For 30, 5, 5, 30 the middle cut gives 36 x 36 = 1296
// against 30 x 42 = 1260.
TEST_F(PclComposeTest, GroupsTakeTheSplitWithTheLargestProductEarliestOnTies) {
  struct Case {
    std::vector<int> sizes;
    std::vector<std::string> paragraphsPerSheet;
  };
  const Case cases[] = {
      {{10, 10, 10}, {"A", "BC"}},
      {{10, 10, 10, 10}, {"AB", "CD"}},
      {{30, 5, 5, 30}, {"AB", "CD"}},
      {{5, 5, 40}, {"AB", "C"}},
  };
  for (const Case& c : cases) {
    const Readback r = Read(Compose(ParagraphPage(c.sizes, 95), 'J'));  // two groups at J
    std::vector<std::string> got;
    for (const auto& sheet : r.sheets) {
      // One letter for each paragraph on the sheet, in order: a letter is added only when it
      // differs from the last, and separators are skipped.
      std::string tags;
      for (const auto& p : sheet)
        if (!p.text.empty() && (tags.empty() || tags.back() != p.text[0])) tags += p.text[0];
      got.push_back(tags);
    }
    EXPECT_EQ(got, c.paragraphsPerSheet);
  }
}

TEST_F(PclComposeTest, APageOfManyParagraphsIsBalancedLikeAnyOther) {
  // 50 paragraphs of 5 lines on a page of 300 lines: 12, 12, 13 and 13 paragraphs a sheet.
  const std::string page = ParagraphPage(std::vector<int>(50, 5), 300);
  const Readback r = Read(Compose(page, 'J'));
  std::vector<std::size_t> lines;
  for (const auto& sheet : r.sheets) lines.push_back(sheet.size());
  // 12 paragraphs make 60 lines and 11 separators, 71 in all; 13 make 65 and 12, 77.
  EXPECT_EQ(lines, (std::vector<std::size_t>{71, 71, 77, 77}));
  ASSERT_EQ(r.sheets.size(), 4u);
  EXPECT_EQ(r.sheets[1].front().text, "M01");
  EXPECT_EQ(r.sheets[0][1].y - r.sheets[0][0].y, 101);  // 7200 / 71
  EXPECT_EQ(r.sheets[3][1].y - r.sheets[3][0].y, 94);   // 7200 / 77
  EXPECT_EQ(Texts(r), NonBlankLines(page));
}

TEST_F(PclComposeTest, OverfullTablesLoseNoLine) {
  std::string manyParagraphs;
  // The blank line after each paragraph makes 39 separators between 40 lines, hence 79; the one
  // after the last paragraph adds nothing.
  for (int i = 1; i <= 40; ++i) manyParagraphs += "P" + std::to_string(i) + "\r\r";
  struct Case {
    const char* name;
    char letter;
    std::string text;
    std::vector<std::size_t> linesPerSheet;  // separators included
  };
  // A paragraph with no blank line in it still has to be divided: 300 lines come out as 127 + 127
  // + 46, and 450 as three times 127 and 69.
  const Case cases[] = {
      {"40 paragraphs", 'H', manyParagraphs, {79}},
      {"a paragraph of 300 lines", 'H', NumberedLines(300, 0), {127, 127, 46}},
      {"a paragraph of 450 lines", 'J', NumberedLines(450, 0), {127, 127, 127, 69}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Readback r = Read(Compose(c.text, c.letter));
    std::vector<std::size_t> lines;
    for (const auto& sheet : r.sheets) lines.push_back(sheet.size());
    EXPECT_EQ(lines, c.linesPerSheet);
    EXPECT_EQ(Texts(r), NonBlankLines(c.text));
  }
}

TEST_F(PclComposeTest, FileFailures) {
  // Another letter writes no file and does not read the print file.
  for (char letter : {'K', 'j', '\0'}) {
    // The print file is missing, so a call that tried to read it would throw, as the one with J
    // below does. The lower-case j is not taken for J.
    PclCompose(dir_.Path("missing.PRN"), dir_.Path("Rozurazi.PCL"), letter, false, false);
    EXPECT_FALSE(dir_.Exists("Rozurazi.PCL")) << letter;
  }
  // A print file that cannot be opened: IoError, and no PCL file.
  EXPECT_THROW(PclCompose(dir_.Path("missing.PRN"), dir_.Path("Rozurazi.PCL"), 'J', false, false), IoError);
  EXPECT_FALSE(dir_.Exists("Rozurazi.PCL"));
  // A PCL file that cannot be created.
  const std::string prn = dir_.Write("Rozurazi.PRN", "ab\r\ncd\r\n");
  EXPECT_THROW(PclCompose(prn, dir_.Path("no-such-folder/Rozurazi.PCL"), 'J', false, false), IoError);
  // An existing PCL file is replaced.
  dir_.Write("Rozurazi.PCL", std::string(100000, 'z'));
  // The old file is far longer than the new output, so a file written over without being cut would
  // keep a tail of z.
  PclCompose(prn, dir_.Path("Rozurazi.PCL"), 'J', false, false);
  EXPECT_EQ(dir_.Read("Rozurazi.PCL").find('z'), std::string::npos);
}

}  // namespace
}  // namespace rozurazi
