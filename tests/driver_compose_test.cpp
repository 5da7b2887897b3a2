#include "print/driver_compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/print_test_support.h"
#include "support/recording_printer.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

using Kind = PrinterCall::Kind;
using SheetTexts = std::vector<std::vector<std::string>>;

SheetTexts TextsOf(const std::vector<std::vector<DrawnText>>& sheets) {
  SheetTexts out;
  for (const auto& sheet : sheets) {
    out.emplace_back();
    for (const auto& t : sheet) out.back().push_back(t.text);
  }
  return out;
}

std::vector<std::string> AllTexts(const std::vector<std::vector<DrawnText>>& sheets) {
  std::vector<std::string> out;
  for (const auto& sheet : sheets)
    for (const auto& t : sheet) out.push_back(t.text);
  return out;
}

class DriverComposeTest : public ::testing::Test {
 protected:
  // Composes `bytes` as the print file into `printer`.
  std::vector<std::vector<DrawnText>> Compose(const std::string& bytes, char letter, RecordingPrinter& printer) {
    DriverCompose(printer, dir_.Write("Rozurazi.PRN", bytes), letter, legal_);
    EXPECT_FALSE(printer.in_document());
    return printer.Sheets();
  }
  std::vector<std::vector<DrawnText>> Compose(const std::string& bytes, char letter) {
    printer_ = RecordingPrinter();
    return Compose(bytes, letter, printer_);
  }

  TempDir dir_;
  bool legal_ = false;
  RecordingPrinter printer_;
};

TEST_F(DriverComposeTest, EachLayoutSetsUpThePrinterInOrderAndDrawsInItsColumn) {
  struct Case {
    char letter;
    PageOrientation orientation;
    int points;
    int x;
  };
  const Case cases[] = {
      {'J', PageOrientation::Portrait, 9, 765},
      {'I', PageOrientation::Portrait, 9, 765},
      {'H', PageOrientation::Portrait, 7, 1230},
      {'G', PageOrientation::Landscape, 7, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    auto sheets = Compose("ab\r\ncd\r\n", c.letter);
    const std::vector<Kind> expected = {Kind::SetOrientation, Kind::PageWidth, Kind::PageHeight, Kind::BeginDoc,
                                        Kind::SetFont,        Kind::TextOut,   Kind::TextOut,    Kind::EndDoc};
    EXPECT_EQ(printer_.Kinds(), expected);
    const auto& calls = printer_.calls();
    EXPECT_EQ(calls[0].orientation, c.orientation);
    EXPECT_EQ(calls[4].text, "Courier New");
    EXPECT_EQ(calls[4].x, c.points);
    EXPECT_TRUE(calls[4].bold);
    // One layout unit is one device unit on the recorder's pages; the group starts at 90.
    const std::vector<std::vector<DrawnText>> drawn = {{{c.x, 90, "ab"}, {c.x, 210, "cd"}}};
    EXPECT_EQ(sheets, drawn);
  }
}

TEST_F(DriverComposeTest, AnotherLetterTouchesNeitherPrinterNorFile) {
  for (char letter : {'K', 'j', 'A', '\0'}) {
    RecordingPrinter printer;
    legal_ = true;
    // The file does not exist: it is not even opened.
    DriverCompose(printer, dir_.Path("missing.PRN"), letter, legal_);
    EXPECT_EQ(printer.call_count(), 0u) << letter;
    EXPECT_TRUE(legal_);
  }
}

TEST_F(DriverComposeTest, GroupCountFollowsTheLineCountOfThePage) {
  struct Case {
    const char* name;
    char letter;
    int lines;
    std::vector<std::vector<int>> columnsPerSheet;  // x of each group, sheet by sheet
  };
  const Case cases[] = {
      {"J 90 lines", 'J', 90, {{765}}},
      {"J 91 lines", 'J', 91, {{765}, {765}}},
      {"I 91 lines", 'I', 91, {{765}, {765}}},
      {"H 120 lines", 'H', 120, {{1230}}},
      {"H 121 lines", 'H', 121, {{1230}, {1230}}},
      {"G 180 lines", 'G', 180, {{180, 4050}}},
      {"G 200 lines", 'G', 200, {{180, 4050}, {180}}},
      {"J 400 lines, still 4 groups", 'J', 400, {{765}, {765}, {765}, {765}}},
      {"G 470 lines, still 4 groups", 'G', 470, {{180, 4050}, {180, 4050}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Paragraphs of 9 lines; the form feed ends the page right after the last line.
    const std::string text = NumberedLines(c.lines, 9) + "\x0c";
    auto sheets = Compose(text, c.letter);
    ASSERT_EQ(sheets.size(), c.columnsPerSheet.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      std::vector<int> columns;
      for (const auto& t : sheets[s])
        if (t.y == 90) columns.push_back(t.x);
      EXPECT_EQ(columns, c.columnsPerSheet[s]) << "sheet " << s + 1;
    }
    EXPECT_EQ(AllTexts(sheets), NonBlankLines(text));
  }
}

TEST_F(DriverComposeTest, GroupsTakeTheSplitWithTheLargestProductEarliestOnTies) {
  struct Case {
    std::vector<int> sizes;
    std::vector<std::string> paragraphsPerSheet;
  };
  const Case cases[] = {
      {{10, 10, 10, 10}, {"AB", "CD"}},  // 21 x 21
      {{30, 5, 5, 30}, {"AB", "CD"}},    // 36 x 36
      {{10, 20, 10}, {"A", "BC"}},       // 10 x 31 ties 31 x 10: the first wins
      {{40, 1, 1}, {"A", "BC"}},         // 40 x 3 beats 42 x 1
  };
  for (const Case& c : cases) {
    // A page of 92 lines, most of them blank: two groups at 9 pt.
    auto sheets = Compose(ParagraphPage(c.sizes, 92), 'J');
    std::vector<std::string> got;
    for (const auto& sheet : sheets) {
      std::string tags;
      for (const auto& t : sheet)
        if (tags.empty() || tags.back() != t.text[0]) tags += t.text[0];
      got.push_back(tags);
    }
    EXPECT_EQ(got, c.paragraphsPerSheet);
  }
}

TEST_F(DriverComposeTest, APageOfManyParagraphsIsBalancedLikeAnyOther) {
  // 50 paragraphs of 5 lines on a page of 300 lines: four groups of 12, 12, 13 and 13
  // paragraphs, 71, 71, 77 and 77 lines with the blank lines between paragraphs.
  auto sheets = Compose(ParagraphPage(std::vector<int>(50, 5), 300), 'J');
  ASSERT_EQ(sheets.size(), 4u);
  const std::size_t drawn[] = {60, 60, 65, 65};
  const int groupLines[] = {71, 71, 77, 77};
  for (std::size_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    ASSERT_EQ(sheets[s].size(), drawn[s]);
    // H' = 7200 on the recorder's page: the pitch is 7200 over the group's lines.
    const int pitch = (7200 + groupLines[s] / 2) / groupLines[s];
    EXPECT_EQ(sheets[s].back().y, 90 + (groupLines[s] - 1) * pitch);
  }
  EXPECT_EQ(sheets[1].front().text, "M01");
  EXPECT_EQ(AllTexts(sheets), NonBlankLines(ParagraphPage(std::vector<int>(50, 5), 300)));
}

TEST_F(DriverComposeTest, LineStepIsTheRoundedPitchButAtMost120) {
  struct Case {
    const char* name;
    char letter;
    RecordingPrinter::PageSize portrait;
    std::string text;
    int firstY;
    std::vector<int> stepPerSheet;
  };
  const RecordingPrinter::PageSize letter{5760, 7560};  // H' = 7200
  const Case cases[] = {
      {"30 lines on H' 6000: pitch 200", 'J', {5760, 6300}, Paragraph('A', 30), 75, {120}},
      {"64 lines: 112.5 goes to 112", 'J', letter, Paragraph('A', 64), 90, {112}},
      {"60 lines on H' 6330: 105.5 goes to 106", 'J', {5760, 6647}, Paragraph('A', 60), 79, {106}},
      {"80 lines", 'J', letter, Paragraph('A', 80), 90, {90}},
      // Fewer paragraphs than groups: the one paragraph prints whole, squeezed.
      {"one paragraph of 100 lines", 'J', letter, Paragraph('A', 100), 90, {72}},
      {"landscape, one paragraph of 100 lines", 'G', letter, Paragraph('A', 100), 90, {54}},
      // 5 paragraphs of 89 lines in 450: groups of 89, 89, 89 and 179 lines (7200 / 89 = 80.9).
      {"more than 360 lines", 'J', letter, NumberedLines(450, 89), 90, {81, 81, 81, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter printer(c.portrait, {7560, 5760});
    auto sheets = Compose(c.text, c.letter, printer);
    ASSERT_EQ(sheets.size(), c.stepPerSheet.size());
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      ASSERT_GE(sheets[s].size(), 2u);
      EXPECT_EQ(sheets[s][0].y, c.firstY);
      EXPECT_EQ(sheets[s][1].y - sheets[s][0].y, c.stepPerSheet[s]) << "sheet " << s + 1;
    }
  }
}

TEST_F(DriverComposeTest, ReadsCharactersLinesAndPages) {
  struct Case {
    const char* name;
    std::string text;
    SheetTexts expected;
  };
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {"box drawing falls back to ASCII, letters stay", "\xc4\xb3\xdb\x82z\xcd\xc9\r\nx\r\n", {{"-|*\x82z-+", "x"}}},
      {"a line keeps 80 characters", hundred + "\r\nx\r\n", {{std::string(80, 'x'), "x"}}},
      {"CR LF leaves no trace", "ab\r\ncd\r\n", {{"ab", "cd"}}},
      {"a carriage return alone ends a line", "ab\rcd\r", {{"ab", "cd"}}},
      {"a line feed alone is dropped", "ab\ncd\r\nef\r\n", {{"abcd", "ef"}}},
      {"other control bytes stay", "a\tb\x1b\r\nc\r\n", {{"a\tb\x1b", "c"}}},
      {"no final line end", "ab\r\ncd", {{"ab", "cd"}}},
      {"form feed: text before it dropped, text after it starts the next page",
       "xx\r\nyy\r\nlost\x0c"
       "after\r\nzz\r\n",
       {{"xx", "yy"}, {"after", "zz"}}},
      {"0x02 breaks the page too", "xx\r\nyy\r\n\x02@Akey\r\nzz\r\n", {{"xx", "yy"}, {"@Akey", "zz"}}},
      {"a report starting with a form feed starts no empty sheet", "\x0c@Akey\r\nab\r\n", {{"@Akey", "ab"}}},
      {"two form feeds in a row",
       "ab\r\ncd\r\n\x0c\x0c"
       "ef\r\ngh\r\n",
       {{"ab", "cd"}, {"ef", "gh"}}},
      // A line of bytes whose fallback is a blank is a blank line, though they are letters.
      {"fallback blanks separate paragraphs", "ab\r\n\x82\xe0\xff\r\ncd\r\n", {{"ab", "cd"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextsOf(Compose(c.text, 'J')), c.expected);
  }
}

// Letters, figures and signs print as themselves; box drawing, blocks, shades and « » as
// their ASCII fallback; the no-break space as a blank.
TEST_F(DriverComposeTest, EveryHighByteIsDrawnAsItselfOrItsFallback) {
  struct Range {
    int from, to;
    char replacement;  // 0: the byte itself
  };
  const Range ranges[] = {
      {0x80, 0xAD, 0},   {0xAE, 0xAE, '<'}, {0xAF, 0xAF, '>'}, {0xB0, 0xB0, '_'}, {0xB1, 0xB1, '*'}, {0xB2, 0xB2, '#'},
      {0xB3, 0xB6, '|'}, {0xB7, 0xB8, '+'}, {0xB9, 0xBA, '|'}, {0xBB, 0xC2, '+'}, {0xC3, 0xC3, '|'}, {0xC4, 0xC4, '-'},
      {0xC5, 0xC5, '+'}, {0xC6, 0xC7, '|'}, {0xC8, 0xCB, '+'}, {0xCC, 0xCC, '|'}, {0xCD, 0xCD, '-'}, {0xCE, 0xDA, '+'},
      {0xDB, 0xDF, '*'}, {0xE0, 0xFE, 0},   {0xFF, 0xFF, ' '},
  };
  std::string expected[2];
  std::string text[2];
  for (const Range& r : ranges)
    for (int b = r.from; b <= r.to; ++b) {
      // "A" ahead of each half keeps a line of blanks from being a blank line.
      const int half = b < 0xC0 ? 0 : 1;
      if (text[half].empty()) text[half] = expected[half] = "A";
      text[half] += static_cast<char>(b);
      expected[half] += r.replacement != 0 ? r.replacement : static_cast<char>(b);
    }
  auto sheets = Compose(text[0] + "\r\n" + text[1] + "\r\n", 'H');
  EXPECT_EQ(TextsOf(sheets), (SheetTexts{{expected[0], expected[1]}}));
}

// The letters drawn as themselves change no layout: blank lines, paragraphs, groups and
// sheets are those of the same file with every high byte replaced by its fallback.
TEST_F(DriverComposeTest, LettersDrawnAsThemselvesKeepTheFallbacksLayout) {
  // A report's lines with distances, margins and accented names, lines that hold nothing but
  // such bytes (blank by the fallback), and box lines, over pages that need several groups.
  const std::string lines[] = {"\xc9\xcd\xcd\xcd\xcd\xbb",
                               "\xba 5\xab"
                               "f  Ni\xa4o Mu\x84oz  3\xac \xba",
                               "\xc8\xcd\xcd\xcd\xcd\xbc",
                               "\xab\xac\xe0",
                               "Jos\x82 \x9c"
                               "12 \xf8 \xf1\xfd",
                               "",
                               "\x82\x82\xff"};
  std::string text;
  for (int page = 0; page < 3; ++page) {
    for (int i = 0; i < 130 + page * 60; ++i) text += lines[(i * 5 + page) % 7] + "\r\n";
    text += "\x0c";
  }
  std::string fallback = text;
  for (char& c : fallback) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x80 && b <= 0xAD) || b >= 0xE0) c = ' ';
  }
  for (char letter : {'J', 'H', 'G'}) {
    SCOPED_TRACE(letter);
    RecordingPrinter withLetters;
    const auto sheets = Compose(text, letter, withLetters);
    RecordingPrinter withBlanks;
    const auto expected = Compose(fallback, letter, withBlanks);
    ASSERT_EQ(sheets.size(), expected.size());
    ASSERT_GT(sheets.size(), 1u);
    for (std::size_t s = 0; s < sheets.size(); ++s) {
      ASSERT_EQ(sheets[s].size(), expected[s].size());
      for (std::size_t i = 0; i < sheets[s].size(); ++i) {
        EXPECT_EQ(sheets[s][i].x, expected[s][i].x);
        EXPECT_EQ(sheets[s][i].y, expected[s][i].y);
        std::string blanked = sheets[s][i].text;
        for (char& c : blanked) {
          const auto b = static_cast<unsigned char>(c);
          if ((b >= 0x80 && b <= 0xAD) || b >= 0xE0) c = ' ';
        }
        EXPECT_EQ(blanked, expected[s][i].text);
      }
    }
    // The figures are on the page.
    bool half = false;
    for (const auto& sheet : sheets)
      for (const auto& t : sheet)
        half |= t.text.find(
                    "5\xab"
                    "f") != std::string::npos;
    EXPECT_TRUE(half);
  }
}

TEST_F(DriverComposeTest, BlankLinesOnlySeparateParagraphs) {
  // Three blank lines print as one; blank lines at the top and bottom take no room.
  auto sheets = Compose("\r\n\r\na\r\n\r\n\r\n\r\nb\r\n\r\n\r\n", 'J');
  const std::vector<std::vector<DrawnText>> expected = {{{765, 90, "a"}, {765, 330, "b"}}};
  EXPECT_EQ(sheets, expected);
}

TEST_F(DriverComposeTest, PagesWithNothingToPrintTakeNoSheet) {
  struct Case {
    const char* name;
    std::string text;
    SheetTexts expected;
    std::size_t newPages;
  };
  const Case cases[] = {
      {"empty print file: a document with no text", "", {{}}, 0},
      {"a page of a single line", "only line", {{}}, 0},
      {"a page of a single line and its CR", "only line\r", {{}}, 0},
      {"a page of blank lines only", "\r\n  \r\n\t\r\n\r\n", {{}}, 0},
      {"a single-line page between two pages",
       "a\r\nb\r\n\x0cone\r\x0c"
       "c\r\nd\r\n",
       {{"a", "b"}, {"c", "d"}},
       1},
      {"a blank page between two pages",
       "a\r\nb\r\n\x0c \r\n \r\n\x0c"
       "c\r\nd\r\n",
       {{"a", "b"}, {"c", "d"}},
       1},
      {"a single line after the last page", "a\r\nb\r\n\x0ctail", {{"a", "b"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheets = Compose(c.text, 'J');
    EXPECT_EQ(TextsOf(sheets), c.expected);
    std::size_t newPages = 0;
    for (Kind k : printer_.Kinds()) newPages += k == Kind::NewPage;
    EXPECT_EQ(newPages, c.newPages);
    EXPECT_EQ(printer_.Kinds().front(), Kind::SetOrientation);
    EXPECT_EQ(printer_.Kinds().back(), Kind::EndDoc);
  }
}

// A letter page's printable area of 8 x 10.5 inches at any resolution gets the sheets it
// gets at 600 units per inch, at the same places on the paper: the line cap stays 0.2 inch
// and a full group of 90 lines at 9 pt still fills 10 inches.
TEST_F(DriverComposeTest, EveryResolutionGetsThePagesOf600UnitsPerInch) {
  struct Case {
    char letter;
    std::string text;
  };
  const Case cases[] = {
      {'J', "short\r\npage\r\n\r\nof three\r\n"},
      {'J', NumberedLines(90, 9)},
      {'H', NumberedLines(150, 20)},
      {'G', NumberedLines(200, 30)},
  };
  for (const Case& c : cases) {
    RecordingPrinter base({4800, 6300}, {6300, 4800}, 600);
    const auto expected = Compose(c.text, c.letter, base);
    ASSERT_FALSE(expected.empty());
    for (int dpi : {300, 720, 1200, 2400}) {
      SCOPED_TRACE(std::string(1, c.letter) + " at " + std::to_string(dpi));
      RecordingPrinter printer({8 * dpi, 21 * dpi / 2}, {21 * dpi / 2, 8 * dpi}, dpi);
      const auto sheets = Compose(c.text, c.letter, printer);
      ASSERT_EQ(sheets.size(), expected.size());
      for (std::size_t s = 0; s < sheets.size(); ++s) {
        ASSERT_EQ(sheets[s].size(), expected[s].size());
        for (std::size_t i = 0; i < sheets[s].size(); ++i) {
          EXPECT_EQ(sheets[s][i].text, expected[s][i].text);
          EXPECT_EQ(sheets[s][i].x, expected[s][i].x * dpi / 600);
          EXPECT_EQ(sheets[s][i].y, expected[s][i].y * dpi / 600);
        }
      }
      // Lines of one column step by at least 8 pt (1/9 inch) on every device.
      const auto& first = sheets[0];
      for (std::size_t i = 1; i < first.size(); ++i)
        if (first[i].x == first[i - 1].x) {
          EXPECT_GE((first[i].y - first[i - 1].y) * 9, dpi);
        }
    }
  }
}

TEST_F(DriverComposeTest, LongPaperMovesTheLandscapeColumnsAndSetsLegalFlag) {
  struct Case {
    const char* name;
    char letter;
    RecordingPrinter::PageSize portrait;
    RecordingPrinter::PageSize landscape;
    bool legal;
    int left;
    int right;
  };
  const Case cases[] = {
      {"letter, landscape", 'G', {5760, 7560}, {7560, 5760}, false, 180, 4050},
      {"A4, landscape", 'G', {5669, 8017}, {8017, 5669}, false, 190, 4294},
      // W' = 9720 x 20/21 = 9257: 540 -> 694, 4410 -> 5669.
      {"legal, landscape", 'G', {5760, 9720}, {9720, 5760}, true, 694, 5669},
      {"legal, portrait", 'J', {5760, 9720}, {9720, 5760}, true, 765, 765},
      {"just over 35/24", 'J', {2400, 3501}, {3501, 2400}, true, 318, 318},
      {"exactly 35/24", 'J', {2400, 3500}, {3500, 2400}, false, 318, 318},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter printer(c.portrait, c.landscape);
    legal_ = !c.legal;
    auto sheets = Compose(NumberedLines(c.letter == 'G' ? 100 : 20, 9), c.letter, printer);
    EXPECT_EQ(legal_, c.legal);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].front().x, c.left);
    EXPECT_EQ(sheets[0].back().x, c.right);
  }
}

TEST_F(DriverComposeTest, LegalFlagStaysWhenNoPageIsLaidOut) {
  for (bool before : {false, true}) {
    RecordingPrinter printer({5760, 9720}, {9720, 5760});
    legal_ = before;
    Compose("one line\r\n\x0c\r\n\r\n", 'J', printer);
    EXPECT_EQ(legal_, before);
  }
}

TEST_F(DriverComposeTest, OverfullTablesLoseNoLine) {
  struct Case {
    const char* name;
    char letter;
    std::string text;
    std::vector<std::size_t> linesPerSheet;
    int step;  // on the first sheet
  };
  std::string manyParagraphs;
  for (int i = 1; i <= 40; ++i) manyParagraphs += "P" + std::to_string(i) + "\r\n\r\n";
  const Case cases[] = {
      // 40 paragraphs of one line: 79 printed lines, blanks included, as without the limit;
      // a blank line between each two (7200 / 79 = 91.1).
      {"40 paragraphs", 'H', manyParagraphs, {40}, 2 * 91},
      // A paragraph of 300 lines goes on after 127 lines without a blank line: 127 + 127 + 46.
      {"a paragraph of 300 lines", 'H', NumberedLines(300, 0), {127, 127, 46}, 57},
      {"a paragraph of 450 lines", 'J', NumberedLines(450, 0), {127, 127, 127, 69}, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheets = Compose(c.text, c.letter);
    std::vector<std::size_t> lines;
    for (const auto& sheet : sheets) lines.push_back(sheet.size());
    EXPECT_EQ(lines, c.linesPerSheet);
    EXPECT_EQ(AllTexts(sheets), NonBlankLines(c.text));
    EXPECT_EQ(sheets[0][1].y - sheets[0][0].y, c.step);
  }
  // The paragraphs beyond the 31st keep their blank line before them.
  auto sheets = Compose(manyParagraphs, 'H');
  EXPECT_EQ(sheets[0][39].y - sheets[0][38].y, 2 * 91);
  EXPECT_EQ(sheets[0].back().y, 90 + 78 * 91);
}

TEST_F(DriverComposeTest, FailuresEndTheCall) {
  // A print file that cannot be opened: nothing reaches the printer.
  RecordingPrinter printer;
  EXPECT_THROW(DriverCompose(printer, dir_.Path("missing.PRN"), 'J', legal_), IoError);
  EXPECT_EQ(printer.call_count(), 0u);

  // A printer that does not start the document.
  RecordingPrinter refusing;
  refusing.set_fail_on_begin_doc(true);
  EXPECT_THROW(Compose("ab\r\ncd\r\n", 'J', refusing), PrinterError);
  EXPECT_EQ(refusing.Kinds().back(), Kind::BeginDoc);

  // A printer that fails in the middle: the begun document is aborted, not ended.
  RecordingPrinter failing;
  failing.set_fail_on_text_out(3);
  EXPECT_THROW(Compose(NumberedLines(100, 9), 'J', failing), PrinterError);
  EXPECT_EQ(failing.Kinds().back(), Kind::Abort);
  EXPECT_EQ(failing.text_out_count(), 3u);
  for (Kind k : failing.Kinds()) EXPECT_NE(k, Kind::EndDoc);
  EXPECT_FALSE(failing.in_document());
}

}  // namespace
}  // namespace rozurazi
