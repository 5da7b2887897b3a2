// The help texts built into the program: they are shown in the 80-column viewer and print like any
// report, and the sample horse blocks of the E and B texts must be blocks the E-report limiter knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "support/report_blocks.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

const std::string& kBlockStart = blocks::kHorseStart;
const std::string kBlockEnd = "\xC0" + std::string(8, '\xC4') + "\xC1" + std::string(12, '\xC4') + "\xD9";
constexpr char kVertical = '\xB3';

std::string ReadHelp(const std::string& name) {
  return TempDir::ReadFile(std::string(ROZURAZI_RESOURCES) + "/" + name);
}

// Lines of a text whose line ends are all CR LF (checked separately).
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

bool IsPerformance(const std::string& line) {
  return line.size() >= 64 && line[41] == kVertical && line[63] == kVertical;
}

// Right of the frame's first two cells only race lines use the single vertical line.
bool LooksLikeRaceLine(const std::string& line) { return line.find(kVertical, 23) != std::string::npos; }

struct Blocks {
  std::vector<int> performances;     // performance lines per horse block
  std::vector<std::string> outside;  // lines outside every block, in order
  std::vector<std::string> faults;
};

Blocks ReadBlocks(const std::vector<std::string>& lines) {
  Blocks blocks;
  bool inside = false;
  std::size_t frame = 0;  // the width of the block's top rule
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    if (line.find(kBlockStart) != std::string::npos) {
      if (inside) blocks.faults.push_back(where + "block starts inside a block");
      inside = true;
      frame = line.size();
      blocks.performances.push_back(0);
    } else if (line.find(kBlockEnd) != std::string::npos) {
      if (!inside) blocks.faults.push_back(where + "block end without a start");
      inside = false;
    } else if (inside) {
      // The top rule spans every line of the block: nothing runs out past the frame.
      if (line.size() > frame) blocks.faults.push_back(where + "runs past the frame's top rule");
      if (IsPerformance(line)) {
        ++blocks.performances.back();
      } else if (LooksLikeRaceLine(line)) {
        blocks.faults.push_back(where + "race line not aligned at columns 42 and 64");
      }
    } else {
      if (IsPerformance(line)) blocks.faults.push_back(where + "performance line outside a block");
      blocks.outside.push_back(line);
    }
  }
  if (inside) blocks.faults.push_back("last block has no end");
  return blocks;
}

const char* const kHelpFiles[] = {"A-Report.HLP", "E-Report.HLP", "B-Report.HLP"};

TEST(HelpTexts, BytesAreEightyColumnTextWithCrLf) {
  for (const char* name : kHelpFiles) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadHelp(name);
    ASSERT_GE(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR in line " << line;
      } else if (c == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF ending line " << line;
        ++line;
      } else {
        // Tabs would shift the columns; a form feed or 0x02 would start a page or a section, and 0x1A
        // would end the text for every line reader.
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "control byte " << int(c) << " in line " << line;
      }
    }
    const std::vector<std::string> lines = Lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
      EXPECT_FALSE(!lines[i].empty() && lines[i].back() == ' ') << "trailing blank in line " << i + 1;
    }
  }
}

TEST(HelpTexts, TitlesAndSections) {
  struct Case {
    const char* file;
    const char* titleName;
    std::vector<std::string> headings;    // each a line of its own
    std::vector<std::string> underlined;  // each followed by a line of single or double rules
    std::vector<std::string> phrases;     // text that must occur somewhere
  };
  const std::vector<Case> cases = {
      {"A-Report.HLP",
       "A-Report.HLP",
       {"INCREMENTAL EFFORT (pace figures):", "TOTAL EFFORT (final speed figures):", "IMPORTANT SYMBOLS"},
       {"IMPORTANT SYMBOLS"},
       {"three equal segments", "oldest", "last two", "last three", "last four"}},
      {"E-Report.HLP",
       "E-Report.HLP",
       {"HOW TO READ THE PERFORMANCES", "RACE STRENGTH", "A SECOND SAMPLE"},
       {"HOW TO READ THE PERFORMANCES", "RACE STRENGTH", "A SECOND SAMPLE"},
       {"Reference line", "altered for illustration", "reserved column", "race strength triplet", "two-thirds",
        "layoff"}},
      // The B text carries the E text's name in its title.
      {"B-Report.HLP", "E-Report.HLP", {}, {}, {"Reference line", "layoff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadHelp(c.file);
    const std::vector<std::string> lines = Lines(bytes);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.begin() + 3,
                            [&](const std::string& l) { return l.find(c.titleName) != std::string::npos; }))
        << "no title line naming " << c.titleName;
    for (const std::string& heading : c.headings) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), heading), lines.end()) << "missing heading " << heading;
    }
    for (const std::string& heading : c.underlined) {
      auto it = std::find(lines.begin(), lines.end(), heading);
      ASSERT_TRUE(it != lines.end() && it + 1 != lines.end()) << heading;
      const std::string& rule = *(it + 1);
      EXPECT_GE(rule.size(), heading.size()) << heading;
      EXPECT_TRUE(std::all_of(rule.begin(), rule.end(), [](char ch) { return ch == '\xC4' || ch == '\xCD'; }))
          << "not underlined: " << heading;
    }
    for (const std::string& phrase : c.phrases) {
      EXPECT_NE(bytes.find(phrase), std::string::npos) << "missing " << phrase;
    }
  }

  // Every marker of the A report is explained in the symbols section, one per line.
  const std::vector<std::string> lines = Lines(ReadHelp("A-Report.HLP"));
  auto symbols = std::find(lines.begin(), lines.end(), "IMPORTANT SYMBOLS");
  ASSERT_NE(symbols, lines.end());
  for (const char* marker : {".", "-", "~", "/", "*", "+"}) {
    const std::string start = std::string("  ") + marker + "   ";
    EXPECT_TRUE(std::any_of(symbols, lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }))
        << "symbol " << marker << " not explained";
  }
}

TEST(HelpTexts, SampleBlocksAreEReportBlocksTheLimiterTrims) {
  struct Case {
    const char* file;
    std::size_t blocks;
  };
  TempDir dir;
  for (const Case& c : {Case{"E-Report.HLP", 2}, Case{"B-Report.HLP", 1}}) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> lines = Lines(ReadHelp(c.file));
    const Blocks full = ReadBlocks(lines);
    EXPECT_EQ(full.faults, std::vector<std::string>{});
    ASSERT_EQ(full.performances.size(), c.blocks);
    for (int count : full.performances) EXPECT_GE(count, 4);

    // The viewer shows these texts untrimmed, but as E-report text they must trim like one.
    const std::string twin = dir.Write("twin", ReadHelp(c.file));
    for (int limit : {1, 3, 14}) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      LimitPerformanceLinesBetween(twin, dir.Path("report"), limit);
      const Blocks trimmed = ReadBlocks(Lines(dir.Read("report")));
      EXPECT_EQ(trimmed.faults, std::vector<std::string>{});
      ASSERT_EQ(trimmed.performances.size(), c.blocks);
      for (std::size_t b = 0; b < c.blocks; ++b) {
        EXPECT_EQ(trimmed.performances[b], std::min(limit, full.performances[b])) << "block " << b + 1;
      }
      EXPECT_EQ(trimmed.outside, full.outside);
    }
  }
}

}  // namespace
}  // namespace rozurazi
