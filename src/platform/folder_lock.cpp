/*
 * Guards a work folder with an exclusive system lock on a file inside it. Acquire opens the file,
 * refuses a link in its place, tries for the lock until the deadline and then writes its own
 * process id; a process that gives up reads that id for its error message. The open handle or
 * descriptor is the lock, so whichever FolderLock holds it in handle_ owns it, and closing it in
 * Release ends the lock.
 */
#include "platform/folder_lock.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "data/error.h"
#include "data/file.h"
#include "data/work_folder.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace rozurazi {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(20);

[[noreturn]] void ThrowInUse(const std::string& folder, const std::string& holder) {
  // The id is empty when the file could not be read or does not begin with a digit, as when a
  // first holder has the lock but has not written yet.
  const std::string pid = holder.empty() ? std::string("pid unknown") : "pid " + holder;
  throw Error("Cannot use the work folder", folder, "the work folder is in use by Rozurazi (" + pid + ")");
}

// The holder's process id as it wrote it: digits only, else empty.
std::string PidText(const char* bytes, std::size_t size) {
  // Reading stops at the line end, so "1234\r\n" gives "1234"; 20 digits are enough for any 64-bit
  // number.
  std::string pid;
  for (std::size_t i = 0; i < size && bytes[i] >= '0' && bytes[i] <= '9' && pid.size() < 20; ++i) pid += bytes[i];
  return pid;
}

}  // namespace

std::string FolderLockPath(const std::string& folder) { return folder + std::string(names::kLockFile); }

// The source is left with kNone, so its destructor closes nothing and the lock has one owner.
FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  // Without this test a move onto itself would release the lock it is meant to keep.
  if (this != &other) {
    Release();
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

FolderLock::~FolderLock() { Release(); }

#ifdef _WIN32

namespace {
// The locked range lies past the process id, so that a waiting process can still read it.
constexpr DWORD kLockOffset = 0x40000000;
}  // namespace

FolderLock FolderLock::Acquire(const std::string& folder, int waitMs) {
  const std::string path = FolderLockPath(folder);
  // Built from char8_t, the path is read as UTF-8 and not in the local code page.
  const std::filesystem::path fsPath(std::u8string(path.begin(), path.end()));
  // A reparse point (a link) in the lock's place is opened as itself and refused below.
  HANDLE h = CreateFileW(fsPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // OPEN_ALWAYS creates a missing file but not a missing folder, so this is the case of no
    // folder; Held() is false on the result.
    if (GetLastError() == ERROR_PATH_NOT_FOUND) return FolderLock();
    throw IoError("Cannot create file", path, std::system_category().message(static_cast<int>(GetLastError())));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(h);
    throw IoError("Cannot create file", path, "a link stands in the lock file's place");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // LockFileEx takes the start of the range from this structure. Windows allows a lock past the
    // end of the file, and the file does not grow for it.
    OVERLAPPED at{};
    at.Offset = kLockOffset;
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    // Checked only after a failed try, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      char bytes[24] = {};
      DWORD got = 0;
      OVERLAPPED start{};
      const bool read = ReadFile(h, bytes, sizeof bytes, &got, &start) != 0;
      CloseHandle(h);
      ThrowInUse(folder, read ? PidText(bytes, got) : std::string());
    }
    std::this_thread::sleep_for(kPollStep);
  }
  const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD put = 0;
  OVERLAPPED start{};
  // The old id is cleared only now that the lock is held; earlier it would wipe the id of a live
  // holder.
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  WriteFile(h, pid.data(), static_cast<DWORD>(pid.size()), &put, &start);
  return FolderLock(reinterpret_cast<std::intptr_t>(h));
}

void FolderLock::Release() noexcept {
  if (handle_ == kNone) return;
  // Closing the handle lets the lock go.
  CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone)));
}

#else

FolderLock FolderLock::Acquire(const std::string& folder, int waitMs) {
  const std::string path = FolderLockPath(folder);
  int fd;
  do {
    // O_CLOEXEC matters for the lock itself: a program started from here would otherwise inherit
    // the descriptor and keep the flock alive after Release.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return FolderLock();
    if (errno == ELOOP) throw IoError("Cannot create file", path, "a link stands in the lock file's place");
    ThrowIoError("Cannot create file", path, errno);
  }
  struct stat st {};
  // Refuses a pipe or device before anything is truncated or written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw IoError("Cannot create file", path, "the lock file is not a plain file");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    // Saved first, because close may change errno.
    const int err = errno;
    // Held elsewhere or interrupted by a signal: both lead to another try until the deadline.
    if (err != EWOULDBLOCK && err != EINTR) {
      ::close(fd);
      ThrowIoError("Cannot lock file", path, err);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      char bytes[24] = {};
      // flock is advisory, so the holder's lock does not stop this read.
      const ssize_t got = ::pread(fd, bytes, sizeof bytes, 0);
      ::close(fd);
      ThrowInUse(folder, got > 0 ? PidText(bytes, static_cast<std::size_t>(got)) : std::string());
    }
    std::this_thread::sleep_for(kPollStep);
  }
  // Only the holder writes here; a reader sees the id of the one that holds the lock.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // A failure here is let pass: the lock is already held, and the id only serves the message
  // others show.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t put = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return FolderLock(fd);
}

void FolderLock::Release() noexcept {
  // Makes a second call, or one on a moved-from object, do nothing; a descriptor closed twice
  // could by then belong to another file.
  if (handle_ == kNone) return;
  ::close(static_cast<int>(std::exchange(handle_, kNone)));
}

#endif

}  // namespace rozurazi
