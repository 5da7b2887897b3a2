// The private CUPS scheduler of the printing tests, as the tests see it: CUPS_SERVER names
// its socket, the raw queues "rozurazi-raw" (the default) and "rozurazi-second" keep each
// job in <folder>/out/<queue>.out and list the jobs they printed in <queue>.out.jobs.
#pragma once

#ifndef _WIN32
#include <cups/cups.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace rozurazi::cups_test {

constexpr const char* kRawQueue = "rozurazi-raw";
constexpr const char* kSecondQueue = "rozurazi-second";

// The scheduler's folder, or why the tests cannot use it. `skip` is set when the
// tests should skip (not root) rather than fail.
struct Scheduler {
  std::filesystem::path folder;
  std::string problem;
  bool skip = false;
};

inline Scheduler FindScheduler() {
  Scheduler s;
  const char* server = std::getenv("CUPS_SERVER");
  if (server == nullptr || *server == '\0') {
    s.problem = "CUPS_SERVER is not set; run this test through ctest";
    return s;
  }
#ifdef _WIN32
  // A Windows program under Wine reaches the scheduler's Unix folder through drive Z:, and
  // its printers are the scheduler's queues.
  s.folder = std::filesystem::path("Z:" + std::string(server)).parent_path();
  if (std::filesystem::exists(s.folder / "cupsd.pid")) return s;
#else
  s.folder = std::filesystem::path(server).parent_path();
  if (std::filesystem::exists(server)) return s;
#endif
  std::ifstream why(s.folder / "skipped");
  std::string reason;
  std::getline(why, reason);
#ifdef _WIN32
  if (!reason.empty()) {
#else
  if (geteuid() != 0) {
#endif
    s.skip = true;
    s.problem = reason.empty() ? "no private CUPS scheduler (it needs root)" : reason;
  } else {
    s.problem = std::string("the private CUPS scheduler is not running at ") + server;
  }
  return s;
}

// Skips or fails the current test when the scheduler is not there.
#define ROZURAZI_REQUIRE_SCHEDULER(var)                                                \
  const ::rozurazi::cups_test::Scheduler var = ::rozurazi::cups_test::FindScheduler(); \
  if (var.skip) GTEST_SKIP() << var.problem;                                           \
  ASSERT_TRUE(var.problem.empty()) << var.problem

inline std::filesystem::path CaptureOf(const Scheduler& s, const std::string& queue) {
  return s.folder / "out" / (queue + ".out");
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits until the queue's device has received a job after `path` was removed.
inline std::optional<std::string> WaitForCapture(const std::filesystem::path& path,
                                                 std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(path)) return ReadAll(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The job numbers the queue's device has printed, in order.
inline std::string PrintedJobs(const Scheduler& s, const std::string& queue) {
  std::string jobs = ReadAll(CaptureOf(s, queue).string() + ".jobs");
  std::istringstream in(jobs);
  std::string line, all;
  while (std::getline(in, line)) all += line + " ";
  return all;
}

#ifndef _WIN32
struct JobInfo {
  int id = 0;
  std::string title;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The newest job the scheduler knows of on `queue`, finished or not.
inline std::optional<JobInfo> NewestJob(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::optional<JobInfo> newest;
  for (int i = 0; i < count; ++i) {
    if (!newest || jobs[i].id > newest->id) {
      newest = JobInfo{jobs[i].id, jobs[i].title != nullptr ? jobs[i].title : "", jobs[i].state};
    }
  }
  cupsFreeJobs(count, jobs);
  return newest;
}

// The job `id` of `queue`, finished or not.
inline std::optional<JobInfo> JobOf(const std::string& queue, int id) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::optional<JobInfo> found;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == id) found = JobInfo{jobs[i].id, jobs[i].title != nullptr ? jobs[i].title : "", jobs[i].state};
  }
  cupsFreeJobs(count, jobs);
  return found;
}

inline int NewestJobId(const std::string& queue) {
  const auto job = NewestJob(queue);
  return job ? job->id : 0;
}

// The scheduler's process stopped (SIGSTOP) for the scope: a print server that takes
// connections and never answers. It goes on (SIGCONT) when the scope ends, however it ends.
class StoppedScheduler {
 public:
  explicit StoppedScheduler(const Scheduler& s) {
    std::ifstream in(s.folder / "cupsd.pid");
    long pid = 0;
    in >> pid;
    pid_ = static_cast<pid_t>(pid);
    stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
  }
  ~StoppedScheduler() { Resume(); }
  StoppedScheduler(const StoppedScheduler&) = delete;
  StoppedScheduler& operator=(const StoppedScheduler&) = delete;
  bool stopped() const { return stopped_; }
  void Resume() {
    if (stopped_) ::kill(pid_, SIGCONT);
    stopped_ = false;
  }

 private:
  pid_t pid_ = 0;
  bool stopped_ = false;
};

// The print server timeout shortened to `seconds` for the scope.
class ShortServerTimeout {
 public:
  explicit ShortServerTimeout(const char* seconds) { ::setenv("ROZURAZI_PRINT_SERVER_TIMEOUT", seconds, 1); }
  ~ShortServerTimeout() { ::unsetenv("ROZURAZI_PRINT_SERVER_TIMEOUT"); }
  ShortServerTimeout(const ShortServerTimeout&) = delete;
  ShortServerTimeout& operator=(const ShortServerTimeout&) = delete;
};
#endif

}  // namespace rozurazi::cups_test
