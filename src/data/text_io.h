// Files of the program: the one line reader, the one line writer, the I/O error
// they raise, and a writer that replaces a file only once it is complete.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/error.h"

namespace rozurazi {

// Throws IoError with the system's text for the error number `err`.
[[noreturn]] void ThrowIoError(std::string_view operation, const std::string& path, int err);

// Opens a file with fopen semantics (UTF-8 path on every system). Returns nullptr and sets
// errno on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// True when `path` names an existing regular file.
bool FileExists(const std::string& path);
// Deletes a file; IoError when it cannot be deleted.
void DeleteFile(const std::string& path);
// Renames `from` to `to`, replacing `to`; IoError on failure.
void RenameFile(const std::string& from, const std::string& to);

constexpr char kTextEnd = 0x1A;  // ends a text for every reader

// Reads a text file line by line. A line ends at LF or CR LF (the end is not part of
// the line); a byte 0x1A ends the text. Opening fails with IoError.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no further line can be read: the end of the file or a 0x1A byte is next.
  bool AtEnd();
  // Reads the next line into `line`. Returns false, leaving `line` empty, at the end of the text.
  bool ReadLine(std::string& line);
  // As above, keeping at most `maxChars` characters; the rest of the line is read and skipped.
  bool ReadLine(std::string& line, std::size_t maxChars);
  void Close();

  const std::string& path() const { return path_; }

 private:
  bool Fill();

  std::string path_;
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
  bool ended_ = false;  // 0x1A seen
};

// Writes a file from scratch (created, or truncated when it exists). Lines end with CR LF.
class LineWriter {
 public:
  explicit LineWriter(const std::string& path);
  virtual ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void WriteLine(std::string_view line);  // the line, then CR LF
  void Write(std::string_view bytes);     // bytes as they are
  void Close();                           // flushes and closes; IoError on failure

  const std::string& path() const { return path_; }

 protected:
  void Flush();
  void Discard() noexcept;  // closes without reporting errors

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  std::size_t len_ = 0;
};

// Writes a replacement for `path` into a temporary file in the same folder; Commit()
// closes it and renames it over `path`. Destroyed without Commit(), or when a write
// fails, it removes the temporary file and leaves `path` as it was.
class ReplacingWriter : public LineWriter {
 public:
  explicit ReplacingWriter(const std::string& path);
  ~ReplacingWriter() override;
  void Commit();

  // The temporary name used for `path`. It holds a blank, which no report key can hold.
  static std::string TemporaryName(const std::string& path);

 private:
  std::string target_;
  std::string temp_;
  bool done_ = false;
};

}  // namespace rozurazi
