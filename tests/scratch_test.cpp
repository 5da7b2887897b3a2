/*
 * Checks the recalculation that takes scratched horses out of a report's odds blocks and rescales
 * the odds of those left, along with the parser and formatter for its four-character odds fields.
 * Table cases go through Recalc, which writes the input to a fresh folder, runs ScratchRecalc on
 * the path and reads the file back, so whole reports are compared byte for byte. The other
 * recalculation tests call ScratchRecalc themselves, because they need its returned list of blocks
 * left unscaled or the IoError it throws. Each test builds its own files, so none depends on
 * another having run.
 */
#include "data/scratch.h"

#include <gtest/gtest.h>

#include <charconv>

#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/failing_files.h"
#include "support/report_blocks.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// The odds block's lines (report_blocks.h), by short names.
std::string Header() { return blocks::OddsHeader(); }
// The mark '!' makes a horse scratched; the default blank leaves it in the race. Both odds are
// passed as four-character fields, padding included, since the comparisons are on bytes.
std::string Odds(const std::string& name, const std::string& a, const std::string& b, char mark = ' ') {
  return blocks::OddsLine(name, a, b, mark);
}
// The wording is not what ends a block: cases below also close one with "the end" and with a
// second header line, which then opens no block of its own.
std::string Closing() { return blocks::OddsClosing(); }

// Ends every line with CR LF, the last one too, so an expected report always has that form even
// where the input had bare LF or no final line end.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Recalc(const std::string& input) {
  TempDir dir;
  const std::string path = dir.Write("E01Tam", input);
  ScratchRecalc(path);
  // A successful run must also leave no temporary file beside the report, so every table case
  // checks this in passing.
  EXPECT_FALSE(dir.Exists(ReplacingWriter::TemporaryName("E01Tam")));
  return dir.Read("E01Tam");
}

struct ScratchCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string input;  // bytes of the report file
  std::vector<std::string> expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScratchCase; failures then show the case name.
void PrintTo(const ScratchCase& c, std::ostream* os) { *os << c.name; }

class ScratchExamples : public ::testing::TestWithParam<ScratchCase> {};

TEST_P(ScratchExamples, RewritesTheReport) { EXPECT_EQ(Recalc(GetParam().input), Text(GetParam().expected)); }

const std::string kLong(200, 'w');

// Odds o have the share 1/(o+1), and with SA the sum of the shares left in a column, the new odds
// are SA*(o+1)-1. In the first case Alpha gets 5/6*2-1 = 0.67, written "  .7", and Beta 5/6*3-1 =
// 1.5. The second column is summed on its own: 1/2 + 1/2 = 1 leaves 1.0 unchanged. One unusable
// value keeps both columns of its block: beside " x.5" the second column stays 1.0, though alone
// it would become .0. Later blocks are still rescaled.
INSTANTIATE_TEST_SUITE_P(
    Reports, ScratchExamples,
    ::testing::Values(
        // Shares 1/2, 1/3, 1/4; the last is scratched, so SA = 5/6.
        ScratchCase{
            "ScratchedHorseRescalesTheRest",
            Text({"title", Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 2.0", " 1.0"),
                  Odds("Gamma", " 3.0", " 1.0", '!'), Closing(), "after"}),
            {"title", Header(), Odds("Alpha", "  .7", " 1.0"), Odds("Beta", " 1.5", " 1.0"), Closing(), "after"}},
        ScratchCase{"SharesAddingUpToOneKeepTheirValues",
                    Text({Header(), Odds("Alpha", "01.0", " 1.0"), Odds("Beta", " 1.0", "01.0"), Closing()}),
                    {Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 1.0", " 1.0"), Closing()}},
        ScratchCase{"NoBlockKeepsEveryLineWithCrLf",
                    "one\ntwo\r\n\r\n! mark outside a block\r\nlast",
                    {"one", "two", "", "! mark outside a block", "last"}},
        ScratchCase{"EveryOddsLineScratched",
                    Text({Header(), Odds("Alpha", " 1.0", " 1.0", '!'), Odds("Beta", " 2.0", " 1.0", '!'), Closing()}),
                    {Header(), Closing()}},
        ScratchCase{"MarkedClosingLineIsRemoved",
                    Text({Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 1.0", " 1.0"), "! not the end",
                          "the end", "plain"}),
                    {Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 1.0", " 1.0"), "the end", "plain"}},
        ScratchCase{"ValueOfAHundredOrMoreKeepsItsFirstFourCharacters",
                    Text({Header(), Odds("Alpha", "99.0", " 2.0"), Odds("Beta", "  .1", " 2.0"),
                          Odds("Gamma", " 0.1", " 2.0"), Closing()}),
                    {Header(), Odds("Alpha", "181.", " 2.0"), Odds("Beta", " 1.0", " 2.0"),
                     Odds("Gamma", " 1.0", " 2.0"), Closing()}},
        ScratchCase{"ReportEndingInsideABlockKeepsItsHorses",
                    Text({Header(), Odds("Alpha", " 1.0", " 3.0"), Odds("Beta", " 1.0", " 3.0", '!')}),
                    {Header(), Odds("Alpha", "  .0", "  .0")}},
        // Odds that cannot be rescaled stand as they were; the scratched horse still goes.
        ScratchCase{"MinusOneKeepsTheOtherOddsAsTheyWere",
                    Text({Header(), Odds("Alpha", "-1.0", " 1.0"), Odds("Beta", " 2.0", " 1.0", '!'),
                          Odds("Gamma", " 2.0", " 1.0"), Closing(), Header(), Odds("Gamma", " 1.0", " 1.0"),
                          Odds("Delta", " 1.0", " 1.0", '!'), Closing()}),
                    {Header(), Odds("Alpha", "-1.0", " 1.0"), Odds("Gamma", " 2.0", " 1.0"), Closing(), Header(),
                     Odds("Gamma", "  .0", "  .0"), Closing()}},
        ScratchCase{"TextThatIsNoNumberKeepsTheOtherOddsAsTheyWere",
                    Text({Header(), Odds("Alpha", " x.5", " 1.0"), Odds("Beta", "1e.1", " 1.0", '!'), Closing()}),
                    {Header(), Odds("Alpha", " x.5", " 1.0"), Closing()}},
        ScratchCase{"LongLinesAndTextEndBytesAreKeptWhole",
                    Text({kLong,
                          std::string("a\x1A"
                                      "b"),
                          Header(), Odds("Alpha", " 1.0", " 1.0"), Closing(), kLong + "!"}),
                    {kLong,
                     std::string("a\x1A"
                                 "b"),
                     Header(), Odds("Alpha", "  .0", "  .0"), Closing(), kLong + "!"}},
        // 49 * (1/49) - 1 is a hair below zero in doubles.
        ScratchCase{"NearZeroNeverPrintsMinusZero",
                    Text({Header(), Odds("Alpha", "48.0", "48.0"), Closing()}),
                    {Header(), Odds("Alpha", "  .0", "  .0"), Closing()}},
        ScratchCase{"ValueWithoutItsLeadingZero",
                    Text({Header(), Odds("Alpha", "  .5", " 1.0"), Odds("Beta", "  .5", " 1.0"), Closing()}),
                    {Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 1.0", " 1.0"), Closing()}},
        ScratchCase{"ClosingLineThatLooksLikeAHeaderOpensNoBlock",
                    Text({Header(), Odds("Alpha", " 1.0", " 1.0"), Header(), Odds("Beta", " 2.0", " 1.0", '!')}),
                    {Header(), Odds("Alpha", "  .0", "  .0"), Header(), Odds("Beta", " 2.0", " 1.0", '!')}}),
    [](const ::testing::TestParamInfo<ScratchCase>& info) { return std::string(info.param.name); });

// Each block whose odds stay as they were is named with the race before it and the reason.
TEST(ScratchRecalc, NamesTheBlocksItCouldNotRescale) {
  TempDir dir;
  const std::string path = dir.Write(
      "A01Tam", Text({"Race  3   6 Furlongs", Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", "-1.0", " 1.0"),
                      Closing(), "RACE 4", Header(), Odds("Gamma", " 1.0", " 1.0"), Odds("Delta", " 1.0", " 1.0", '!'),
                      Closing(), "Race 5", Header(), Odds("Eps", " 1.0", " a.0"), Closing(), "no race here", Header(),
                      Odds("Zeta", "-1.0", " 1.0"), Closing()}));
  const std::vector<UnscaledOddsBlock> unscaled = ScratchRecalc(path);
  // ASSERT rather than EXPECT, because the lines below index the list and would read past the end
  // of a shorter one.
  ASSERT_EQ(unscaled.size(), 3u);
  // Lines are counted from 1 over the whole input, and the race line is the first.
  EXPECT_EQ(unscaled[0].headerLine, 2);
  EXPECT_EQ(unscaled[0].race, "Race 3");
  EXPECT_EQ(unscaled[0].reason, "odds of -1 have no share");
  // Race 4 is absent because its block could be rescaled; its scratched horse is no reason to list
  // it.
  EXPECT_EQ(unscaled[1].race, "Race 5");
  EXPECT_EQ(unscaled[1].reason, "\"a.0\" is not a number");
  EXPECT_EQ(unscaled[2].race, "Race 5");  // the last race named before it
  EXPECT_EQ(unscaled[2].headerLine, 16);
  const std::string message = UnscaledOddsMessage(unscaled);
  EXPECT_NE(message.find("The odds of Race 3, the block at line 2, were not rescaled: odds of -1 have no share."),
            std::string::npos)
      << message;
  EXPECT_EQ(UnscaledOddsMessage({}), "");
}

// 40 horses of 39-1 each: every line stays, each share 1/40 of one.
TEST(ScratchRecalc, BlockOfMoreThanThirtyOneHorsesKeepsThemAll) {
  std::vector<std::string> in = {Header()};
  std::vector<std::string> out = {Header()};
  for (int i = 0; i < 40; ++i) {
    // The second column starts from shares of 1/20, which add up to 2 over 40 horses, so 19.0
    // becomes 2*20-1 = 39.0. A horse dropped from the sum would show here.
    in.push_back(Odds("Horse" + std::to_string(i), "39.0", "19.0"));
    out.push_back(Odds("Horse" + std::to_string(i), "39.0", "39.0"));
  }
  // If this scratched horse still counted, its share of 1/2 would turn the first column's 39.0
  // into 1.5*40-1 = 59.0.
  in.push_back(Odds("Extra", " 1.0", " 1.0", '!'));
  in.push_back(Closing());
  out.push_back(Closing());
  EXPECT_EQ(Recalc(Text(in)), Text(out));
}

TEST(ScratchRecalc, MissingReportFailsWithoutAFile) {
  TempDir dir;
  EXPECT_THROW(ScratchRecalc(dir.Path("E01Tam")), IoError);
  EXPECT_FALSE(dir.Exists("E01Tam"));
  EXPECT_FALSE(dir.Exists(ReplacingWriter::TemporaryName("E01Tam")));
}

// A recalculation that fails part way leaves the report as the editor saved it.
TEST(ScratchRecalc, FailureLeavesTheReportAsItWas) {
  const std::string report =
      Text({"title", Header(), Odds("Alpha", " 1.0", " 1.0"), Odds("Beta", " 2.0", " 1.0", '!'), Closing(), "after"});
  for (int fault = 0; fault < 4; ++fault) {
    SCOPED_TRACE(fault);
    TempDir dir;
    const std::string path = dir.Write("A01Tam", report);
    // Created after the report is written, so that setting up the file cannot run into a fault.
    FailingFiles faults;
    if (fault == 0) faults.FailWriteAfter("A01Tam", 90);
    if (fault == 1) faults.FailReadAfter("A01Tam", 100);
    if (fault == 2) faults.FailRename("A01Tam");
    if (fault == 3) faults.FailSync("A01Tam");
    EXPECT_THROW(ScratchRecalc(path), IoError);
    // Shows that the planned fault was really hit; an IoError from some other cause would
    // otherwise pass.
    EXPECT_EQ(faults.Failures(), 1);
    EXPECT_EQ(dir.Read("A01Tam"), report);
    EXPECT_FALSE(dir.Exists(ReplacingWriter::TemporaryName("A01Tam")));
  }
}

TEST(OddsField, Parse) {
  struct Case {
    const char* field;
    bool number;
    double value;
  };
  // Blanks may surround the number, and digits may be lacking on one side of the point but not on
  // both. A minus is accepted, while a plus, an exponent, "nan", a second point or a blank between
  // digits makes the field no number.
  const Case cases[] = {
      {" 2.5", true, 2.5}, {"12.0", true, 12.0}, {"  .7", true, 0.7}, {"-1.0", true, -1.0}, {"12. ", true, 12.0},
      {"  7 ", true, 7.0}, {"    ", false, 0},   {"  . ", false, 0},  {" x.5", false, 0},   {"1.2.", false, 0},
      {"1e.1", false, 0},  {"+1.0", false, 0},   {"nan ", false, 0},  {" 1 2", false, 0},
  };
  for (const Case& c : cases) {
    std::optional<double> got = ParseOddsField(c.field);
    EXPECT_EQ(got.has_value(), c.number) << c.field;
    // EXPECT does not stop the test, so a wrongly empty result must not be dereferenced here.
    if (got && c.number) {
      EXPECT_DOUBLE_EQ(*got, c.value) << c.field;
    }
  }
}

TEST(OddsField, Format) {
  struct Case {
    double value;
    const char* text;
  };
  // The value is rounded to one decimal, padded on the left to four characters, then cut to four.
  // So 99.96 becomes "100.0" and then "100.", and 12345.6 keeps just "1234". A negative value that
  // rounds to zero loses its sign, as -0.04 does, but -0.5 keeps it.
  const Case cases[] = {{0.6667, " 0.7"}, {1.5, " 1.5"},   {12.04, "12.0"}, {99.96, "100."},   {181.8, "181."},
                        {-1e-16, " 0.0"}, {-0.04, " 0.0"}, {-0.5, "-0.5"},  {12345.6, "1234"}, {0, " 0.0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatOddsField(c.value), c.text) << c.value;
  // Every value the fields can hold, and halves between them, as the exact formatting gives them.
  for (int i = -9999; i <= 99999; ++i) {
    // Halves need the exact value of the double: 0.15 is stored slightly below 0.15 and must give
    // 0.1, whereas multiplying by ten first yields 1.5 and would round up to 0.2.
    for (double value : {i / 100.0, i / 20.0, i / 3.0}) {
      // The longest text here has seven characters, such as "33333.0", so the conversion cannot
      // run out of room.
      char buffer[64];
      auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
      // to_chars writes no terminating zero, so the string is built from the two pointers.
      std::string exact(buffer, end);
      if (exact == "-0.0") exact = "0.0";
      if (exact.size() < 4) exact.insert(0, 4 - exact.size(), ' ');
      // ASSERT stops at the first mismatch; a wrong rounding rule could otherwise print many
      // thousands of failures.
      ASSERT_EQ(FormatOddsField(value), exact.substr(0, 4)) << value;
    }
  }
}

}  // namespace
}  // namespace rozurazi
