#include "data/text_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace rozurazi {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// True when bytes[0..n) holds no 0x1A and every LF in it follows a CR: a piece copied as it
// is, the common case. Checked 64 bytes at a time without a branch inside a block, which the
// compiler turns into vector compares; `before` is the byte ahead of bytes[0].
bool PlainPiece(const char* bytes, std::size_t n, char before) {
  if (n == 0) return true;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  const auto textEnd = static_cast<unsigned char>(kTextEnd);
  if (b[0] == textEnd || (b[0] == '\n' && before != '\r')) return false;
  constexpr std::size_t kBlock = 64;
  std::size_t i = 1;
  for (; i + kBlock <= n; i += kBlock) {
    const unsigned char* at = b + i;
    const unsigned char* behind = at - 1;
    unsigned char odd = 0;
    for (std::size_t j = 0; j < kBlock; ++j) {
      const unsigned char c = at[j];
      const unsigned char previous = behind[j];
      odd |= static_cast<unsigned char>((c == textEnd) | ((c == '\n') & (previous != '\r')));
    }
    if (odd != 0) return false;
  }
  for (; i < n; ++i)
    if (b[i] == textEnd || (b[i] == '\n' && b[i - 1] != '\r')) return false;
  return true;
}

}  // namespace

void CopyLines(const std::string& path, LineWriter& out) {
  File in = File::OpenForReading(path);
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // One piece for every copy of the thread: a merge-back copies a thousand files or more.
  thread_local const std::unique_ptr<char[]> buffer(new char[kPiece]);
  char last = '\n';  // the last byte written: a line end before the first line
  std::string mended;
  for (;;) {
    const std::size_t n = in.Read(buffer.get(), kPiece);
    if (n == 0) break;
    const char* bytes = buffer.get();
    if (PlainPiece(bytes, n, last)) {
      out.Write(std::string_view(bytes, n));
      last = bytes[n - 1];
      if (n < kPiece) break;
      continue;
    }
    const char* end = static_cast<const char*>(std::memchr(bytes, kTextEnd, n));
    const std::size_t take = end != nullptr ? static_cast<std::size_t>(end - bytes) : n;
    if (take > 0) {
      if (PlainPiece(bytes, take, last)) {
        out.Write(std::string_view(bytes, take));
      } else {
        // A line ended by LF alone gets its CR, as WriteLine gives every line.
        mended.clear();
        for (std::size_t i = 0; i < take; ++i) {
          if (bytes[i] == '\n' && last != '\r') mended.push_back('\r');
          mended.push_back(bytes[i]);
          last = bytes[i];
        }
        out.Write(mended);
      }
      last = bytes[take - 1];
    }
    if (end != nullptr || n < kPiece) break;
  }
  in.Close();
  // The last line ends at the end of the text, or at a 0x1A, without its line end.
  if (last != '\n') out.Write("\r\n");
}

// ---------------------------------------------------------------- LineReader

// The buffer comes first: when it cannot be had, no file is open yet.
LineReader::LineReader(const std::string& path, TextEnd textEnd)
    : path_(path),
      buffer_(new char[kBufferSize]),
      file_(File::OpenForReading(path)),
      stopAtTextEnd_(textEnd == TextEnd::Stops) {}

LineReader::~LineReader() = default;

void LineReader::Close() {
  file_.Abandon();  // nothing was written: closing a file read cannot lose anything
  eof_ = true;
  pos_ = len_ = 0;
}

bool LineReader::Fill() {
  if (eof_ || !file_.IsOpen()) return false;
  pos_ = 0;
  len_ = 0;
  len_ = file_.Read(buffer_.get(), kBufferSize);
  if (len_ < kBufferSize) eof_ = true;
  return len_ > 0;
}

bool LineReader::AtEnd() {
  if (ended_) return true;
  if (pos_ >= len_ && !Fill()) return true;
  if (stopAtTextEnd_ && buffer_[pos_] == kTextEnd) {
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
    const char* start = buffer_.get() + pos_;
    std::size_t avail = len_ - pos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
    std::size_t span = lf ? static_cast<std::size_t>(lf - start) : avail;
    const char* sub = stopAtTextEnd_ ? static_cast<const char*>(std::memchr(start, kTextEnd, span)) : nullptr;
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

LineWriter::LineWriter(const std::string& path, const std::string& shownPath, File::Mode mode)
    : path_(shownPath.empty() ? path : shownPath),
      buffer_(new char[kBufferSize]),
      file_(File::Create(path, shownPath, mode)) {}

// A writer abandoned by an error keeps what was written so far: the bytes still buffered
// reach the file, as far as the system takes them.
LineWriter::~LineWriter() {
  if (file_.IsOpen() && buffer_ && len_ > 0) {
    try {
      file_.Write(buffer_.get(), len_);
    } catch (const Error&) {
      // the error that abandoned the writer is the one reported
    }
  }
  Discard();
}

void LineWriter::Discard() noexcept {
  file_.Abandon();
  buffer_.reset();
  len_ = 0;
}

void LineWriter::Flush() {
  if (len_ == 0) return;
  if (!file_.IsOpen()) ThrowIoError("Cannot write file", path_, EBADF);
  const std::size_t n = std::exchange(len_, 0);
  if (stamper_) stamper_->Add(buffer_.get(), n);
  file_.Write(buffer_.get(), n);
}

void LineWriter::Write(std::string_view bytes) {
  if (!buffer_) ThrowIoError("Cannot write file", path_, EBADF);
  if (len_ + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() > kBufferSize) {
      if (stamper_) stamper_->Add(bytes.data(), bytes.size());
      file_.Write(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
}

void LineWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void LineWriter::Close() {
  if (!file_.IsOpen()) return;
  try {
    Flush();
    file_.Close();
  } catch (...) {
    Discard();
    throw;
  }
  buffer_.reset();
}

// ---------------------------------------------------------------- ReplacingWriter

std::string ReplacingWriter::TemporaryName(const std::string& path) { return path + " (new)"; }

ReplacingWriter::ReplacingWriter(const std::string& path, Replacement replacement)
    : LineWriter(TemporaryName(path), path, File::Mode::Fresh),
      target_(path),
      temp_(TemporaryName(path)),
      replacement_(replacement) {
  if (replacement_ == Replacement::Durable) file().WillSync();
}

ReplacingWriter::~ReplacingWriter() {
  if (!done_) Abandon();
}

void ReplacingWriter::Abandon() noexcept {
  Discard();
  try {
    if (FileExists(temp_)) DeleteFile(temp_);
  } catch (const Error&) {
    // a temporary left behind holds a blank in its name: no report takes it, the next write replaces it
  }
  done_ = true;
}

void ReplacingWriter::Commit(File* replaced) {
  File held;
  try {
    Flush();
    if (replacement_ == Replacement::Durable) file().Sync();
    Close();
    if (replaced) held = File::Hold(target_);
    RenameFile(temp_, target_, target_);
  } catch (...) {
    Abandon();
    throw;
  }
  if (replaced) *replaced = std::move(held);
  done_ = true;
  // The rename is done: the new file is in place whatever follows.
  if (replacement_ == Replacement::Durable) SyncFolderOf(target_);
}

}  // namespace rozurazi
