// One writer per work folder. The program holds the lock of its work folder for its whole
// run, and every tool command that splits, merges or writes a work folder holds it while it
// runs, so that no two of them rewrite the day's text or its report files at once. The lock
// is a file inside the folder, opened without following a link; the system releases it when
// the holder ends, however it ends.
#pragma once

#include <cstdint>
#include <string>

namespace rozurazi {

constexpr int kFolderLockWaitMs = 3000;

class FolderLock {
 public:
  // Takes the lock of the work folder `folder` (ending in the separator), waiting up to
  // `waitMs` while another process holds it; the holder's process id is written into the
  // lock file. Throws Error "the work folder is in use by Rozurazi (pid N)" when it stays
  // held, IoError when the lock file cannot be opened (a link in its place). A folder that
  // does not exist holds nothing to guard: the lock returned is not held, and what the
  // caller does there fails on its own.
  static FolderLock Acquire(const std::string& folder, int waitMs = kFolderLockWaitMs);

  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  bool Held() const { return handle_ != kNone; }
  // Lets the lock go (the lock file stays, empty of meaning).
  void Release() noexcept;

 private:
  static constexpr std::intptr_t kNone = -1;
  explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = kNone;
};

// The lock file of the work folder `folder`.
std::string FolderLockPath(const std::string& folder);

}  // namespace rozurazi
