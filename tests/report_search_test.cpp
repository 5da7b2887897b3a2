#include "data/report_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/error.h"
#include "data/viewer_limit.h"
#include "data/viewer_zoom.h"
#include "data/work_folder.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

struct FindCase {
  const char* name;
  std::string text;
  std::string needle;
  MatchCase matchCase;
  std::vector<TextHit> hits;
};

TEST(FindInText, FindsEveryOccurrenceWithItsLineAndColumn) {
  const std::vector<FindCase> cases = {
      {"case ignored", "Silver Charm\r\nSILVER CHARM\r\n", "silver", MatchCase::Ignore, {{0, 0, 6}, {1, 0, 6}}},
      {"case kept", "Silver Charm\r\nSILVER CHARM\r\n", "SILVER", MatchCase::Respect, {{1, 0, 6}}},
      {"several on a line, none overlapping", "aaaa aa", "aa", MatchCase::Ignore, {{0, 0, 2}, {0, 2, 2}, {0, 5, 2}}},
      {"LF, CR LF and a lone CR end lines", "x\ny\r\nx\rx", "x", MatchCase::Ignore, {{0, 0, 1}, {2, 0, 1}, {3, 0, 1}}},
      {"empty lines counted", "\r\n\r\nab", "b", MatchCase::Ignore, {{2, 1, 1}}},
      {"no hit across a line end", "ab\r\ncd", "bc", MatchCase::Ignore, {}},
      {"accented capitals fold",
       "\x80\x90\x8E\x99\x9A\xA5",
       "\x87\x82\x84\x94\x81\xA4",
       MatchCase::Ignore,
       {{0, 0, 6}}},
      {"box bytes match only themselves", "\xB3\xC4\xB3", "\xC4", MatchCase::Ignore, {{0, 1, 1}}},
      {"empty needle finds nothing", "abc", "", MatchCase::Ignore, {}},
      {"needle longer than a line", "ab\r\nabc", "abc", MatchCase::Ignore, {{1, 0, 3}}},
  };
  for (const FindCase& c : cases) EXPECT_EQ(FindInText(c.text, c.needle, c.matchCase), c.hits) << c.name;
}

TEST(NextHit, MovesOnFromTheCursorAndWrapsAtBothEnds) {
  const std::vector<TextHit> hits = {{1, 4, 2}, {1, 9, 2}, {5, 0, 2}};
  bool wrapped = true;
  EXPECT_EQ(NextHit(hits, 0, 0, true, &wrapped), 0);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(NextHit(hits, 1, 4, true, &wrapped), 1);  // the hit at the cursor is the current one
  EXPECT_EQ(NextHit(hits, 1, 5, true, &wrapped), 1);
  EXPECT_EQ(NextHit(hits, 5, 0, true, &wrapped), 0);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(NextHit(hits, 5, 0, false, &wrapped), 1);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(NextHit(hits, 1, 4, false, &wrapped), 2);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(NextHit({}, 0, 0, true, &wrapped), -1);
}

class SearchReportsTest : public ::testing::Test {
 protected:
  TempDir dir;
  ReportStore keys;
  std::vector<CatalogueRow> rows;

  void SetUp() override {
    keys = ReportStore::Named(dir.Folder(), {"A01Tam", "E01Tam", "E02Bel", "A0-Tam123456789"});
    dir.Write("A01Tam", "\x0C@A01Tam Rozurazi-A  Tampa Bay  Saturday\r\n 1 Silver Charm\r\n 2 Gold Rush\r\n");
    dir.Write("E01Tam", "\x0C@E01Tam Performances\r\n SILVER CHARM 4 c\r\n\xB3 silver charm again\r\n");
    dir.Write("E02Bel", "\x0C@E02Bel Performances\r\n Other horse\r\n");
    dir.Write("A0-Tam123456789", "\x0C@A0-Tam123456789 long key\r\nsilver charm\r\n");
    // List order, padding rows among them, differs from text order.
    rows = {{"E02Bel", true, 2}, {"", false}, {"E01Tam", true, 1}, {"A01Tam", true, 0}, {"A0-Tam123456789", true, 3}};
  }
};

TEST_F(SearchReportsTest, ListsEveryLineOfEveryListedReportInListOrder) {
  const ReportSearch found = SearchReports(keys, rows, "silver charm");
  ASSERT_EQ(found.Hits.size(), 4u);
  EXPECT_EQ(found.Reports, 3u);
  EXPECT_FALSE(found.Cut);
  EXPECT_EQ(found.Hits[0].Row, 2u);
  EXPECT_EQ(found.Hits[0].Line, 1u);
  EXPECT_EQ(found.Hits[0].Column, 1u);
  EXPECT_EQ(found.Hits[0].Text, " SILVER CHARM 4 c");
  EXPECT_EQ(found.Hits[1].Row, 2u);
  EXPECT_EQ(found.Hits[1].Line, 2u);
  EXPECT_EQ(found.Hits[2].Row, 3u);
  EXPECT_EQ(found.Hits[3].Row, 4u);
  EXPECT_EQ(SearchReports(keys, rows, "silver charm", MatchCase::Respect).Hits.size(), 2u);
  EXPECT_TRUE(SearchReports(keys, rows, "nowhere").Hits.empty());
  EXPECT_TRUE(SearchReports(keys, rows, "").Hits.empty());
}

TEST_F(SearchReportsTest, OneEntryPerLineAndTheCapCountsEveryReportStill) {
  dir.Write("E02Bel", "silver charm, silver charm\r\n");
  const ReportSearch found = SearchReports(keys, rows, "silver charm", MatchCase::Ignore, 2);
  ASSERT_EQ(found.Hits.size(), 2u);
  EXPECT_EQ(found.Hits[0].Row, 0u);
  EXPECT_EQ(found.Hits[1].Row, 2u);
  EXPECT_TRUE(found.Cut);
  EXPECT_EQ(found.Reports, 4u);
}

TEST_F(SearchReportsTest, PassesOverReportsWhoseFileIsGone) {
  std::filesystem::remove(dir.Path("E01Tam"));
  const ReportSearch found = SearchReports(keys, rows, "silver");
  ASSERT_EQ(found.Hits.size(), 2u);
  EXPECT_EQ(found.Hits[0].Row, 3u);
}

// The search of all reports reads a report a block at a time: it splits lines as the viewer
// does, at the ends of the blocks too (a CR LF cut between two blocks, an occurrence that
// spans two), and finds on each line the first occurrence the viewer's search finds.
TEST_F(SearchReportsTest, FindsWhatTheViewerFindsAcrossTheFileBlocks) {
  constexpr std::size_t kBlock = 65536;  // the reader's block
  const std::string filler(kBlock - 1, '.');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x\ny\r\nx\rx", "x"},
      {"\r\n\r\nab\r\nAB", "b"},
      {"ab\r\ncd", "bc"},
      {"\x80\x90\x8E\r\n", "\x87\x82\x84"},
      {filler + "\r\nsilver\r\n", "silver"},              // CR ends one block, LF starts the next
      {filler + "\rsilver\r\n", "silver"},                // a lone CR at the end of a block
      {filler.substr(3) + "silver charm\r\n", "SILVER"},  // across the blocks' end
      {filler + "." + filler + "\nsilver", "silver"},     // a line of two blocks, no end after the last
  };
  for (const auto& [text, needle] : cases) {
    dir.Write("A01Tam", text);
    std::vector<ReportHit> expected;
    std::size_t lastLine = static_cast<std::size_t>(-1);
    for (const TextHit& hit : FindInText(text, needle)) {
      if (hit.Line == lastLine) continue;
      lastLine = hit.Line;
      expected.push_back({3, hit.Line, hit.Column, {}});
    }
    const ReportSearch found = SearchReports(keys, {rows[3]}, needle);
    ASSERT_EQ(found.Hits.size(), expected.size()) << needle;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(found.Hits[i].Line, expected[i].Line) << needle;
      EXPECT_EQ(found.Hits[i].Column, expected[i].Column) << needle;
    }
  }
}

// A report far over the viewer's limit (a sparse file: no time to make) is searched through
// all the same, line by line: each hit at its line and column, a line of megabytes keeping
// only its first bytes to show.
TEST_F(SearchReportsTest, SearchesAReportTooLargeToShowLineByLine) {
  const std::string head = "\x0C@A01Tam big\r\n Silver Charm\r\n";
  const std::uint64_t size = std::uint64_t{24} << 20;
  const std::uint64_t inGap = std::uint64_t{20} << 20;
  {
    std::ofstream out(TempDir::FsPath(dir.Path("A01Tam")), std::ios::binary | std::ios::trunc);
    out << head;
  }
  std::filesystem::resize_file(TempDir::FsPath(dir.Path("A01Tam")), size);
  {
    std::fstream out(TempDir::FsPath(dir.Path("A01Tam")), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(inGap));
    out << "silver charm";
    out.seekp(0, std::ios::end);
    out << "\r\n Silver Charm at the end\r\n";
  }
  ASSERT_NE(ViewerRefusal(dir.Path("A01Tam")), "");
  const ReportSearch found = SearchReports(keys, {rows[3]}, "silver charm");
  ASSERT_EQ(found.Hits.size(), 3u);
  EXPECT_EQ(found.Reports, 1u);
  EXPECT_EQ(found.Hits[0].Line, 1u);
  EXPECT_EQ(found.Hits[0].Text, " Silver Charm");
  EXPECT_EQ(found.Hits[1].Line, 2u);  // the line of zero bytes
  EXPECT_EQ(found.Hits[1].Column, inGap - head.size());
  EXPECT_EQ(found.Hits[1].Text, std::string(kHitTextMax, '\0'));
  EXPECT_EQ(found.Hits[2].Line, 3u);
  EXPECT_EQ(found.Hits[2].Column, 1u);
  EXPECT_EQ(found.Hits[2].Text, " Silver Charm at the end");
}

TEST_F(SearchReportsTest, TitleLineLeavesOutTheMarkAndTheKey) {
  EXPECT_EQ(ReportTitleLine(dir.Path("A01Tam")), "Rozurazi-A  Tampa Bay  Saturday");
  dir.Write("plain", "  no section mark here \r\nsecond\r\n");
  EXPECT_EQ(ReportTitleLine(dir.Path("plain")), "no section mark here");
  dir.Write("empty", "");
  EXPECT_EQ(ReportTitleLine(dir.Path("empty")), "");
  EXPECT_EQ(ReportTitleLine(dir.Path("missing")), "");
}

// A sparse file of `size` bytes: its size without writing it.
void MakeSized(const std::string& path, std::uint64_t size) {
  std::ofstream(path, std::ios::binary).put('x');
  std::filesystem::resize_file(path, size);
}

// The program's own limit: a report of the limit's size opens, one byte more does not, and
// the notice names the file and both sizes; the limit is checked on the size, not by reading.
TEST(ViewerLimit, ReportsAboveTheLimitAreNotRead) {
  EXPECT_EQ(kViewerSizeLimit, std::uint64_t{8} << 20);
  TempDir dir;
  MakeSized(dir.Path("A01Tam"), kViewerSizeLimit);
  EXPECT_EQ(ViewerRefusal(dir.Path("A01Tam")), "");
  MakeSized(dir.Path("A01Tam"), kViewerSizeLimit + 1);
  EXPECT_EQ(ViewerRefusal(dir.Path("A01Tam")),
            "A01Tam is too large to show here:\n    8.0 MB (8,388,609 bytes)\n"
            "The viewer shows reports of up to 8.0 MB (8,388,608 bytes).\n\n"
            "The report can still be printed and saved in an archive as it is.\n");
  MakeSized(dir.Path("X01Tam"), std::uint64_t{240} << 20);  // the 240 MB report, in no time
  EXPECT_NE(
      ViewerRefusal(dir.Path("X01Tam")).find("X01Tam is too large to show here:\n    240.0 MB (251,658,240 bytes)"),
      std::string::npos);
  EXPECT_EQ(ViewerRefusal(dir.Path("X01Tam"), std::uint64_t{240} << 20), "");  // at a limit given
  EXPECT_EQ(ViewerRefusal(dir.Path("missing")), "");  // the usual read error says what is wrong
  // The scratch editor opens what the viewer shows, by the same limit.
  EXPECT_EQ(EditorRefusal(dir.Path("A01Tam")),
            "A01Tam is too large to edit:\n    8.0 MB (8,388,609 bytes)\n"
            "The scratch editor opens reports of up to 8.0 MB (8,388,608 bytes).\n\n"
            "The report is left as it is; it can still be printed and saved in an archive.");
  MakeSized(dir.Path("A01Tam"), kViewerSizeLimit);
  EXPECT_EQ(EditorRefusal(dir.Path("A01Tam")), "");
  EXPECT_EQ(EditorRefusal(dir.Path("missing")), "");
}

TEST(ViewerZoom, KeptInAFileOfItsOwnAndReadBackClamped) {
  TempDir dir;
  dir.MakeDir("Exec");
  EXPECT_EQ(ReadViewerZoom(dir.Folder()), 0);  // no file yet
  WriteViewerZoom(dir.Folder(), 3);
  EXPECT_EQ(dir.Read(std::string(names::kViewFile)), "ViewerZoom=3\r\n");
  EXPECT_EQ(ReadViewerZoom(dir.Folder()), 3);
  WriteViewerZoom(dir.Folder(), -99);
  EXPECT_EQ(ReadViewerZoom(dir.Folder()), kZoomMin);
  for (const char* bad : {"ViewerZoom=x\r\n", "ViewerZoom=2x\r\n", "", "Other=1\r\n"}) {
    dir.Write(std::string(names::kViewFile), bad);
    EXPECT_EQ(ReadViewerZoom(dir.Folder()), 0) << bad;
  }
  dir.Write(std::string(names::kViewFile), "Other=1\r\nViewerZoom=99\r\n");
  EXPECT_EQ(ReadViewerZoom(dir.Folder()), kZoomMax);
  EXPECT_DOUBLE_EQ(ZoomFactor(0), 1.0);
  EXPECT_DOUBLE_EQ(ZoomFactor(kZoomMin), 0.5);
  EXPECT_DOUBLE_EQ(ZoomFactor(kZoomMax), 3.0);
  for (int step = kZoomMin; step < kZoomMax; ++step) EXPECT_LT(ZoomFactor(step), ZoomFactor(step + 1));
  std::filesystem::remove_all(dir.Path("Exec"));
  EXPECT_THROW(WriteViewerZoom(dir.Folder(), 1), IoError);
}

TEST(HelpTextOf, NamesTheHelpOfTheKeysReportType) {
  EXPECT_EQ(HelpTextOf("A01Tam"), names::kHelpA);
  EXPECT_EQ(HelpTextOf("X01Tam"), names::kHelpX);
  EXPECT_EQ(HelpTextOf("E01Tam"), names::kHelpE);
  EXPECT_EQ(HelpTextOf("B01Tam"), names::kHelpB);
  EXPECT_EQ(HelpTextOf("Q01Tam"), names::kHelpA);
  EXPECT_EQ(HelpTextOf(""), names::kHelpA);
}

}  // namespace
}  // namespace rozurazi
