/*
 * Checks SpoolRaw against a fake spooler that logs each step as a string, so a test compares the
 * whole order of calls at once. SpoolRaw is given a file path, a printer name and the spooler, and
 * is expected to start a job, write the file in pieces and finish. When reading, writing or
 * finishing fails, the last event must be an abort and the exception must still reach the caller.
 */
#include "print/spool_raw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_io.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// A spooler that keeps what it is sent and can refuse at a chosen step.
class FakeSpooler : public RawSpooler {
 public:
  enum class Refuse { Nothing, Start, SecondWrite, Finish };
  explicit FakeSpooler(Refuse refuse = Refuse::Nothing) : refuse_(refuse) {}

  void StartJob(const std::string& printer, const std::string& title) override {
    // Logged before the refusal is checked, as in the other steps, so a refused call still shows
    // in the events.
    events.push_back("start " + printer + " " + title);
    if (refuse_ == Refuse::Start) throw SpoolError(printer, "unknown printer");
    open_ = true;
  }
  void Write(const char* bytes, std::size_t size) override {
    EXPECT_TRUE(open_);
    events.push_back("write " + std::to_string(size));
    // The count only advances in SecondWrite mode, because && stops at the first false operand.
    if (refuse_ == Refuse::SecondWrite && ++writes_ == 2) throw SpoolError("p", "write failed");
    data.append(bytes, size);
  }
  void FinishJob() override {
    EXPECT_TRUE(open_);
    events.push_back("finish");
    // Throwing here leaves the job open, which is why an abort is expected after a refused finish.
    if (refuse_ == Refuse::Finish) throw SpoolError("p", "not accepted");
    open_ = false;
  }
  void AbortJob() noexcept override {
    // Logged even with no job open, so a needless abort after a refused start would fail the
    // comparison.
    events.push_back("abort");
    open_ = false;
  }

  std::vector<std::string> events;
  std::string data;

 private:
  Refuse refuse_;
  bool open_ = false;
  int writes_ = 0;
};

// Bytes of every value, the printer-language ones among them (ESC, form feed, 0x1A, 0xFF).
std::string PatternBytes(std::size_t size) {
  std::string out(size, '\0');
  // Adding i / 256 makes successive 256-byte runs differ: byte 0 is 0, but byte 16384 is 64, so
  // swapped or repeated pieces would show.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return out;
}

TEST(SpoolRawTest, SendsTheFileUnchangedInPiecesOf16384Bytes) {
  struct Case {
    std::size_t size;
    std::vector<std::string> events;
  };
  const std::string start = "start Office Laser Rozurazi";
  const Case cases[] = {
      {0, {start, "finish"}},
      {1, {start, "write 1", "finish"}},
      {16383, {start, "write 16383", "finish"}},
      {16384, {start, "write 16384", "finish"}},
      {16385, {start, "write 16384", "write 1", "finish"}},
      {40000, {start, "write 16384", "write 16384", "write 7232", "finish"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = PatternBytes(c.size);
    FakeSpooler spooler;
    SpoolRaw(dir.Write("Rozurazi.PCL", bytes), "Office Laser", spooler);
    EXPECT_EQ(spooler.events, c.events);
    EXPECT_EQ(spooler.data, bytes);
  }
}

TEST(SpoolRawTest, AFileThatCannotBeReadDropsTheJob) {
  TempDir dir;
  FakeSpooler spooler;
  EXPECT_THROW(SpoolRaw(dir.Path("missing.PCL"), "Office Laser", spooler), IoError);
  // The job starts before the missing file is noticed, and its title is not taken from the file
  // name.
  EXPECT_EQ(spooler.events, (std::vector<std::string>{"start Office Laser Rozurazi", "abort"}));
  // A folder opens but cannot be read as a file.
  FakeSpooler other;
  dir.MakeDir("folder");
  EXPECT_THROW(SpoolRaw(dir.Path("folder"), "Office Laser", other), IoError);
  EXPECT_EQ(other.events.back(), "abort");
}

TEST(SpoolRawTest, ARefusalReachesTheCaller) {
  struct Case {
    FakeSpooler::Refuse refuse;
    std::vector<std::string> events;
  };
  const std::string start = "start Gone Rozurazi";
  const Case cases[] = {
      // Nothing to drop when the job never started.
      {FakeSpooler::Refuse::Start, {start}},
      {FakeSpooler::Refuse::SecondWrite, {start, "write 16384", "write 3616", "abort"}},
      {FakeSpooler::Refuse::Finish, {start, "write 16384", "write 3616", "finish", "abort"}},
  };
  TempDir dir;
  // 20000 bytes make two pieces, 16384 and 3616, so the SecondWrite refusal is reached.
  const std::string path = dir.Write("Rozurazi.PCL", PatternBytes(20000));
  for (const Case& c : cases) {
    FakeSpooler spooler(c.refuse);
    EXPECT_THROW(SpoolRaw(path, "Gone", spooler), SpoolError);
    EXPECT_EQ(spooler.events, c.events);
  }
}

}  // namespace
}  // namespace rozurazi
