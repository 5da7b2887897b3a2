/*
 * Generates synthetic days with MakeSampleDay and checks their text, schedule and encoded data
 * file against small readers written here, so a mistake in the program's own splitter cannot hide
 * one in the generator. Text goes through LinesOf into ReportsOf for the checks on keys and
 * blocks, or into PagesOf and ParagraphSizes for the checks on page limits. The EveryDay tests run
 * the same properties over three sets of options, while the plain tests compare with one shared
 * default day. The last tests write the data file and decode it again, covering the header, the
 * padding and folders that do not exist.
 */
#include "tools/sample_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "support/report_blocks.h"
#include "support/test_support.h"

namespace rozurazi::sample {
namespace {

constexpr char kFF = '\x0C';
constexpr char kSTX = '\x02';
constexpr char kBar = '\xB3';
const std::string& kBlockStart = blocks::kHorseStart;
// 23 characters: corners at 0 and 22 and a junction at 9. The junction sits under the bar that
// performance lines carry at line[9].
const std::string kBlockEnd = "\xC0" + std::string(8, '\xC4') + "\xC1" + std::string(12, '\xC4') + "\xD9";
// The two junctions fall on line[71] and line[76], exactly where IsOddsLine expects the decimal
// points of the two odds values.
const std::string kOddsHeaderColumns = "\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4";  // columns 70-78

// The text as lines; every line must end with CR LF.
std::vector<std::string> LinesOf(std::string_view text) {
  // Empty text gives no lines, and "a\r\n\r\n" gives "a" and "". An unterminated tail is reported
  // and left out of the result; ADD_FAILURE does not stop the test, so the caller still gets the
  // lines before it.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "text does not end with CR LF";
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The key of a section-start line, read independently of the program's splitter.
std::string KeyOf(const std::string& line) {
  // An empty result means "not a section start". The break byte may stand anywhere in the line
  // here; the key test checks separately that it comes first.
  if (line.find(kFF) == std::string::npos && line.find(kSTX) == std::string::npos) return "";
  std::size_t at = line.find('@');
  if (at == std::string::npos) return "";
  // The key runs from after the '@' to the first blank or control byte, or to the end of the line.
  // The unsigned cast in the loop keeps bytes from 0x80 up from turning negative and ending the
  // key early.
  std::size_t end = at + 1;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
  return line.substr(at + 1, end - at - 1);
}

// One section of the day's text. The line that holds the key is kept as lines[0], and mark is the
// first byte of that line.
struct Report {
  std::string key;
  char mark = 0;
  std::vector<std::string> lines;
};

std::vector<Report> ReportsOf(const std::vector<std::string>& lines) {
  std::vector<Report> reports;
  for (const std::string& line : lines) {
    std::string key = KeyOf(line);
    // The new report is added before the line is stored, so the start line lands in its own
    // report. A key that is not empty implies a line that is not empty, which makes line[0] valid.
    if (!key.empty()) reports.push_back({key, line[0], {}});
    if (reports.empty()) {
      ADD_FAILURE() << "a line before the first report";
      continue;
    }
    reports.back().lines.push_back(line);
  }
  return reports;
}

// Pages as the composers read them: a break byte ends the page, the characters before it
// on its line are dropped and the ones after it begin the next page.
std::vector<std::vector<std::string>> PagesOf(const std::vector<std::string>& lines, bool sectionMarkBreaks) {
  // Starts with one page, so text that opens with a break byte leaves an empty first page; the
  // page test skips it as too short.
  std::vector<std::vector<std::string>> pages(1);
  for (std::string line : lines) {
    for (;;) {
      std::size_t ff = line.find(kFF);
      // npos is the largest size_t, so std::min picks the earlier break, or npos when there is
      // none. With sectionMarkBreaks off, a 0x02 stays in the line as an ordinary character.
      std::size_t stx = sectionMarkBreaks ? line.find(kSTX) : std::string::npos;
      std::size_t cut = std::min(ff, stx);
      if (cut == std::string::npos) break;
      // Loops because one line can hold several breaks. "ab\x0C" "cd" opens a page that begins
      // with "cd", and "ab" is lost.
      pages.emplace_back();
      line = line.substr(cut + 1);
    }
    pages.back().push_back(line);
  }
  return pages;
}

// An empty line counts as blank, and so does one of control bytes alone. Without the unsigned
// cast, line-drawing bytes such as 0xC4 could compare as negative and pass for blanks.
bool IsBlank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Counts the lines in each run of non-blank lines: two text lines, a blank one and a third text
// line give {2, 1}. Several blank lines in a row separate paragraphs just as one does.
std::vector<std::size_t> ParagraphSizes(const std::vector<std::string>& page) {
  std::vector<std::size_t> sizes;
  bool inParagraph = false;
  for (const std::string& line : page) {
    if (IsBlank(line)) {
      inParagraph = false;
    } else {
      if (!inParagraph) sizes.push_back(0);
      ++sizes.back();
      inParagraph = true;
    }
  }
  return sizes;
}

// Indexes 41 and 63 are columns 42 and 64. The length is tested first so that short lines are not
// read past their end.
bool IsPerformanceLine(const std::string& line) { return line.size() >= 64 && line[41] == kBar && line[63] == kBar; }

bool IsOddsHeader(const std::string& line) { return line.size() == 80 && line.substr(69, 9) == kOddsHeaderColumns; }

bool IsOddsLine(const std::string& line) { return line.size() == 80 && line[71] == '.' && line[76] == '.'; }

// An odds value field: "12.0", " 3.5" or "  .5", never " 0.5" and never zero.
bool IsOddsValue(std::string_view v) {
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  // The length check must come first, since the checks after it index all four characters.
  if (v.size() != 4 || v[2] != '.' || !digit(v[3])) return false;
  if (v[0] == ' ' && v[1] == '0') return false;
  if (v[0] != ' ' && !digit(v[0])) return false;
  if (v[1] != ' ' && !digit(v[1])) return false;
  // Rejects a gap between the tens digit and the point, as in "1 .5".
  if (v[0] != ' ' && v[1] == ' ') return false;
  return v != "  .0";
}

// A case-sensitive substring search through each row of the group table.
bool TrackInAGroup(const std::string& track) {
  for (const char* row : kDefaultTrackGroups) {
    if (std::string_view(row).find(track) != std::string_view::npos) return true;
  }
  return false;
}

// Gives the character at index 1 of the first row that contains the track, or 0 when no row does.
// The key test asks only for tracks that TrackInAGroup has accepted, so the 0 does not get into
// its set of groups.
char GroupOf(const std::string& track) {
  for (const char* row : kDefaultTrackGroups) {
    if (std::string_view(row).find(track) != std::string_view::npos) return row[1];
  }
  return 0;
}

// Built on first use and then shared, so the tests that compare with the default day generate it
// once. It is const because every such test sees the same object.
const Day& StandardDay() {
  static const Day day = MakeSampleDay({});
  return day;
}

// The report type, which is the first character of a key, mapped to the two characters that must
// follow it. The three characters after those are the track.
const std::map<char, std::string> kPairs = {{'A', "RA"}, {'X', "MT"}, {'E', "PF"}, {'B', "RB"}};

// ------------------------------------------------------------------ text and keys

TEST(SampleDay, ScheduleIsTheEmbeddedSampleSchedule) {
  std::string embedded = TempDir::ReadFile(std::string(ROZURAZI_SOURCE_DIR) + "/resources/DezoDump.LST");
  // 113 lines of 40 characters plus CR LF make 113 * 42 = 4746 bytes.
  EXPECT_EQ(embedded.size(), 4746u);
  EXPECT_EQ(StandardDay().schedule, embedded);
}

TEST(SampleDay, IsTheSameForTheSameSeedOnly) {
  // A second, separate generation: comparing StandardDay() with itself would prove nothing about
  // repeatability.
  Day again = MakeSampleDay({});
  EXPECT_EQ(again.text, StandardDay().text);
  EXPECT_EQ(again.schedule, StandardDay().schedule);
  EXPECT_EQ(again.dayNumber, StandardDay().dayNumber);
  Day other = MakeSampleDay({7, 0});
  EXPECT_NE(other.text, StandardDay().text);
  EXPECT_EQ(LinesOf(other.schedule).size(), 113u);
  EXPECT_EQ(FormatDayNumber(StandardDay().dayNumber), "Sat 28-Nov-2015");
}

struct DayCase {
  const char* name;
  Options options;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest makes a new fixture object for each test and parameter, so day_ is generated at most
// once per test, on the first call of day(), and is not shared between tests.
class EveryDay : public ::testing::TestWithParam<DayCase> {
 protected:
  const Day& day() {
    if (!day_) day_ = std::make_unique<Day>(MakeSampleDay(GetParam().options));
    return *day_;
  }

 private:
  std::unique_ptr<Day> day_;
};

TEST_P(EveryDay, KeysAreValidAndSortedPerType) {
  std::vector<Report> reports = ReportsOf(LinesOf(day().text));
  ASSERT_FALSE(reports.empty());
  std::map<char, std::vector<std::string>> byType;
  std::set<std::string> seen;
  std::set<char> marks;
  std::map<std::string, std::set<char>> typesOfTrack;
  for (const Report& r : reports) {
    SCOPED_TRACE(r.key);
    EXPECT_LE(r.key.size(), kReportKeyLength);
    // Fatal, because the checks below cut the key at fixed positions: the pair at 1-2 and the
    // track at 3-5.
    ASSERT_GE(r.key.size(), 6u);
    EXPECT_EQ(InvalidKeyReason(r.key), "");
    // Fatal as well: kPairs.at() on the next line would throw for an unknown type.
    ASSERT_EQ(kPairs.count(r.key[0]), 1u);
    EXPECT_EQ(r.key.substr(1, 2), kPairs.at(r.key[0]));
    EXPECT_TRUE(seen.insert(r.key).second) << "key twice";
    // The start line is the mark, '@', the key and a space. For a key of 6 characters the key
    // fills indexes 2-7 and the space must be at 8.
    EXPECT_EQ(r.lines[0].substr(1, 1 + r.key.size()), "@" + r.key);
    EXPECT_EQ(r.lines[0][2 + r.key.size()], ' ') << "a title follows the key";
    marks.insert(r.mark);
    byType[r.key[0]].push_back(r.key);
    typesOfTrack[r.key.substr(3, 3)].insert(r.key[0]);
  }
  // Keys need to be in order only within their type; the order of the types in the text is not
  // checked.
  for (const auto& [type, keys] : byType) EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << type;
  EXPECT_EQ(marks, (std::set<char>{kFF, kSTX}));

  std::size_t complete = 0;
  std::set<char> groups;
  bool ungrouped = false;
  for (const auto& [track, types] : typesOfTrack) {
    // A track is complete when all four report types exist for it and a group lists it.
    if (types.size() == 4 && TrackInAGroup(track)) ++complete;
    if (TrackInAGroup(track)) groups.insert(GroupOf(track));
    ungrouped = ungrouped || !TrackInAGroup(track);
  }
  // A reports option of 0 asks for the standard day, which has a fixed size and a required mix of
  // tracks. Any other value is the exact number of reports, and the mix is not checked then.
  if (GetParam().options.reports == 0) {
    EXPECT_EQ(reports.size(), 54u);
    EXPECT_GE(complete, 10u);
    EXPECT_GE(groups.size(), 5u);
    EXPECT_TRUE(ungrouped) << "a track that no group lists";
  } else {
    EXPECT_EQ(reports.size(), static_cast<std::size_t>(GetParam().options.reports));
  }
}

TEST_P(EveryDay, LinesHoldOnlyTheirOwnControlBytes) {
  std::vector<std::string> lines = LinesOf(day().text);
  std::size_t tags = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_LE(line.size(), 80u);
    bool sectionStart = !KeyOf(line).empty();
    for (std::size_t c = 0; c < line.size(); ++c) {
      auto b = static_cast<unsigned char>(line[c]);
      // 0x01 is counted over the whole text, not per line, since the day must hold exactly one.
      if (b == 0x01) ++tags;
      if (b == 0x0C || b == 0x02) {
        EXPECT_EQ(c, 0u) << "a break byte begins its line";
      }
      if (b < 0x20) {
        EXPECT_TRUE(b == 0x0C || b == 0x02 || b == 0x01) << "byte " << int(b);
      }
    }
    if (!sectionStart) {
      // KeyOf takes the first '@' as the start of a key, so the character is kept out of ordinary
      // lines.
      EXPECT_EQ(line.find('@'), std::string::npos);
    }
  }
  EXPECT_EQ(tags, 1u) << "one tag span";
  // The padding of the data file decodes to 0x1A as the text end, so the text itself must not
  // contain that byte.
  EXPECT_EQ(day().text.find('\x1A'), std::string::npos);
}

// ------------------------------------------------------------------ E reports

TEST_P(EveryDay, HorseBlocksKeepTheirMarkersAndColumns) {
  std::size_t blocks = 0, fullBlocks = 0, gaps = 0;
  for (const Report& r : ReportsOf(LinesOf(day().text))) {
    SCOPED_TRACE(r.key);
    bool eReport = r.key[0] == 'E';
    bool inside = false;
    int perfs = 0;
    bool perfBefore = false, gapPending = false;
    for (const std::string& line : r.lines) {
      bool start = line.find(kBlockStart) != std::string::npos;
      bool end = line.find(kBlockEnd) != std::string::npos;
      // Block markers belong to E reports alone; lines of other types are checked for their
      // absence and then skipped.
      if (!eReport) {
        EXPECT_FALSE(start || end);
        continue;
      }
      ASSERT_FALSE(start && end);
      if (start) {
        EXPECT_FALSE(inside) << "a block opened inside a block";
        // rfind with position 0 tests for a prefix: the marker must begin the line, not just occur
        // in it.
        EXPECT_EQ(line.rfind(kBlockStart, 0), 0u);
        inside = true;
        perfs = 0;
        // The state of the previous horse is cleared, or the lines between two horses would count
        // as a gap.
        perfBefore = gapPending = false;
        continue;
      }
      if (end) {
        EXPECT_TRUE(inside) << "a block closed outside a block";
        EXPECT_EQ(line.rfind(kBlockEnd, 0), 0u);
        EXPECT_LE(perfs, 14);
        ++blocks;
        if (perfs == 14) ++fullBlocks;
        inside = false;
        continue;
      }
      if (!inside) continue;
      // A line that starts like a performance (bar, then a date) is one, with the bars
      // exactly at 10, 42, 64 and 80; no other line has a bar at just one of 42 and 64.
      bool datedRow = line.size() > 8 && line[0] == kBar && std::isdigit(static_cast<unsigned char>(line[1])) &&
                      std::isalpha(static_cast<unsigned char>(line[3]));
      // Checked in both directions: a dated row without the bars fails, and so does a line with
      // bars but no date.
      EXPECT_EQ(datedRow, IsPerformanceLine(line)) << line;
      if (line.size() >= 64) {
        EXPECT_EQ(line[41] == kBar, line[63] == kBar) << line;
      }
      if (IsPerformanceLine(line)) {
        EXPECT_EQ(line.size(), 80u);
        EXPECT_EQ(line[9], kBar);
        EXPECT_EQ(line[79], kBar);
        ++perfs;
        // A gap is counted when the next performance arrives. Performance, note, note, performance
        // is one gap; notes after the last performance of a block count as none.
        if (gapPending) ++gaps;
        perfBefore = true;
        gapPending = false;
      } else if (perfBefore) {
        gapPending = true;
      }
    }
    EXPECT_FALSE(inside) << "a block left open";
  }
  EXPECT_GT(blocks, 0u);
  EXPECT_GT(fullBlocks, 0u) << "a horse with 14 performances";
  EXPECT_GT(gaps, 0u) << "gap lines between performances";
}

// ------------------------------------------------------------------ odds blocks

TEST_P(EveryDay, OddsBlocksFollowTheirLayout) {
  std::size_t blocks = 0, marked = 0;
  std::set<char> typesWithBlocks;
  for (const Report& r : ReportsOf(LinesOf(day().text))) {
    SCOPED_TRACE(r.key);
    bool inBlock = false;
    std::size_t oddsLines = 0;
    for (const std::string& line : r.lines) {
      // Outside a block only the header is looked for, so other lines of the report are not held
      // to the odds layout.
      if (!inBlock) {
        if (IsOddsHeader(line)) {
          inBlock = true;
          oddsLines = 0;
          ++blocks;
          typesWithBlocks.insert(r.key[0]);
        }
        continue;
      }
      // Tested before the ordinary odds line because a scratched horse is exempt from the value
      // checks and does not count toward the 2 to 31 lines of a block.
      if (line.find('!') != std::string::npos) {
        ++marked;
        EXPECT_TRUE(IsOddsLine(line)) << "the scratched horse keeps its odds line: " << line;
      } else if (IsOddsLine(line)) {
        ++oddsLines;
        // The fields start at 69 and 74, which puts the points at 71 and 76 on the third
        // character, where IsOddsValue looks.
        EXPECT_TRUE(IsOddsValue(line.substr(69, 4))) << line;
        EXPECT_TRUE(IsOddsValue(line.substr(74, 4))) << line;
      } else {
        // The closing line.
        EXPECT_EQ(line.size(), 80u);
        // Whatever is neither a scratched nor an odds line must be the closing line. A malformed
        // odds line therefore fails here and ends the block.
        EXPECT_EQ(line[0], '\xC0') << line;
        EXPECT_GE(oddsLines, 2u);
        EXPECT_LE(oddsLines, 31u);
        inBlock = false;
      }
    }
    EXPECT_FALSE(inBlock) << "an odds block without its closing line";
  }
  EXPECT_GT(blocks, 0u);
  EXPECT_GT(marked, 0u) << "scratch marks";
  EXPECT_EQ(typesWithBlocks.count('E'), 0u);
  if (GetParam().options.reports == 0) {
    EXPECT_EQ(typesWithBlocks, (std::set<char>{'A', 'X', 'B'}));
  }
}

// ------------------------------------------------------------------ pages

TEST_P(EveryDay, PagesFitThePrintTables) {
  // The printer-driver composer breaks at form feeds and 0x02, the PCL one at form feeds only.
  for (bool sectionMarkBreaks : {true, false}) {
    SCOPED_TRACE(sectionMarkBreaks ? "form feed and 0x02" : "form feed only");
    std::set<std::size_t> groupCounts;
    for (const std::vector<std::string>& page : PagesOf(LinesOf(day().text), sectionMarkBreaks)) {
      // Skips pages of fewer than two lines, among them the empty one before a leading break.
      if (page.size() < 2) continue;
      std::vector<std::size_t> paragraphs = ParagraphSizes(page);
      // One group per 90 lines begun, at most four: 90 lines give 1, 91 give 2, and 271 or more
      // give 4.
      std::size_t groups = std::min<std::size_t>(4, (page.size() - 1) / 90 + 1);
      groupCounts.insert(groups);
      EXPECT_LE(page.size(), 480u);
      EXPECT_LE(paragraphs.size(), 31u);
      EXPECT_GE(paragraphs.size(), groups) << "every group gets a paragraph";
      for (std::size_t size : paragraphs) EXPECT_LE(size, 127u);
    }
    if (GetParam().options.reports == 0) {
      // The standard day must exercise each group count under both ways of breaking pages.
      EXPECT_EQ(groupCounts, (std::set<std::size_t>{1, 2, 3, 4}));
    }
  }
}

// ------------------------------------------------------------------ schedule

TEST_P(EveryDay, ScheduleFollowsTheLineFormat) {
  std::vector<std::string> lines = LinesOf(day().schedule);
  if (GetParam().options.reports == 0) {
    EXPECT_EQ(lines.size(), 113u);
  } else {
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LE(lines.size(), kScheduleCapacity);
  }
  std::set<std::string> reportTracks;
  for (const Report& r : ReportsOf(LinesOf(day().text))) reportTracks.insert(r.key.substr(3, 3));
  std::set<std::string> races;
  int lastMinutes = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // Fatal, because everything below reads the line at fixed columns.
    ASSERT_EQ(line.size(), 40u);
    EXPECT_EQ(line.substr(0, 8), std::string(8, ' '));
    std::string time = line.substr(8, 5);
    ASSERT_EQ(time[2], ':');
    // stoi skips the leading blank of a right-aligned hour such as " 1".
    int hour = std::stoi(time.substr(0, 2));
    int minute = std::stoi(time.substr(3, 2));
    EXPECT_TRUE(hour >= 1 && hour <= 12 && minute < 60);
    EXPECT_NE(time[0], '0') << "hours are right-aligned, not zero-filled";
    // Hours 1 to 10 are afternoon or evening, while 11 and 12 stay as they are: 11:50 is 710,
    // 12:10 is 730 and 1:05 is 785, so the times keep rising past noon.
    int minutes = (hour < 11 ? hour + 12 : hour) * 60 + minute;  // the card runs from late morning on
    EXPECT_GE(minutes, lastMinutes) << "in post-time order";
    lastMinutes = minutes;
    EXPECT_EQ(line.substr(13, 3), " - ");
    EXPECT_NE(line[16], '0');
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[17])));
    EXPECT_EQ(line[18], ' ');
    std::string track = line.substr(19, 3);
    EXPECT_EQ(reportTracks.count(track), 1u) << "a track of the day's reports";
    // Track and race number together identify a race; the same number at another track is fine.
    EXPECT_TRUE(races.insert(track + line.substr(16, 2)).second) << "each race once";
    EXPECT_EQ(line.substr(22, 5), "  -  ");
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[27])) && line[28] == '.' &&
                std::isdigit(static_cast<unsigned char>(line[29])) && line[30] == 'f');
    EXPECT_EQ(line[31], ' ');
    EXPECT_TRUE(line[32] == 'T' || line[32] == ' ');
    EXPECT_EQ(line.substr(33), std::string(7, ' '));
  }
}

// The lambda names each run after its case. GoogleTest requires these names to be unique and to
// have no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Days, EveryDay,
                         ::testing::Values(DayCase{"Standard", Options{}}, DayCase{"OtherSeed", Options{7, 0}},
                                           DayCase{"Reports300", Options{3, 300}}),
                         [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

TEST(SampleDay, ManyReportsStayWithinTheKeyRulesAndSize) {
  Day day = MakeSampleDay({1, 1000});
  std::vector<Report> reports = ReportsOf(LinesOf(day.text));
  ASSERT_EQ(reports.size(), 1000u);
  for (const Report& r : reports) ASSERT_LE(r.key.size(), kReportKeyLength) << r.key;
  EXPECT_GT(day.text.size(), 1'000'000u);
  EXPECT_LT(day.text.size(), 20'000'000u);
  // Beyond the tracks of the table, the cards repeat under longer keys.
  Day big = MakeSampleDay({1, 4000});
  std::vector<Report> many = ReportsOf(LinesOf(big.text));
  EXPECT_EQ(many.size(), 4000u);
  std::set<std::string> keys;
  for (const Report& r : many) {
    EXPECT_LE(r.key.size(), kReportKeyLength);
    keys.insert(r.key);
  }
  // A set drops duplicates, so equal sizes mean that no key repeats even among 4000 reports.
  EXPECT_EQ(keys.size(), many.size());
}

// ------------------------------------------------------------------ the data file

TEST(SampleDay, DataFileDecodesBackToTheText) {
  TempDir dir;
  WriteSampleDay(dir.Folder(), {});
  EXPECT_EQ(dir.Read("DezoDump.LST"), StandardDay().schedule);
  const std::string& text = StandardDay().text;
  std::string dat = dir.Read("Rozurazi.DAT");
  ASSERT_EQ(dat.size() % kDataBlockSize, 0u);
  // The first block of the file is the header, so it is not counted.
  std::size_t blocks = dat.size() / kDataBlockSize - 1;
  EXPECT_EQ(blocks, (text.size() + kDataBlockSize - 1) / kDataBlockSize);

  // The same file is decoded under two tags, which shows that the tag is put in on decoding and is
  // not fixed in the file.
  for (std::string tag : {"0000", "WXYZ"}) {
    SCOPED_TRACE(tag);
    DecodeResult result = DecodeDataFile(dir.Path("Rozurazi.DAT"), dir.Path("Rozurazi.TXT"), tag);
    EXPECT_EQ(result.RaceDate, "Sat 28-Nov-2015");
    EXPECT_EQ(result.AnnouncedBlocks, blocks);
    EXPECT_TRUE(result.Complete());
    std::string expected = WithSubscriberTag(text, tag);
    // Text rounded up to whole blocks; the decoder returns the padding too and does not cut it
    // off.
    expected.resize(blocks * kDataBlockSize, '\x1A');  // the padding decodes to the text end
    std::string decoded = dir.Read("Rozurazi.TXT");
    EXPECT_EQ(decoded, expected);
    EXPECT_NE(decoded.find("subscriber " + tag + " "), std::string::npos);
  }
}

TEST(SampleDay, EncodedHeaderAndPadding) {
  struct Case {
    std::size_t textSize;
    std::size_t blocks;
  };
  // The edges of the rounding: empty text gives a header alone, 4096 bytes fill one block exactly,
  // and one byte more needs a second block.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{4096, 1}, Case{4097, 2}}) {
    SCOPED_TRACE(c.textSize);
    std::string text(c.textSize, 'A');
    std::string dat = EncodeDataFile(text, 0xBEEF);
    ASSERT_EQ(dat.size(), (c.blocks + 1) * kDataBlockSize);
    // Both header fields are 16 bits with the low byte first, so 0xBEEF is stored as EF BE.
    EXPECT_EQ(static_cast<unsigned char>(dat[0]) | static_cast<unsigned char>(dat[1]) << 8, c.blocks);
    EXPECT_EQ(static_cast<unsigned char>(dat[2]) | static_cast<unsigned char>(dat[3]) << 8, 0xBEEF);
    if (c.textSize > 0) {
      EXPECT_EQ(static_cast<unsigned char>(dat[kDataBlockSize]), 0xEB);  // "A"
    }
    // Every byte after the text decodes to 0x1A.
    for (std::size_t i = kDataBlockSize + c.textSize; i < dat.size(); ++i) {
      ASSERT_EQ(static_cast<unsigned char>(dat[i]), 0x5E) << i;
    }
  }
}

// The large days of the benchmarks: a short text wraps across the blocks and decodes back
// whole, the header counting every block.
TEST(SampleDay, RepeatedDataFileDecodesToTheTextOverAndOver) {
  TempDir dir;
  // 37 bytes, which do not divide 4096, so copies run across the block borders. Three blocks hold
  // 332 copies and the first 4 bytes of another.
  const std::string text = "A text that does not divide a block\r\n";
  WriteRepeatedDataFile(dir.Path("Rozurazi.DAT"), text, 3);
  EXPECT_EQ(dir.Read("Rozurazi.DAT").size(), 4 * kDataBlockSize);
  DecodeResult result = DecodeDataFile(dir.Path("Rozurazi.DAT"), dir.Path("Rozurazi.TXT"), "0000");
  EXPECT_EQ(result.AnnouncedBlocks, 3u);
  EXPECT_TRUE(result.Complete());
  std::string expected;
  while (expected.size() < 3 * kDataBlockSize) expected += text;
  // The last copy is cut where the third block ends; there is no padding in this file.
  expected.resize(3 * kDataBlockSize);
  EXPECT_EQ(dir.Read("Rozurazi.TXT"), expected);
}

TEST(SampleDay, WritingIntoAMissingFolderFails) {
  TempDir dir;
  // The folder is not created on demand: both writers report the missing path as an IoError.
  EXPECT_THROW(WriteSampleDay(dir.Path("missing"), {}), IoError);
  EXPECT_THROW(WriteRepeatedDataFile(dir.Path("missing/Rozurazi.DAT"), "text", 1), IoError);
}

}  // namespace
}  // namespace rozurazi::sample
