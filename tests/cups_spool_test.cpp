// The raw spooler against a real, private CUPS scheduler: what a queue's device receives
// must be the file, byte for byte, in one job named "Rozurazi".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt_printer.h"
#include "platform/system_spooler.h"
#include "print/spool_raw.h"
#include "support/cups_support.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

using cups_test::CaptureOf;
using cups_test::kRawQueue;
using cups_test::NewestJob;
using cups_test::WaitForCapture;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string EveryByteTwice() {
  std::string bytes;
  for (int round = 0; round < 2; ++round) {
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

TEST(CupsSpool, QueueReceivesTheFileUnchangedInOneJobNamedRozurazi) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"exactly one block", Pattern(16384)},
      {"one block and one byte", Pattern(16385)},
      {"several blocks and a part", Pattern(3 * 16384 + 999)},
      {"ESC, form feed, CR LF and bytes above 0x7F", "\033E\033&l0O\r\nline\x0c\x80\xc4\xb3\xdb\xff\033E"},
      {"every byte value, NUL and 0x1A included", EveryByteTwice()},
  };
  TempDir temp;
  const auto capture = CaptureOf(scheduler, kRawQueue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(capture);
    const std::string path = temp.Write("Rozurazi.PCL", c.bytes);
    auto spooler = MakeSystemSpooler();
    SpoolRaw(path, kRawQueue, *spooler);
    const std::optional<std::string> got = WaitForCapture(capture);
    ASSERT_TRUE(got.has_value()) << "the queue's device received nothing";
    EXPECT_EQ(got->size(), c.bytes.size());
    EXPECT_TRUE(*got == c.bytes) << "the bytes changed on their way";
    const auto job = NewestJob(kRawQueue);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->title, "Rozurazi");
  }
}

TEST(CupsSpool, EmptyFileMakesAJobThatSendsNothing) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kRawQueue);
  TempDir temp;
  const std::string empty = temp.Write("Rozurazi.PCL", "");
  const int before = cups_test::NewestJobId(kRawQueue);
  auto spooler = MakeSystemSpooler();
  SpoolRaw(empty, kRawQueue, *spooler);
  const auto job = NewestJob(kRawQueue);
  ASSERT_TRUE(job.has_value());
  EXPECT_GT(job->id, before);
  EXPECT_EQ(job->title, "Rozurazi");
  EXPECT_EQ(job->state, IPP_JSTATE_CANCELED);
  // The next job is the next thing the device sees.
  std::filesystem::remove(capture);
  SpoolRaw(temp.Write("next.PCL", "next"), kRawQueue, *spooler);
  EXPECT_EQ(WaitForCapture(capture).value_or("(nothing)"), "next");
  const std::string printed = " " + cups_test::PrintedJobs(scheduler, kRawQueue);
  EXPECT_EQ(printed.find(" " + std::to_string(job->id) + " "), std::string::npos) << printed;
}

TEST(CupsSpool, UnknownPrinterIsASpoolErrorNamingIt) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  TempDir temp;
  const std::string path = temp.Write("Rozurazi.PCL", "\033E");
  struct Case {
    std::string printer, reason;
  };
  for (const Case& c : {Case{"removed-since-start", "does not exist"}, Case{"", "no printer"}}) {
    const std::string& printer = c.printer;
    SCOPED_TRACE(printer);
    auto spooler = MakeSystemSpooler();
    try {
      SpoolRaw(path, printer, *spooler);
      ADD_FAILURE() << "no SpoolError";
    } catch (const SpoolError& e) {
      EXPECT_EQ(e.printer(), printer);
      EXPECT_NE(std::string(e.what()).find("\"" + printer + "\""), std::string::npos) << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
    }
  }
  // Nothing reached a queue under that name.
  EXPECT_FALSE(NewestJob("removed-since-start").has_value());
}

TEST(CupsSpool, AbortedJobIsCancelledAndNeverReachesTheDevice) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kRawQueue);
  int abortedId = 0;
  {
    auto spooler = MakeSystemSpooler();
    spooler->StartJob(kRawQueue, "Rozurazi");
    const std::string part = Pattern(20000);
    spooler->Write(part.data(), part.size());
    spooler->AbortJob();
    spooler->AbortJob();  // a second abort has nothing left to end
    const auto job = NewestJob(kRawQueue);
    ASSERT_TRUE(job.has_value());
    abortedId = job->id;
    EXPECT_EQ(job->state, IPP_JSTATE_CANCELED);
  }
  // A later job goes through; the device's job list shows it but not the aborted one.
  std::filesystem::remove(capture);
  {
    auto spooler = MakeSystemSpooler();
    spooler->StartJob(kRawQueue, "Rozurazi");
    spooler->Write("after", 5);
    spooler->FinishJob();
  }
  const auto got = WaitForCapture(capture);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, "after");
  const std::string printed = " " + cups_test::PrintedJobs(scheduler, kRawQueue);
  EXPECT_EQ(printed.find(" " + std::to_string(abortedId) + " "), std::string::npos) << printed;
}

// A job cancelled while the print server did not answer: the call ends at once, and the
// cancel the server could not take then is sent again before the next job, so the job is not
// left in the queue; the device gets only the next job.
TEST(CupsSpool, AJobCancelledWhileTheServerDidNotAnswerIsCancelledOnceItDoes) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  class Cancel final : public PrintProgress {
   public:
    bool SheetDone(int) override { return true; }
    bool CancelRequested() const noexcept override { return on; }
    std::atomic<bool> on{false};
  } cancel;
  const auto capture = CaptureOf(scheduler, kRawQueue);
  std::filesystem::remove(capture);
  auto spooler = MakeSystemSpooler();
  spooler->WatchForCancel(&cancel);
  spooler->StartJob(kRawQueue, "Rozurazi");
  const std::string part = Pattern(20000);
  spooler->Write(part.data(), part.size());
  const auto job = NewestJob(kRawQueue);
  ASSERT_TRUE(job.has_value());
  {
    cups_test::StoppedScheduler stopped(scheduler);
    ASSERT_TRUE(stopped.stopped());
    cancel.on = true;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(spooler->FinishJob(), PrintCancelled);
    // The cancel request waits a short while for the server, not the whole timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  }
  cancel.on = false;
  spooler->WatchForCancel(nullptr);
  TempDir temp;
  SpoolRaw(temp.Write("next.PCL", "next"), kRawQueue, *spooler);
  EXPECT_EQ(WaitForCapture(capture).value_or("(nothing)"), "next");
  const auto cancelled = cups_test::JobOf(kRawQueue, job->id);
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_EQ(cancelled->state, IPP_JSTATE_CANCELED);
}

TEST(CupsSpool, CallsOutOfOrderAreSpoolErrors) {
  ROZURAZI_REQUIRE_SCHEDULER(scheduler);
  const auto capture = CaptureOf(scheduler, kRawQueue);
  std::filesystem::remove(capture);
  auto spooler = MakeSystemSpooler();
  EXPECT_THROW(spooler->Write("x", 1), SpoolError);
  EXPECT_THROW(spooler->FinishJob(), SpoolError);
  spooler->StartJob(kRawQueue, "Rozurazi");
  spooler->Write("one", 3);
  spooler->FinishJob();
  EXPECT_THROW(spooler->Write("x", 1), SpoolError);
  EXPECT_THROW(spooler->FinishJob(), SpoolError);
  // The job finished before the misuse is printed as it was.
  EXPECT_EQ(WaitForCapture(capture).value_or("(nothing)"), "one");
}

}  // namespace
}  // namespace rozurazi
