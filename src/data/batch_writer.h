// Whole files written on a few threads of their own. Creating a file in a folder costs more
// than filling it, and the system creates one file while it fills another, so a split that
// hands its report files here takes about two thirds of the time of writing them in turn.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/file.h"

namespace rozurazi {

class BatchWriter {
 public:
  // Files in `folder` (which ends in the separator), by `threads` writers (0: each file is
  // written at once on the caller's thread, as it is when the system gives no thread).
  explicit BatchWriter(const std::string& folder, std::size_t threads = DefaultThreads());
  ~BatchWriter();  // waits for the files queued; their errors are dropped
  BatchWriter(const BatchWriter&) = delete;
  BatchWriter& operator=(const BatchWriter&) = delete;

  // Queues `bytes` as the whole of the file `name` in the folder (created, or emptied when it
  // exists; a link in its place is an error, as for any file the program creates). Files of
  // one name are written in the order queued. Waits while much is queued, so memory stays
  // bounded. Nothing is queued once a file has failed.
  void Write(const std::string& name, std::string bytes);

  // An empty buffer for the bytes of a file to come: one the writers are done with, so that
  // its memory serves again (an empty string when none is spare).
  std::string SpareBuffer();

  // A file queued has failed: Finish() raises its error.
  bool Failed() const;

  // Waits until every queued file is written, appends to `created` the names created since
  // the last call (in the order queued, whether or not the write after the create went
  // through), then raises the error of the first file that failed, in the order queued. Every
  // file queued before that one was written; files queued after it may not be.
  void Finish(std::vector<std::string>& created);

  // Two writers where the machine has the cores for them, else none.
  static std::size_t DefaultThreads();

 private:
  struct Job {
    std::uint64_t order;
    std::string name;
    std::string bytes;
    std::size_t held;  // the memory the bytes take, as counted in queuedBytes_
  };
  struct Lane {
    std::deque<Job> jobs;
    std::condition_variable queued;  // a job for this lane, or the end
    std::thread thread;
  };
  struct Outcome {
    bool created = false;  // the file was created, whether or not its bytes went in
    std::exception_ptr error;
  };
  void Run(Lane& lane);
  Outcome Do(Job& job);
  // The first failure in the order queued is the one kept.
  void NoteFailure(std::uint64_t order, std::exception_ptr error);
  void Stop() noexcept;

  FolderHandle folder_;
  mutable std::mutex mutex_;
  std::condition_variable done_;  // a job finished
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::uint64_t queued_ = 0;    // jobs queued so far (the next job's order)
  std::uint64_t finished_ = 0;  // jobs done or skipped
  std::size_t queuedBytes_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> created_;
  std::vector<std::string> spare_;
  // The order of the first file that failed; read by the writers without the lock.
  std::atomic<std::uint64_t> failedOrder_{UINT64_MAX};
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace rozurazi
