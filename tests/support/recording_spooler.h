// A raw spooler that keeps the jobs it is sent, for the tests of the layers above the
// spooler. It can refuse at a chosen step, as a real print server refuses an unknown printer
// or a queue that does not accept jobs.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "print/raw_spooler.h"

namespace rozurazi {

class RecordingSpooler : public RawSpooler {
 public:
  enum class Refuse { Nothing, Start, Write, Finish };

  struct Job {
    std::string printer;
    std::string title;
    std::string bytes;
    bool finished = false;
    bool aborted = false;
  };

  explicit RecordingSpooler(Refuse refuse = Refuse::Nothing, std::string reason = "refused")
      : refuse_(refuse), reason_(std::move(reason)) {}

  void StartJob(const std::string& printer, const std::string& title) override {
    if (open_) throw SpoolError(printer, "a job is already open");
    if (refuse_ == Refuse::Start) throw SpoolError(printer, reason_);
    jobs.push_back({printer, title, {}, false, false});
    open_ = true;
  }
  void Write(const char* data, std::size_t size) override {
    if (!open_) throw SpoolError("", "no job has been started");
    if (refuse_ == Refuse::Write) throw SpoolError(jobs.back().printer, reason_);
    jobs.back().bytes.append(data, size);
  }
  void FinishJob() override {
    if (!open_) throw SpoolError("", "no job has been started");
    if (refuse_ == Refuse::Finish) throw SpoolError(jobs.back().printer, reason_);
    jobs.back().finished = true;
    open_ = false;
  }
  void AbortJob() noexcept override {
    if (open_) jobs.back().aborted = true;
    open_ = false;
  }

  bool open() const { return open_; }

  std::vector<Job> jobs;

 private:
  Refuse refuse_;
  std::string reason_;
  bool open_ = false;
};

}  // namespace rozurazi
