// The program's files at the operating system: one owning file handle, the few operations
// on whole files (exists, delete, replace, read whole), and the seam through which tests
// make any of them fail. This is the only unit of the core that calls the system; paths
// are UTF-8 on every system (wide calls on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/error.h"

namespace rozurazi {

// Throws IoError with the system's text for the error number `err`.
[[noreturn]] void ThrowIoError(std::string_view operation, const std::string& path, int err);

class FolderHandle;

// One open file. Owns the system's handle and closes it when destroyed; moves, never copies.
class File {
 public:
  // Opens an existing file for reading; IoError "Cannot open file" when it cannot.
  static File OpenForReading(const std::string& path);
  // How a file is created. Replace: created, or truncated when it exists. Fresh: for a
  // temporary name of the program's own, whatever stands under the name is removed first
  // and the file is created anew by this call. Neither writes through a link: a link in
  // the file's place fails the create and is left alone.
  enum class Mode { Replace, Fresh };
  // Creates the file for writing; IoError "Cannot create file". Errors name `shownPath`
  // when it is given: the file that `path` stands in for.
  static File Create(const std::string& path, const std::string& shownPath = {}, Mode mode = Mode::Replace);
  // Create(folder.path() + name), the name taken relative to the open folder.
  static File CreateIn(const FolderHandle& folder, const std::string& name);
  // Holds the file at `path` open, to read, for as long as the returned File lives: once a
  // rename replaces the file, its space goes back to the disk when the hold ends, not in the
  // rename (which takes a while for a large file). Nothing is held (a closed File) where
  // there is no such file or it cannot be opened, and on Windows, where a file held open
  // cannot be replaced. Not an operation the fault seam sees: it changes nothing on disk.
  static File Hold(const std::string& path);

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool IsOpen() const { return handle_ >= 0; }
  // Reads up to `size` bytes; fewer only at the end of the file (0 there). IoError on failure.
  std::size_t Read(void* buffer, std::size_t size);
  // Writes all `size` bytes; IoError on failure (what the system took stays in the file).
  void Write(const void* data, std::size_t size);
  // Puts what was written on the disk, not only in the system's cache; IoError on failure.
  void Sync();
  // Says that Sync() follows: the system may start putting what is written on the disk at
  // once, so that Sync() waits for little more than the last of it.
  void WillSync() { willSync_ = true; }
  // Closes the file; IoError when the system reports a failure of the last writes.
  void Close();
  // Closes without reporting anything (for a file abandoned after an error).
  void Abandon() noexcept;

  const std::string& path() const { return path_; }
  // The name errors give: the file asked for, not a temporary stand-in.
  const std::string& shownPath() const { return shown_.empty() ? path_ : shown_; }

 private:
  File(int handle, std::string path, std::string shown);

  int handle_ = -1;
  std::string path_;
  std::string shown_;
  std::uint64_t read_ = 0;        // bytes read so far
  std::uint64_t written_ = 0;     // bytes written so far
  std::uint64_t handedOver_ = 0;  // bytes the system was asked to start writing to the disk
  bool willSync_ = false;
};

// An open folder, in which many files are created by name: the system then does not walk the
// folder's whole path again for each (Windows takes the full path, as before). A folder that
// cannot be opened is used by its path.
class FolderHandle {
 public:
  explicit FolderHandle(std::string path);  // `path` ends in the separator
  ~FolderHandle();
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  const std::string& path() const { return path_; }

 private:
  friend class File;
  std::string path_;
  int handle_ = -1;
};

// From now on no write below `folder` (a create, a replace, a rename, a delete) goes through
// a link: each folder between `folder` and the file is opened without following one (on
// Windows, one that is a reparse point is refused), and one that is a link refuses the write
// with IoError "... a link stands in its place (it is left alone)", naming it. `folder` itself
// (ending in the separator) may be reached through links. One folder for the process;
// empty: none.
void GuardFolder(const std::string& folder);

// True when `path` names an existing regular file.
bool FileExists(const std::string& path);
// True when `path` names an existing folder.
bool FolderExists(const std::string& path);
// The names of the regular files in the folder `folder`, sorted by their bytes; none when it
// cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder);
// True when anything stands at `path`: a file, a folder, or a link (not followed), even one
// that leads nowhere.
bool NameTaken(const std::string& path);
// True when `a` and `b` name one existing file or folder, however each is spelled (links
// followed, in any case where the system ignores case).
bool SameFile(const std::string& a, const std::string& b);
// `path` made absolute against the current folder, without "." and ".." parts and with "/"
// between its parts; links are not followed. `path` as it is when the current folder cannot
// be told.
std::string AbsolutePath(const std::string& path);
// Creates the folder `path` and any missing folders above it; IoError "Cannot create folder"
// when one cannot be made.
void CreateFolders(const std::string& path);
// Deletes a file; IoError when it cannot be deleted.
void DeleteFile(const std::string& path);
// Renames `from` to `to`, replacing `to`; IoError on failure. Errors name `shownPath` when given.
void RenameFile(const std::string& from, const std::string& to, const std::string& shownPath = {});
// Puts the folder holding `path` on the disk (a rename in it outlives a power cut); IoError
// naming `path` on failure. Nothing to do on Windows, where the rename itself writes through.
void SyncFolderOf(const std::string& path);
// The whole file at `path`; IoError when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// True when `path` is a file of its own (not a link) that holds exactly `bytes`; false when it
// is not, or cannot be read.
bool FileHolds(const std::string& path, std::string_view bytes);
// The size of the file at `path` in bytes, without reading it; IoError "Cannot open file".
std::uint64_t FileSize(const std::string& path);
// The size and the time of the last write of the regular file at `path`, without reading it
// (the time in the system's own ticks, for comparing with an earlier reading only); false
// when there is no such file or it cannot be asked.
bool FileSizeAndTime(const std::string& path, std::uint64_t& size, std::int64_t& time);

// ---------------------------------------------------------------- seam for failing on demand

enum class FileOperation { OpenForReading, Create, Read, Write, Sync, Rename, Delete, SyncFolder };

// One operation about to reach the system. `path` is the file (for a rename the file
// renamed), `shownPath` the file it stands in for (or `path`), `target` the new name of a
// rename (else empty). For Read and Write, `offset` is the number of bytes already read or
// written through this handle and `size` the length asked for.
struct FileRequest {
  FileOperation operation;
  const std::string& path;
  const std::string& shownPath;
  const std::string& target;
  std::uint64_t offset;
  std::size_t size;
};

// Asked before every operation above while it is installed, one call at a time. Returns 0 to let the operation
// go ahead, or the error number it fails with; for a write it may also lower `size` to the
// bytes written before the failure, as a disk that fills up part way does. The program
// installs none; the tests install one to fail on demand on every system.
class FileFaults {
 public:
  virtual ~FileFaults() = default;
  virtual int Check(const FileRequest& request, std::size_t& size) = 0;
};

// Installs `faults` (nullptr: none) and returns the one installed before.
FileFaults* InstallFileFaults(FileFaults* faults);

}  // namespace rozurazi
