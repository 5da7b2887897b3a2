#include "data/text_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace rozurazi {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

std::filesystem::path FsPath(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

}  // namespace

void ThrowIoError(std::string_view operation, const std::string& path, int err) {
  std::string reason = err != 0 ? std::generic_category().message(err) : std::string("unknown error");
  throw IoError(std::string(operation), path, reason);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  std::wstring wmode(mode, mode + std::strlen(mode));
  return _wfopen(FsPath(path).c_str(), wmode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(FsPath(path), ec);
}

void DeleteFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::remove(FsPath(path), ec) || ec) {
    int err = ec ? ec.value() : ENOENT;
    throw IoError("Cannot delete file", path, std::generic_category().message(err));
  }
}

void RenameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(FsPath(from), FsPath(to), ec);
  if (ec) throw IoError("Cannot rename file", from + "\" to \"" + to, ec.message());
}

// ---------------------------------------------------------------- LineReader

LineReader::LineReader(const std::string& path) : path_(path) {
  file_ = OpenFile(path, "rb");
  if (!file_) ThrowIoError("Cannot open file", path, errno);
  // The reader buffers by itself; a second buffer in stdio would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = new char[kBufferSize];
}

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
  delete[] buffer_;
}

void LineReader::Close() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  eof_ = true;
  pos_ = len_ = 0;
}

bool LineReader::Fill() {
  if (eof_ || !file_) return false;
  len_ = std::fread(buffer_, 1, kBufferSize, file_);
  pos_ = 0;
  if (len_ < kBufferSize) {
    if (std::ferror(file_)) ThrowIoError("Cannot read file", path_, errno);
    eof_ = true;
  }
  return len_ > 0;
}

bool LineReader::AtEnd() {
  if (ended_) return true;
  if (pos_ >= len_ && !Fill()) return true;
  if (buffer_[pos_] == kTextEnd) {
    ended_ = true;
    return true;
  }
  return false;
}

bool LineReader::ReadLine(std::string& line) { return ReadLine(line, std::string::npos); }

bool LineReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  if (AtEnd()) return false;
  // Keep one character beyond the cut so that a CR right before LF can be recognised.
  const std::size_t keep = maxChars == std::string::npos ? std::string::npos : maxChars + 1;
  std::size_t rawLen = 0;
  char lastRaw = 0;
  bool sawLf = false;
  for (;;) {
    if (pos_ >= len_ && !Fill()) break;
    const char* start = buffer_ + pos_;
    std::size_t avail = len_ - pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
    std::size_t span = lf ? static_cast<std::size_t>(lf - start) : avail;
    const char* sub = static_cast<const char*>(std::memchr(start, kTextEnd, span));
    if (sub) {
      span = static_cast<std::size_t>(sub - start);
      lf = nullptr;
    }
    if (line.size() < keep) line.append(start, std::min(span, keep - line.size()));
    if (span > 0) lastRaw = start[span - 1];
    rawLen += span;
    if (sub) {
      pos_ += span;
      ended_ = true;
      break;
    }
    if (lf) {
      pos_ += span + 1;
      sawLf = true;
      break;
    }
    pos_ += span;
  }
  if (sawLf && rawLen > 0 && lastRaw == '\r' && line.size() == rawLen) line.pop_back();
  if (line.size() > maxChars) line.resize(maxChars);
  return true;
}

// ---------------------------------------------------------------- LineWriter

LineWriter::LineWriter(const std::string& path) : path_(path) {
  file_ = OpenFile(path, "wb");
  if (!file_) ThrowIoError("Cannot create file", path, errno);
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_ = new char[kBufferSize];
}

// A writer abandoned by an error keeps what was written so far: the bytes still buffered
// reach the file, as far as the system takes them.
LineWriter::~LineWriter() {
  if (file_ && buffer_ && len_ > 0) std::fwrite(buffer_, 1, len_, file_);
  Discard();
}

void LineWriter::Discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  delete[] buffer_;
  buffer_ = nullptr;
  len_ = 0;
}

void LineWriter::Flush() {
  if (len_ == 0) return;
  if (!file_) ThrowIoError("Cannot write file", path_, EBADF);
  if (std::fwrite(buffer_, 1, len_, file_) != len_) {
    int err = errno;
    len_ = 0;
    ThrowIoError("Cannot write file", path_, err);
  }
  len_ = 0;
}

void LineWriter::Write(std::string_view bytes) {
  if (!buffer_) ThrowIoError("Cannot write file", path_, EBADF);
  if (len_ + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() > kBufferSize) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        ThrowIoError("Cannot write file", path_, errno);
      return;
    }
  }
  std::memcpy(buffer_ + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void LineWriter::Close() {
  if (!file_) return;
  Flush();
  std::FILE* f = file_;
  file_ = nullptr;
  bool bad = std::fflush(f) != 0 || std::ferror(f);
  int err = errno;
  if (std::fclose(f) != 0 && !bad) {
    bad = true;
    err = errno;
  }
  delete[] buffer_;
  buffer_ = nullptr;
  if (bad) ThrowIoError("Cannot write file", path_, err);
}

// ---------------------------------------------------------------- ReplacingWriter

std::string ReplacingWriter::TemporaryName(const std::string& path) { return path + " (new)"; }

ReplacingWriter::ReplacingWriter(const std::string& path)
    : LineWriter(TemporaryName(path)), target_(path), temp_(TemporaryName(path)) {}

ReplacingWriter::~ReplacingWriter() {
  if (!done_) {
    Discard();
    std::error_code ec;
    std::filesystem::remove(FsPath(temp_), ec);
  }
}

void ReplacingWriter::Commit() {
  try {
    Close();
    RenameFile(temp_, target_);
  } catch (...) {
    Discard();
    std::error_code ec;
    std::filesystem::remove(FsPath(temp_), ec);
    done_ = true;
    throw;
  }
  done_ = true;
}

}  // namespace rozurazi
