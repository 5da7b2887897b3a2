// What the fuzz harnesses share: a failed check that stops the run with a message (libFuzzer
// keeps the input), a scratch folder of the process, and small file helpers. The harnesses
// are built twice: with libFuzzer (clang) for fuzzing, and with the replay runner against
// the normal build, so every kept input is checked by ctest on every build.
#pragma once

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace rozurazi::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, what)                                                                   \
  do {                                                                                           \
    if (!(cond)) ::rozurazi::fuzz::Fail(__FILE__, __LINE__, std::string(#cond " -- ") + (what)); \
  } while (0)

// A printable form of a byte string for check messages (at most `limit` bytes shown).
inline std::string Show(std::string_view bytes, std::size_t limit = 120) {
  std::string s = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  if (bytes.size() > limit) s += "...";
  return s + "\" (" + std::to_string(bytes.size()) + " bytes)";
}

// The scratch folder of this process under $TMPDIR (else /tmp), made at the first call and
// removed when the process exits. Ends in the separator.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string pattern = base + "/rozurazi-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string made = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return pattern + "/";
  }();
  return folder;
}

// The folder `name` inside the scratch folder, made empty at the first call of the process.
// Each harness checks at the end of every run that it holds only the files it should, so it
// starts every run clean without being emptied again.
inline std::string HarnessFolder(const std::string& name) {
  const std::string folder = ScratchFolder() + name + "/";
  static bool made = false;
  if (!made) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    made = true;
  }
  return folder;
}

inline void WriteAll(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr, "cannot create " + path);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  FUZZ_CHECK(std::fclose(f) == 0 && written, "cannot write " + path);
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[16384];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Every entry under `folder` (which ends in the separator), folders included, as paths
// relative to it.
inline std::set<std::string> TreeOf(const std::string& folder) {
  std::set<std::string> entries;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    entries.insert(it->path().generic_string().substr(folder.size()));
  }
  return entries;
}

inline std::string Join(const std::set<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + Show(n, 40);
  return s;
}

// Reads input bytes from the front of a buffer; past its end every read gives zero.
class InputCursor {
 public:
  InputCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t U16() {
    const std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | (Byte() << 8));
  }
  std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }
  std::string_view Rest() const {
    return pos_ < size_ ? std::string_view(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_)
                        : std::string_view();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace rozurazi::fuzz
