/*
 * Carries out file work through POSIX calls, or the C runtime and wide calls on Windows, and
 * reports failures as IoError or as a plain false or empty result. Create, DeleteFile and
 * RenameFile first ask Fault, then build a WriteFolder that walks to the file's folder, then make
 * the system call. A File owns the descriptor that results and counts the bytes passing through
 * it. The installed faults and the guarded folder are shared by the whole process, so GuardFolder
 * has to run before the writes it is to cover. A replacement meant to outlive a power cut runs
 * Create, Write, Sync, Close, RenameFile, SyncFolderOf.
 */
#include "data/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The system's macro would rename the program's own DeleteFile.
#undef DeleteFile
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rozurazi {

namespace {

// Not owned: InstallFileFaults only swaps the pointer, so the object has to outlive its
// installation and any call still asking it.
std::atomic<FileFaults*> installedFaults{nullptr};

// The folder below which no write follows a link (GuardFolder).
std::mutex guardedMutex;
// Either empty, which turns the guard off, or ending in a separator. Read and written under
// guardedMutex.
std::string guardedFolder;

// Returns a copy, so the lock is not held while a WriteFolder walks the disk.
std::string GuardedFolder() {
  std::lock_guard<std::mutex> lock(guardedMutex);
  return guardedFolder;
}

constexpr const char* kLinkInPlace = "a link stands in its place (it is left alone)";

#ifdef _WIN32
// Windows takes both signs between folders, so a path may mix them and the walk has to stop at
// either.
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The target of every request but a rename. It is a lasting object because FileRequest holds
// references, and the default argument then builds no string per call.
const std::string kNoName;

// 0 when the operation may go ahead, else the error number it fails with.
int Fault(FileOperation operation, const std::string& path, const std::string& shownPath, std::size_t& size,
          std::uint64_t offset = 0, const std::string& target = kNoName) {
  FileFaults* faults = installedFaults.load(std::memory_order_relaxed);
  if (faults == nullptr) return 0;
  // Files may be written on several threads at once (a split's): the faults are asked in turn.
  static std::mutex asking;
  std::lock_guard<std::mutex> lock(asking);
  // The request carries a copy of the size, while the second argument is the caller's own
  // variable. Lowering it tells the caller how much to let through and leaves the request as it
  // was.
  return faults->Check(FileRequest{operation, path, shownPath, target, offset, size}, size);
}

// For operations on a path without an open File: the path is its own shown name, and the size is a
// throwaway the faults may change without effect.
int Fault(FileOperation operation, const std::string& path, const std::string& target = kNoName) {
  std::size_t none = 0;
  return Fault(operation, path, path, none, 0, target);
}

std::filesystem::path FsPath(const std::string& path) {
  // Going through u8string tells the library that the bytes are UTF-8. A plain string would be
  // read in the system's code page on Windows, and names beyond ASCII would come out wrong.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Gives a folder that can be opened in each case: "out/a.txt" gives "out", "/a.txt" gives "/"
// (cutting at 0 would leave nothing), and "a.txt" gives "." for the current folder.
std::string FolderPath(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}

#ifdef _WIN32
// The system's calls take at most an int of bytes at a time.
constexpr std::size_t kMaxTransfer = INT_MAX / 2;

int SystemOpen(const std::string& path, bool create, bool fresh = false) {
  // Binary mode keeps the runtime from translating line ends, so the byte counts in File match the
  // file. No-inherit keeps child processes from holding the file open.
  int flags =
      create ? (_O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT) : (_O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // With _O_EXCL an existing name fails the open instead of being truncated.
  if (fresh) flags |= _O_EXCL;
  return _wopen(FsPath(path).c_str(), flags, _S_IREAD | _S_IWRITE);
}
// May return fewer bytes than asked, both by the cap and by the system's choice; File::Read loops
// for the rest. 0 is the end of the file, and a negative result leaves the reason in errno.
long long SystemRead(int fd, void* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(std::min(size, kMaxTransfer)));
}
long long SystemWrite(int fd, const void* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min(size, kMaxTransfer)));
}
int SystemSync(int fd) { return _commit(fd); }
int SystemClose(int fd) { return _close(fd); }
#else
constexpr std::size_t kMaxTransfer = SSIZE_MAX;

// A write never goes through a link planted in the work folder.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;

int SystemOpen(const std::string& path, bool create, bool fresh = false) {
  // O_EXCL creates the file itself or fails.
  int flags = create ? kCreateFlags : (O_RDONLY | O_CLOEXEC);
  if (fresh) flags |= O_EXCL;
  int fd;
  do {
    // The mode 0666 is narrowed by the process's umask. An open interrupted by a signal has opened
    // nothing and is simply tried again.
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
long long SystemRead(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, std::min(size, kMaxTransfer));
}
long long SystemWrite(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, std::min(size, kMaxTransfer));
}
int SystemSync(int fd) {
#ifdef __linux__
  return ::fdatasync(fd);  // the data and the size; the times may wait
#else
  return ::fsync(fd);
#endif
}
int SystemClose(int fd) { return ::close(fd); }
#endif

#ifndef _WIN32
// Creates `name` in the open folder `folder` for writing, as SystemOpen creates a file.
int CreateAt(int folder, const std::string& name) {
  int fd;
  do {
    fd = ::openat(folder, name.c_str(), kCreateFlags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
#endif

// The folder holding `path`, for a write to it. Below the guarded folder each folder on the
// way is opened without following a link (refused with `operation`, naming the link); `name`
// is then the file's name in `handle`. Elsewhere `handle` is the current folder's stand-in
// and `name` the whole path. On Windows the way is checked for reparse points, and the
// whole path is used.
class WriteFolder {
 public:
  // With the guarded folder "/w/" and the path "/w/a/b/c.txt", `rest` starts as "a/b/c.txt". On
  // POSIX the loop opens "a", then "b" inside it, and ends with "c.txt" as the name and "b" as the
  // handle.
  WriteFolder(const std::string& path, std::string_view operation) : name_(path) {
    const std::string root = GuardedFolder();
    // The root's closing separator matters here: "/w/" does not match "/work/x", which a bare "/w"
    // would. A path outside the root, or the root itself, keeps the whole path as its name.
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return;
    std::string rest = path.substr(root.size());
    std::size_t cut = rest.find_first_of(kSeparators);
    if (cut == std::string::npos) return;  // a file of the folder itself
#ifdef _WIN32
    std::string walked = root;
    while (cut != std::string::npos) {
      const std::string part = rest.substr(0, cut);
      walked += part;
      if (part == "..") throw IoError(std::string(operation), walked, "the path leaves the work folder");
      // A folder that is missing or cannot be asked passes this check; the operation that follows
      // meets the same path and reports its own error.
      const DWORD attributes = GetFileAttributesW(FsPath(walked).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        throw IoError(std::string(operation), walked, kLinkInPlace);
      walked += rest[cut];
      rest.erase(0, cut + 1);
      cut = rest.find_first_of(kSeparators);
    }
#else
    do {
      // No O_NOFOLLOW here, since the guarded folder itself may be reached through a link. Only
      // what lies below it is held to the rule.
      handle_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (handle_ < 0 && errno == EINTR);
    if (handle_ < 0) ThrowIoError(operation, path, errno);
    std::string walked = root;
    while (cut != std::string::npos) {
      const std::string part = rest.substr(0, cut);
      walked += part;
      rest.erase(0, cut + 1);
      cut = rest.find_first_of(kSeparators);
      // A doubled separator or a "." names no further folder, so the walk stays at the handle it
      // has.
      if (part.empty() || part == ".") continue;
      // Refused even where the path would come back inside, as in "a/../b": ".." would let the
      // walk climb above the guarded folder.
      if (part == "..") throw IoError(std::string(operation), walked, "the path leaves the work folder");
      int next;
      do {
        next = ::openat(handle_, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      } while (next < 0 && errno == EINTR);
      if (next < 0) {
        // Kept before fstatat, which may overwrite errno. The open's error number alone does not
        // tell a link from a plain file in the folder's place, so the entry itself is asked,
        // without following it.
        const int err = errno;
        struct stat standing {};
        const bool link =
            ::fstatat(handle_, part.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(standing.st_mode);
        if (link) throw IoError(std::string(operation), walked, kLinkInPlace);
        ThrowIoError(operation, path, err);
      }
      ::close(handle_);
      // The next part is looked up in this open folder, not by path. Renaming or replacing a
      // folder already passed therefore cannot turn the rest of the walk elsewhere.
      handle_ = next;
      walked += '/';
    }
    // Only the last part is left, to be used together with handle(). Taken against the current
    // folder it would name another file.
    name_ = rest;
#endif
  }
  ~WriteFolder() {
#ifndef _WIN32
    // AT_FDCWD is a marker for the current folder, not a descriptor, so there is nothing to close.
    if (handle_ != AT_FDCWD) ::close(handle_);
#endif
  }
  WriteFolder(const WriteFolder&) = delete;
  WriteFolder& operator=(const WriteFolder&) = delete;

#ifndef _WIN32
  int handle() const { return handle_; }
#endif
  const std::string& name() const { return name_; }

 private:
#ifndef _WIN32
  // With this value openat, unlinkat and renameat behave like their plain forms, which lets
  // callers use one code path whether or not the walk took place.
  int handle_ = AT_FDCWD;
#endif
  std::string name_;
};

}  // namespace

void GuardFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(guardedMutex);
  guardedFolder = folder;
  // The separator is added so that the prefix test in WriteFolder ends at a folder's boundary. An
  // empty folder stays empty, since "/" would guard the whole disk.
  if (!guardedFolder.empty() && guardedFolder.back() != '/' && guardedFolder.back() != '\\') guardedFolder += '/';
}

void ThrowIoError(std::string_view operation, const std::string& path, int err) {
  // `err` is an errno value, hence the generic category; codes from GetLastError need the system
  // category. 0 gets its own words because its standard text would speak of success.
  std::string reason = err != 0 ? std::generic_category().message(err) : std::string("unknown error");
  throw IoError(std::string(operation), path, reason);
}

namespace {

[[noreturn]] void ThrowCreateError(const std::string& path, const std::string& shown, int err) {
#ifndef _WIN32
  // ELOOP is what O_NOFOLLOW gives for a link in the last place. The message names `path`, where
  // the link stands, and not the shown file.
  if (err == ELOOP) throw IoError("Cannot create file", path, kLinkInPlace);
#else
  (void)path;  // no links in the way on Windows
#endif
  ThrowIoError("Cannot create file", shown, err);
}

}  // namespace

// ---------------------------------------------------------------- FolderHandle

FolderHandle::FolderHandle(std::string path) : path_(std::move(path)) {
#ifndef _WIN32
  do {
    // A failure is not reported here: the handle stays negative and CreateIn goes by the full
    // path, where a real problem shows up as a create error.
    handle_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle_ < 0 && errno == EINTR);
#endif
}

FolderHandle::~FolderHandle() {
#ifndef _WIN32
  if (handle_ >= 0) ::close(handle_);
#endif
}

// ---------------------------------------------------------------- File

File::File(int handle, std::string path, std::string shown)
    : handle_(handle), path_(std::move(path)), shown_(std::move(shown)) {}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      shown_(std::move(other.shown_)),
      read_(other.read_),
      written_(other.written_),
      handedOver_(other.handedOver_),
      willSync_(other.willSync_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The file held until now is closed first, and a failure of that close is lost. Call Close()
    // before assigning where it matters.
    Abandon();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    shown_ = std::move(other.shown_);
    read_ = other.read_;
    written_ = other.written_;
    handedOver_ = other.handedOver_;
    willSync_ = other.willSync_;
  }
  return *this;
}

// A destructor cannot report a failed close, so a writer that has to know calls Close() itself.
File::~File() { Abandon(); }

File File::OpenForReading(const std::string& path) {
  std::size_t none = 0;
  if (int err = Fault(FileOperation::OpenForReading, path, path, none)) ThrowIoError("Cannot open file", path, err);
  const int fd = SystemOpen(path, false);
  if (fd < 0) ThrowIoError("Cannot open file", path, errno);
  return File(fd, path, {});
}

File File::Hold([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
  return File();
#else
  const int fd = SystemOpen(path, false);
  // Failure gives a closed File and no error: the hold only spares time, and the caller's rename
  // works without it.
  return fd < 0 ? File() : File(fd, path, {});
#endif
}

File File::Create(const std::string& path, const std::string& shownPath, Mode mode) {
  const std::string& shown = shownPath.empty() ? path : shownPath;
  std::size_t none = 0;
  // Asked before the walk and before Fresh removes anything, so a create refused here leaves the
  // disk as it was.
  if (int err = Fault(FileOperation::Create, path, shown, none)) ThrowIoError("Cannot create file", shown, err);
  const WriteFolder folder(path, "Cannot create file");
  if (mode == Mode::Fresh) {
    // A temporary left by a run that was cut off, or a link planted under its name: the
    // name goes (a link itself, never what it points to).
    // A folder under the name is not the program's: the create fails on it.
#ifdef _WIN32
    std::error_code ec;
    const auto standing = std::filesystem::symlink_status(FsPath(path), ec);
    // The type is checked because remove would also take an empty folder. An error from the
    // removal is ignored; if the name is still there, the exclusive create below fails on it.
    if (!ec && standing.type() != std::filesystem::file_type::directory) std::filesystem::remove(FsPath(path), ec);
#else
    ::unlinkat(folder.handle(), folder.name().c_str(), 0);
#endif
  }
#ifdef _WIN32
  const int fd = SystemOpen(path, true, mode == Mode::Fresh);
#else
  int fd;
  do {
    // O_EXCL closes the gap after the removal: whatever appears under the name in the meantime
    // makes the create fail with EEXIST and is not written to.
    fd = ::openat(folder.handle(), folder.name().c_str(), kCreateFlags | (mode == Mode::Fresh ? O_EXCL : 0), 0666);
  } while (fd < 0 && errno == EINTR);
#endif
  if (fd < 0) ThrowCreateError(path, shown, errno);
  return File(fd, path, shownPath);
}

File File::CreateIn(const FolderHandle& folder, const std::string& name) {
  const std::string path = folder.path() + name;
  std::size_t none = 0;
  if (int err = Fault(FileOperation::Create, path, path, none)) ThrowIoError("Cannot create file", path, err);
#ifdef _WIN32
  const int fd = SystemOpen(path, true);
#else
  // Given an open folder, the system looks up just `name` in it. The full path is still kept in
  // the File for its messages.
  const int fd = folder.handle_ >= 0 ? CreateAt(folder.handle_, name) : SystemOpen(path, true);
#endif
  if (fd < 0) ThrowCreateError(path, path, errno);
  return File(fd, path, {});
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) ThrowIoError("Cannot read file", shownPath(), EBADF);
  // The faults may change this copy, but a read ignores it: a fault either fails the read or lets
  // all of `size` be asked for.
  std::size_t asked = size;
  if (int err = Fault(FileOperation::Read, path_, shownPath(), asked, read_))
    ThrowIoError("Cannot read file", shownPath(), err);
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // One system call may return less than asked before the end of the file. Looping until `size` or
  // a 0 makes a short result mean the end, which ReadWholeFile relies on.
  while (done < size) {
    const long long got = SystemRead(handle_, out + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("Cannot read file", shownPath(), errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  read_ += done;
  return done;
}

void File::Write(const void* data, std::size_t size) {
  if (!IsOpen()) ThrowIoError("Cannot write file", shownPath(), EBADF);
  std::size_t allowed = size;
  const int fault = Fault(FileOperation::Write, path_, shownPath(), allowed, written_);
  // Keeps a fault from raising the length past the caller's buffer.
  if (fault != 0 && allowed > size) allowed = size;
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  // For a write of 10 bytes where the faults return ENOSPC and lower the size to 4, four bytes
  // really reach the file, written_ grows by 4, and the error is thrown after the loop. Without a
  // fault a changed size has no effect.
  const std::size_t total = fault != 0 ? allowed : size;
  while (done < total) {
    const long long put = SystemWrite(handle_, in + done, total - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      // Bytes taken before the failure stay in the file, so they are counted before the throw.
      written_ += done;
      ThrowIoError("Cannot write file", shownPath(), err);
    }
    // A write that takes nothing makes no progress: the disk is full.
    if (put == 0) {
      written_ += done;
      ThrowIoError("Cannot write file", shownPath(), ENOSPC);
    }
    done += static_cast<std::size_t>(put);
  }
  written_ += done;
  if (fault != 0) ThrowIoError("Cannot write file", shownPath(), fault);
#ifdef __linux__
  // A large file to be synced goes to the disk while the rest is written, a few MiB at a time.
  constexpr std::uint64_t kWriteBackStep = 4 << 20;
  // With writes of 1 MiB, the fourth brings the difference to 4 MiB and hands over bytes 0 to 4
  // MiB; the next round starts there. The counts serve as file offsets because a created file
  // starts empty and is written in order. This only starts the transfer: Sync() still does the
  // waiting and reports failures.
  if (willSync_ && written_ - handedOver_ >= kWriteBackStep) {
    ::sync_file_range(handle_, static_cast<off_t>(handedOver_), static_cast<off_t>(written_ - handedOver_),
                      SYNC_FILE_RANGE_WRITE);
    handedOver_ = written_;
  }
#endif
}

void File::Sync() {
  if (!IsOpen()) ThrowIoError("Cannot write file", shownPath(), EBADF);
  std::size_t none = 0;
  if (int err = Fault(FileOperation::Sync, path_, shownPath(), none))
    ThrowIoError("Cannot write file", shownPath(), err);
  if (SystemSync(handle_) != 0) ThrowIoError("Cannot write file", shownPath(), errno);
}

void File::Close() {
  if (!IsOpen()) return;
  // The handle is given up before the system call, so a failed close is not repeated by the
  // destructor on a number that may by then belong to another file. A second Close() does nothing.
  const int fd = std::exchange(handle_, -1);
  if (SystemClose(fd) != 0 && errno != EINTR) ThrowIoError("Cannot write file", shownPath(), errno);
}

void File::Abandon() noexcept {
  if (IsOpen()) SystemClose(std::exchange(handle_, -1));
}

// ---------------------------------------------------------------- whole files

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // Links are followed, so a link to a regular file counts. An error while asking reads as false.
  return std::filesystem::is_regular_file(FsPath(path), ec);
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(FsPath(path), ec);
}

bool NameTaken(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ec));
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(FsPath(folder), ec);
  // A folder that cannot be opened ends the loop before its first round; an error further on ends
  // it with the names found so far.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // An error for a single entry does not end the listing: increment sets `ec` anew before the
    // loop tests it.
    if (!it->is_regular_file(ec)) continue;
    const std::u8string name = it->path().filename().u8string();
    found.emplace_back(name.begin(), name.end());
  }
  // The system lists a folder in no promised order, so sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(FsPath(a), FsPath(b), ec) && !ec;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(FsPath(path), ec);
  if (ec) return path;
  // Works on the text alone: with "/w" as the current folder, "x/../y.txt" becomes "/w/y.txt"
  // whether or not "x" exists or is a link.
  const std::u8string text = absolute.lexically_normal().generic_u8string();
  return std::string(text.begin(), text.end());
}

void CreateFolders(const std::string& path) {
  std::error_code ec;
  // A folder that is already there is no error, so the call can be repeated.
  std::filesystem::create_directories(FsPath(path), ec);
  if (ec) throw IoError("Cannot create folder", path, ec.message());
}

void DeleteFile(const std::string& path) {
  if (int err = Fault(FileOperation::Delete, path)) ThrowIoError("Cannot delete file", path, err);
#ifdef _WIN32
  const WriteFolder folder(path, "Cannot delete file");
  std::error_code ec;
  // remove returns false without an error when nothing stood there. That case is turned into
  // ENOENT, so deleting a missing file fails here as it does with unlinkat.
  if (!std::filesystem::remove(FsPath(path), ec) || ec) {
    if (ec) throw IoError("Cannot delete file", path, ec.message());
    ThrowIoError("Cannot delete file", path, ENOENT);
  }
#else
  const WriteFolder folder(path, "Cannot delete file");
  // A link under the name is removed itself, not its target. Systems refuse a folder here with
  // EISDIR or EPERM, which leads to the second try; that one takes a folder only when it is empty.
  if (::unlinkat(folder.handle(), folder.name().c_str(), 0) != 0) {
    // An empty folder goes as std::filesystem::remove takes it.
    if ((errno != EISDIR && errno != EPERM) || ::unlinkat(folder.handle(), folder.name().c_str(), AT_REMOVEDIR) != 0)
      ThrowIoError("Cannot delete file", path, errno);
  }
#endif
}

void RenameFile(const std::string& from, const std::string& to, const std::string& shownPath) {
  // The message puts quotes around the path, so the inner ones close and reopen them: "a" and "b"
  // read as Cannot rename file "a" to "b".
  const std::string shown = shownPath.empty() ? from + "\" to \"" + to : shownPath;
  const char* operation = shownPath.empty() ? "Cannot rename file" : "Cannot replace file";
  if (int err = Fault(FileOperation::Rename, from, to)) ThrowIoError(operation, shown, err);
#ifdef _WIN32
  const WriteFolder fromFolder(from, operation);
  const WriteFolder toFolder(to, operation);
  // Write-through: the rename is on the disk when the call returns.
  if (!MoveFileExW(FsPath(from).c_str(), FsPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw IoError(operation, shown, std::system_category().message(static_cast<int>(GetLastError())));
#else
  // Both ends are walked before the rename, and both folders stay open across it, so a link on
  // either way refuses the operation before anything has moved.
  const WriteFolder fromFolder(from, operation);
  const WriteFolder toFolder(to, operation);
  if (::renameat(fromFolder.handle(), fromFolder.name().c_str(), toFolder.handle(), toFolder.name().c_str()) != 0)
    ThrowIoError(operation, shown, errno);
#endif
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = FolderPath(path);
  // The faults see the folder, the thing being synced, while the error names the file the caller
  // knows.
  if (int err = Fault(FileOperation::SyncFolder, folder)) ThrowIoError("Cannot write file", path, err);
#ifndef _WIN32
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowIoError("Cannot write file", path, errno);
  // Some file systems keep no folder on a disk of their own and refuse the call: nothing to wait for there.
  const bool failed = ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP;
  // Saved because the close that follows may change errno.
  const int err = errno;
  ::close(fd);
  if (failed) ThrowIoError("Cannot write file", path, err);
#endif
}

bool FileHolds(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  // Cheap questions come first: the kind, then the size, and the content is read only when both
  // fit. A link is turned away here, as its status is taken without following it.
  const auto standing = std::filesystem::symlink_status(FsPath(path), ec);
  if (ec || standing.type() != std::filesystem::file_type::regular) return false;
  const auto size = std::filesystem::file_size(FsPath(path), ec);
  if (ec || size != bytes.size()) return false;
  // The file can vanish or become unreadable after the checks above; that counts as not holding
  // the bytes.
  try {
    return ReadWholeFile(path) == bytes;
  } catch (const IoError&) {
    return false;
  }
}

std::string ReadWholeFile(const std::string& path) {
  File file = File::OpenForReading(path);
  std::string bytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(FsPath(path), ec);
  // Only a hint that saves regrowing the string, so a failed size query is no error. From 2 GiB up
  // nothing is reserved ahead and the string grows as data arrives.
  if (!ec && size < (std::uintmax_t{1} << 31)) bytes.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = file.Read(buffer, sizeof buffer);
    bytes.append(buffer, got);
    // A file of 70,000 bytes comes as 65,536 and then 4,464, which ends the loop. One of exactly
    // 65,536 bytes takes a second read that returns 0.
    if (got < sizeof buffer) break;
  }
  file.Close();
  return bytes;
}

std::uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(FsPath(path), ec);
  if (ec) throw IoError("Cannot open file", path, ec.message());
  return static_cast<std::uint64_t>(size);
}

bool FileSizeAndTime(const std::string& path, std::uint64_t& size, std::int64_t& time) {
#ifdef _WIN32
  // The system's own times, in 100 ns: the runtime's stat keeps whole seconds only, and a
  // text rewritten within the second must not pass for the one recorded.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(FsPath(path).c_str(), GetFileExInfoStandard, &data)) return false;
  if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return false;
  // The system gives the size as two 32-bit halves: high 1 and low 5 make 4,294,967,301 bytes.
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  time = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
  return true;
#else
  std::error_code ec;
  const auto standing = std::filesystem::status(FsPath(path), ec);
  if (ec || standing.type() != std::filesystem::file_type::regular) return false;
  const std::uintmax_t bytes = std::filesystem::file_size(FsPath(path), ec);
  if (ec) return false;
  const auto written = std::filesystem::last_write_time(FsPath(path), ec);
  if (ec) return false;
  // Both results are set only after every query has succeeded, so a false return leaves the
  // caller's values untouched.
  size = static_cast<std::uint64_t>(bytes);
  time = static_cast<std::int64_t>(written.time_since_epoch().count());
  return true;
#endif
}

// Handing back the previous pointer lets a caller put it back afterwards, so installations can be
// nested.
FileFaults* InstallFileFaults(FileFaults* faults) { return installedFaults.exchange(faults); }

}  // namespace rozurazi
