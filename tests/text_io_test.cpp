#include "data/text_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace rozurazi {
namespace {

std::vector<std::string> ReadAll(const std::string& path, std::size_t cut = std::string::npos) {
  LineReader in(path);
  std::vector<std::string> lines;
  std::string line;
  while (in.ReadLine(line, cut)) lines.push_back(line);
  return lines;
}

TEST(LineReader, LineEndsAndTextEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"crlf", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"lf only", "ab\ncd\n", {"ab", "cd"}},
      {"last line without end", "ab\r\ncd", {"ab", "cd"}},
      {"blank lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"lone CR stays in the line", "a\rb\r\n", {"a\rb"}},
      {"0x1A ends the text",
       std::string("ab\r\ncd\x1A"
                   "ef\r\ngh\r\n"),
       {"ab", "cd"}},
      {"0x1A at a line start",
       std::string("ab\r\n\x1A"
                   "cd\r\n"),
       {"ab"}},
      {"form feed kept", std::string("\x0C@Key x\r\n"), {"\x0C@Key x"}},
      {"bytes above 0x7F kept", std::string("\xB3\xC4\xDA\r\n"), {"\xB3\xC4\xDA"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("f", c.bytes);
    EXPECT_EQ(ReadAll(path), c.lines) << c.name;
  }
}

TEST(LineReader, CutKeepsFirstCharactersAndSkipsTheRest) {
  TempDir dir;
  std::string path = dir.Write("f", "abcdef\r\nxy\r\nabc\r\n");
  EXPECT_EQ(ReadAll(path, 3), (std::vector<std::string>{"abc", "xy", "abc"}));
  // A CR right at the cut is part of the line end, not content.
  EXPECT_EQ(ReadAll(path, 4), (std::vector<std::string>{"abcd", "xy", "abc"}));
}

TEST(LineReader, LongLinesAcrossBufferBoundaries) {
  TempDir dir;
  std::string big(200000, 'x');
  big[99999] = '\r';  // a lone CR inside the line
  std::string path = dir.Write("f", big + "\r\n" + "tail\r\n");
  auto lines = ReadAll(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], big);
  EXPECT_EQ(lines[1], "tail");
}

TEST(LineReader, AtEndBeforeEveryRead) {
  TempDir dir;
  std::string path = dir.Write("f", "a\r\n");
  LineReader in(path);
  std::string line;
  EXPECT_FALSE(in.AtEnd());
  EXPECT_TRUE(in.ReadLine(line));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.ReadLine(line));
}

TEST(LineReader, MissingFileIsAnIoErrorNamingThePath) {
  TempDir dir;
  try {
    LineReader in(dir.Path("missing"));
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), dir.Path("missing"));
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
    EXPECT_FALSE(e.reason().empty());
  }
}

TEST(LineWriter, WritesCrLf) {
  TempDir dir;
  LineWriter out(dir.Path("f"));
  out.WriteLine("ab");
  out.WriteLine("");
  out.Write("raw");
  out.Close();
  EXPECT_EQ(dir.Read("f"), "ab\r\n\r\nraw");
}

TEST(LineWriter, CannotCreateInMissingFolder) {
  TempDir dir;
  EXPECT_THROW(LineWriter(dir.Path("nope/f")), IoError);
}

TEST(ReplacingWriter, ReplacesOnlyOnCommit) {
  TempDir dir;
  dir.Write("f", "old");
  {
    ReplacingWriter out(dir.Path("f"));
    out.WriteLine("new");
    EXPECT_EQ(dir.Read("f"), "old");
    // abandoned without Commit: the old file stays, no temporary remains
  }
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_FALSE(FileExists(ReplacingWriter::TemporaryName(dir.Path("f"))));
  {
    ReplacingWriter out(dir.Path("f"));
    out.WriteLine("new");
    out.Commit();
  }
  EXPECT_EQ(dir.Read("f"), "new\r\n");
  EXPECT_FALSE(FileExists(ReplacingWriter::TemporaryName(dir.Path("f"))));
}

TEST(LineWriter, WriteFailureIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writing to /dev/full fails like a full disk; the replacing writer must report it.
  EXPECT_THROW(
      {
        LineWriter out("/dev/full");
        out.WriteLine(std::string(100, 'x'));
        out.Close();
      },
      IoError);
  EXPECT_THROW(
      {
        LineWriter out("/dev/full");
        out.WriteLine(std::string(100000, 'x'));
        out.Close();
      },
      IoError);
}

}  // namespace
}  // namespace rozurazi
