#include "data/text_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "data/file.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// Gathers lines until ReadLine returns false. The same string is passed on each call, so the
// expected lists also show that ReadLine replaces its content and does not append to it.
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
  // The literals are broken after \x1A because a hex escape takes in every hex digit that follows:
  // "\x1Aef" would be read as one oversized character. The two 0x1A cases differ in what comes
  // before the byte: "cd" is still returned as a line though it has no line end, while nothing
  // before the byte gives no extra blank line.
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
  // With a cut of 3, "abcdef" gives "abc" and the next read gives "xy", not "def": the rest of a
  // cut line is consumed up to its line end.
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
  // Asking for the end before the first read must not use up any text, as the line is still
  // expected from the ReadLine that follows.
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

// CopyLines gives the bytes of a line-by-line copy, whatever the line ends, wherever a text
// end falls, and across the pieces it reads (a CR LF split between two).
TEST(CopyLines, GivesTheBytesOfALineByLineCopy) {
  std::string big;
  while (big.size() < (std::size_t{1} << 20) - 1)
    big += "a line of eighty characters or so, as a report holds them .......\r\n";
  big.resize((std::size_t{1} << 20) - 1);  // the piece ends between a CR and its LF
  big += "\r\nafter the piece\r\n";
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"plain", "one\r\ntwo\r\n"},
      {"bare line feeds", "one\ntwo\r\n\nthree\n"},
      {"carriage returns inside", "a\rb\r\n\r\r\n\r"},
      {"no last line end", "one\r\ntwo"},
      {"text end mid-line", "one\r\ntw\x1Ao\r\n"},
      {"text end after a CR", "one\r\x1A"},
      {"text end first", "\x1Aone\r\n"},
      {"padding", "one\r\n" + std::string(100, '\x1A')},
      {"a piece and more", big},
      {"a piece and a bare LF", big + "x\ny"},
  };
  // A long line with a bare LF, a CR LF or a text end where the copy's checks of many bytes
  // at once begin and end their runs of bytes.
  for (const std::size_t at : {1, 2, 63, 64, 65, 66, 128, 129, 190}) {
    std::string bare(200, 'x'), crlf(200, 'x'), end(200, 'x');
    bare[at] = '\n';
    crlf[at - 1] = '\r';
    crlf[at] = '\n';
    end[at] = '\x1A';
    cases.push_back({"bare LF at " + std::to_string(at), bare});
    cases.push_back({"CR LF at " + std::to_string(at), crlf});
    cases.push_back({"text end at " + std::to_string(at), end});
  }
  TempDir dir;
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    dir.Write("in", bytes);
    {
      LineWriter expected(dir.Path("expected"));
      LineReader in(dir.Path("in"));
      for (std::string line; in.ReadLine(line);) expected.WriteLine(line);
      expected.Close();
    }
    TextStamper stamper;
    {
      LineWriter copy(dir.Path("copy"));
      copy.StampInto(stamper);
      CopyLines(dir.Path("in"), copy);
      copy.Close();
    }
    const std::string expected = dir.Read("expected");
    EXPECT_TRUE(dir.Read("copy") == expected) << dir.Read("copy").size() << " bytes for " << expected.size();
    EXPECT_EQ(stamper.Stamp(), StampOfBytes(expected));  // the stamp of what was written
  }
}

TEST(LineWriter, WritesCrLf) {
  TempDir dir;
  LineWriter out(dir.Path("f"));
  // WriteLine adds CR LF even to an empty line, while Write adds nothing, hence "ab\r\n", "\r\n"
  // and then a bare "raw".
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
    // The inner block ends the writer's life before the checks below, because its destructor has
    // to clear away the uncommitted temporary.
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

// A disk that fills up part way: small lines fail when the buffer reaches the file (at the
// latest on Close), a long write fails at once; what the disk took stays, the error names
// the file and the system's reason.
TEST(LineWriter, WriteFailureIsReportedWithTheFileAndKeepsWhatWasWritten) {
  struct Case {
    const char* name;
    std::size_t lineLength;
    int lines;
    std::uint64_t failAfter;
  };
  // Each line takes two bytes more than lineLength. In the second case 2000 lines of 100 bytes
  // make 200000, and the disk takes 70000 of them, exactly 700 whole lines; in the first it takes
  // 10 of 100 bytes.
  const std::vector<Case> cases = {
      {"short lines, failing on close", 98, 1, 10},
      {"short lines, failing on a later flush", 98, 2000, 70000},
      {"one line longer than the buffer", 100000, 1, 50},
      {"nothing fits", 10, 1, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    FailingFiles faults;
    faults.FailWriteAfter("out.txt", c.failAfter);
    try {
      LineWriter out(dir.Path("out.txt"));
      for (int i = 0; i < c.lines; ++i) out.WriteLine(std::string(c.lineLength, 'x'));
      out.Close();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.operation(), "Cannot write file") << c.name;
      EXPECT_EQ(e.path(), dir.Path("out.txt")) << c.name;
      EXPECT_EQ(e.reason(), std::generic_category().message(ENOSPC)) << c.name;
    }
    // By now unwinding has destroyed the writer, so a count of one also shows that its destructor
    // did not run into the fault again.
    EXPECT_EQ(faults.Failures(), 1) << c.name;
    std::string full;
    for (int i = 0; i < c.lines; ++i) full += std::string(c.lineLength, 'x') + "\r\n";
    EXPECT_EQ(dir.Read("out.txt"), full.substr(0, c.failAfter)) << c.name;
  }
}

// Whatever step of a replacement fails, the old file stays whole, no temporary is left,
// the error names the file asked for, never its temporary stand-in, and nothing is held.
TEST(ReplacingWriter, AnyFailureLeavesTheOldFileAndNamesTheFileAskedFor) {
  struct Case {
    const char* name;
    void (*arm)(FailingFiles&);
    const char* operation;
  };
  const std::vector<Case> cases = {
      {"create", [](FailingFiles& f) { f.FailCreate("f"); }, "Cannot create file"},
      {"write", [](FailingFiles& f) { f.FailWriteAfter("f", 3); }, "Cannot write file"},
      {"flush to disk", [](FailingFiles& f) { f.FailSync("f"); }, "Cannot write file"},
      {"rename", [](FailingFiles& f) { f.FailRename("f"); }, "Cannot replace file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("f", "old\r\n");
    FailingFiles faults;
    c.arm(faults);
    File held;
    try {
      ReplacingWriter out(dir.Path("f"));
      out.WriteLine("new text");
      out.Commit(&held);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.operation(), c.operation) << c.name;
      EXPECT_EQ(e.path(), dir.Path("f")) << c.name;
      EXPECT_EQ(std::string(e.what()).find("(new)"), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(faults.Failures(), 1) << c.name;
    EXPECT_EQ(dir.Read("f"), "old\r\n") << c.name;
    EXPECT_FALSE(FileExists(ReplacingWriter::TemporaryName(dir.Path("f")))) << c.name;
    EXPECT_FALSE(held.IsOpen()) << c.name;
  }
}

// Asked to, the commit holds the file it replaced open: replaced, it can still be read
// through the hold, so its space goes back when the hold ends. A file that was not there
// leaves nothing to hold.
TEST(ReplacingWriter, HoldsTheFileItReplacedWhenAsked) {
  TempDir dir;
  dir.Write("f", "old\r\n");
  File held;
  File none;
  {
    ReplacingWriter out(dir.Path("f"));
    out.WriteLine("new");
    out.Commit(&held);
    ReplacingWriter fresh(dir.Path("g"));
    fresh.Commit(&none);
  }
  EXPECT_EQ(dir.Read("f"), "new\r\n");
  EXPECT_TRUE(dir.Exists("g"));
  EXPECT_FALSE(none.IsOpen());
#ifdef _WIN32
  EXPECT_FALSE(held.IsOpen());  // a file held open there could not be replaced
#else
  ASSERT_TRUE(held.IsOpen());
  char bytes[16];
  EXPECT_EQ(std::string(bytes, held.Read(bytes, sizeof bytes)), "old\r\n");
#endif
}

TEST(ReplacingWriter, MissingFolderNamesTheFileAskedFor) {
  TempDir dir;
  try {
    ReplacingWriter out(dir.Path("nodir/out.txt"));
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), ("Cannot create file \"" + dir.Path("nodir/out.txt") +
                            "\": " + std::generic_category().message(ENOENT))
                               .c_str());
  }
}

// A durable replacement waits for the disk before the rename; an atomic one does not.
TEST(ReplacingWriter, DurableReplacementFlushesBeforeTheRename) {
  for (Replacement kind : {Replacement::Durable, Replacement::Atomic}) {
    TempDir dir;
    FailingFiles faults;
    // The flush fault serves as a detector: a durable commit runs into it, while an atomic one
    // succeeds because it never asks for the flush.
    faults.FailSync("f");
    ReplacingWriter out(dir.Path("f"), kind);
    out.WriteLine("new");
    if (kind == Replacement::Durable) {
      EXPECT_THROW(out.Commit(), IoError);
      // No "f" existed beforehand, so its absence shows the rename had not happened when the flush
      // failed.
      EXPECT_FALSE(dir.Exists("f"));
    } else {
      out.Commit();
      EXPECT_EQ(dir.Read("f"), "new\r\n");
    }
  }
}

TEST(File, ReadFailureAndOpenFailureNameTheFile) {
  TempDir dir;
  dir.Write("r", std::string(70000, 'r'));
  FailingFiles faults;
  // The file is one line of 70000 bytes without an end, so ReadLine has to read past byte 65536
  // and cannot return early with a shorter line.
  faults.FailReadAfter("r", 65536);
  LineReader in(dir.Path("r"));
  std::string line;
  try {
    in.ReadLine(line);
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.operation(), "Cannot read file");
    EXPECT_EQ(e.path(), dir.Path("r"));
  }
  faults.FailOpen("r");
  EXPECT_THROW(ReadWholeFile(dir.Path("r")), IoError);
  EXPECT_THROW(LineReader{dir.Path("r")}, IoError);
}

TEST(File, ReadWholeFileAndMovedHandles) {
  TempDir dir;
  // Unlike LineReader, ReadWholeFile must not stop at 0x1A or alter line ends; both are placed
  // after 200000 bytes, with text behind them.
  const std::string bytes = std::string(200000, 'a') + "\x1A\r\nend";
  dir.Write("w", bytes);
  EXPECT_EQ(ReadWholeFile(dir.Path("w")), bytes);
  EXPECT_EQ(ReadWholeFile(dir.Write("empty", "")), "");
  File a = File::Create(dir.Path("m"));
  File b = std::move(a);
  // Relies on a moved-from File being left closed. The open handle goes to b and back to a, and
  // "xy" written in between must survive; after Close a further write throws.
  EXPECT_FALSE(a.IsOpen());
  b.Write("xy", 2);
  a = std::move(b);
  a.Close();
  EXPECT_EQ(dir.Read("m"), "xy");
  EXPECT_THROW(a.Write("z", 1), IoError);
}

// The work folder a folder belongs to: itself when it holds the lock file or the combined
// text, else the one whose Exec/, Data/, Help/ or Archive/ it is (any case, any spelling of
// the path); none for any other folder.
TEST(WorkFolderHolding, TheFolderItselfOrTheOneWhoseOwnFolderItIs) {
  TempDir root;
  // Three kinds of folder: marked by the text, marked by the lock file, and one with a Data/ but
  // no marker. The marker files are empty, so their presence alone counts.
  root.MakeDir("work/Data");
  root.Write("work/Rozurazi.TXT", "");
  root.MakeDir("locked");
  root.Write("locked/Rozurazi.LCK", "");
  root.MakeDir("plain/Data");
  const std::string work = root.Path("work/");
  const std::string up = AbsolutePath(work);  // found from below: the path made absolute
  // A marked folder comes back spelled as given, one found from below as an absolute path. Help
  // and Archive are never created here, so the name alone decides. "Data/Data/" yields nothing
  // because its parent, work/Data, holds no marker: the search goes up one level only.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {work, work},
      {root.Path("locked/"), root.Path("locked/")},
      {work + "Data/", up},
      {work + "Data", up},
      {work + "Data/../Data/", up},
      {work + "HELP/", up},
      {work + "Archive/", up},
      {work + "Other/", ""},
      {work + "Data/Data/", ""},
      {root.Path("plain/"), ""},
      {root.Path("plain/Data/"), ""},
  };
  for (const auto& [folder, expected] : cases) EXPECT_EQ(WorkFolderHolding(folder), expected) << folder;
  // Relative to the current folder, "." included.
  const std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back afterwards, before root is
  // deleted and other tests run.
  std::filesystem::current_path(TempDir::FsPath(work + "Data"));
  EXPECT_EQ(WorkFolderHolding("./"), up);
  EXPECT_EQ(WorkFolderHolding(""), up);
  EXPECT_EQ(WorkFolderHolding("../"), "../");
  std::filesystem::current_path(before);
#ifndef _WIN32
  // A link in the lock file's place marks the folder too (the lock then refuses it).
  root.MakeDir("linked");
  // The link's target does not exist, so an existence check that follows links would miss this
  // marker.
  std::filesystem::create_symlink(root.Path("nowhere"), TempDir::FsPath(root.Path("linked/Rozurazi.LCK")));
  EXPECT_EQ(WorkFolderHolding(root.Path("linked/")), root.Path("linked/"));
#endif
}

}  // namespace
}  // namespace rozurazi
