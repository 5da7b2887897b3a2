#include "data/batch_writer.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>

#include "data/file.h"

namespace rozurazi {

namespace {

// What may wait in the queues before Write() waits for the writers: some hundreds of reports
// of the usual few kilobytes, enough to keep both writers busy.
constexpr std::size_t kQueuedBytesLimit = std::size_t{2} << 20;
// Buffers kept for the files to come: a few of the usual size, never a large one.
constexpr std::size_t kSpareBuffers = 64;
constexpr std::size_t kSpareBufferLimit = std::size_t{64} << 10;
// Files a writer takes from its queue at a time.
constexpr std::size_t kBatchJobs = 16;

}  // namespace

std::size_t BatchWriter::DefaultThreads() {
  // More writers than two gain nothing: creates in one folder take turns.
  return std::thread::hardware_concurrency() >= 2 ? 2 : 0;
}

BatchWriter::BatchWriter(const std::string& folder, std::size_t threads) : folder_(folder) {
  try {
    while (lanes_.size() < threads) {
      auto lane = std::make_unique<Lane>();
      lane->thread = std::thread(&BatchWriter::Run, this, std::ref(*lane));
      lanes_.push_back(std::move(lane));
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the lanes that have one are enough.
  }
}

BatchWriter::~BatchWriter() { Stop(); }

void BatchWriter::Stop() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  for (auto& lane : lanes_) lane->queued.notify_one();
  for (auto& lane : lanes_) {
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void BatchWriter::Write(const std::string& name, std::string bytes) {
  if (lanes_.empty()) {
    Job job{queued_++, name, std::move(bytes), 0};
    if (failedOrder_ == UINT64_MAX) {
      Outcome outcome = Do(job);
      if (outcome.created) created_.emplace_back(job.order, job.name);
      if (outcome.error) NoteFailure(job.order, outcome.error);
    }
    ++finished_;
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queuedBytes_ < kQueuedBytesLimit || finished_ == queued_; });
  if (failedOrder_ != UINT64_MAX) return;
  const std::size_t held = bytes.capacity();  // what the queue holds in memory
  queuedBytes_ += held;
  // One name, one lane: a later file of the same name is written after the earlier one.
  Lane& lane = *lanes_[std::hash<std::string>{}(name) % lanes_.size()];
  lane.jobs.push_back(Job{queued_++, name, std::move(bytes), held});
  lock.unlock();
  lane.queued.notify_one();
}

std::string BatchWriter::SpareBuffer() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return {};
  std::string buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

bool BatchWriter::Failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedOrder_ != UINT64_MAX;
}

void BatchWriter::Finish(std::vector<std::string>& created) {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return finished_ == queued_; });
  std::sort(created_.begin(), created_.end());
  for (auto& entry : created_) created.push_back(std::move(entry.second));
  created_.clear();
  if (failure_) std::rethrow_exception(failure_);
}

void BatchWriter::Run(Lane& lane) {
  std::vector<Job> batch;
  std::vector<Outcome> outcomes;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    lane.queued.wait(lock, [&] { return stopping_ || !lane.jobs.empty(); });
    if (lane.jobs.empty()) return;  // stopping, and nothing left
    // The jobs are taken a few at a time: the lock is then taken twice per batch, not per file.
    while (!lane.jobs.empty() && batch.size() < kBatchJobs) {
      batch.push_back(std::move(lane.jobs.front()));
      lane.jobs.pop_front();
    }
    lock.unlock();
    outcomes.clear();
    for (Job& job : batch) {
      // A file after the first that failed is not written, as a split in turn would stop there.
      if (job.order > failedOrder_.load(std::memory_order_acquire)) {
        outcomes.push_back({false, nullptr});
        continue;
      }
      outcomes.push_back(Do(job));
      if (outcomes.back().error) NoteFailure(job.order, outcomes.back().error);
    }
    lock.lock();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      Job& job = batch[i];
      if (outcomes[i].created) created_.emplace_back(job.order, job.name);
      queuedBytes_ -= job.held;
      if (spare_.size() < kSpareBuffers && job.bytes.capacity() <= kSpareBufferLimit) {
        job.bytes.clear();
        spare_.push_back(std::move(job.bytes));
      }
      ++finished_;
    }
    batch.clear();
    done_.notify_one();  // only the caller waits here
  }
}

BatchWriter::Outcome BatchWriter::Do(Job& job) {
  Outcome outcome;
  try {
    File out = File::CreateIn(folder_, job.name);
    outcome.created = true;
    out.Write(job.bytes.data(), job.bytes.size());
    out.Close();
  } catch (...) {
    outcome.error = std::current_exception();
  }
  return outcome;
}

void BatchWriter::NoteFailure(std::uint64_t order, std::exception_ptr error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (order < failedOrder_.load(std::memory_order_relaxed)) {
    failure_ = std::move(error);
    failedOrder_.store(order, std::memory_order_release);
  }
}

}  // namespace rozurazi
