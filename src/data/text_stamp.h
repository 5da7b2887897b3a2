// The size and a hash of a file's bytes: what tells the day's text as decoded from the same
// text changed since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rozurazi {

struct TextStamp {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const TextStamp&) const = default;
};

// A stamp taken piece by piece, as the bytes are written, in pieces of any size: the stamp
// is the one of all the pieces' bytes in a row.
class TextStamper {
 public:
  TextStamper();
  void Add(const void* bytes, std::size_t size);
  // The stamp of the bytes added so far.
  TextStamp Stamp() const;

 private:
  static constexpr std::size_t kLanes = 4;
  static constexpr std::size_t kBlock = kLanes * 8;
  void Mix(const unsigned char* bytes, std::size_t blocks);

  std::uint64_t lanes_[kLanes];
  std::uint64_t size_ = 0;
  unsigned char carry_[kBlock] = {};  // the bytes of a block not yet whole
  std::size_t carried_ = 0;
};

// The stamp of `bytes`, as StampOf gives it for a file holding them.
TextStamp StampOfBytes(std::string_view bytes);
// The stamp of the file at `path`; nothing when there is no such file.
std::optional<TextStamp> StampOf(const std::string& path);
// The stamp of the file at `path` as the program's earlier versions took it (one word after
// the other), for the records they left; nothing when there is no such file.
std::optional<TextStamp> LegacyStampOf(const std::string& path);

}  // namespace rozurazi
