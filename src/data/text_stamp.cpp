#include "data/text_stamp.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/file.h"

namespace rozurazi {

namespace {

// Adds `n` bytes to `stamp`; all but the last call of a stamp pass a multiple of 8.
void Mix(TextStamp& stamp, const unsigned char* bytes, std::size_t n) {
  stamp.size += n;
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, std::min<std::size_t>(8, n - i));
    stamp.hash = (stamp.hash ^ word) * 0x100000001b3u;
    stamp.hash ^= stamp.hash >> 29;
  }
}

// FNV-1a over 8-byte words (the last one zero-filled), the size telling texts apart that
// differ only in trailing zero bytes: a few gigabytes a second, so a start hardly waits.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325u;

}  // namespace

TextStamper::TextStamper() { stamp_.hash = kHashStart; }

void TextStamper::Add(const void* bytes, std::size_t size) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  if (carried_ > 0) {
    const std::size_t take = std::min(size, sizeof carry_ - carried_);
    std::memcpy(carry_ + carried_, in, take);
    carried_ += take;
    in += take;
    size -= take;
    if (carried_ < sizeof carry_) return;
    Mix(stamp_, carry_, sizeof carry_);
    carried_ = 0;
  }
  const std::size_t whole = size - size % sizeof carry_;
  Mix(stamp_, in, whole);
  carried_ = size - whole;
  std::memcpy(carry_, in + whole, carried_);
}

TextStamp TextStamper::Stamp() const {
  TextStamp stamp = stamp_;
  Mix(stamp, carry_, carried_);
  return stamp;
}

TextStamp StampOfBytes(std::string_view bytes) {
  TextStamper stamper;
  stamper.Add(bytes.data(), bytes.size());
  return stamper.Stamp();
}

std::optional<TextStamp> StampOf(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  File in = File::OpenForReading(path);
  constexpr std::size_t kChunk = 1 << 16;  // a multiple of 8: words never straddle chunks
  auto buffer = std::make_unique<unsigned char[]>(kChunk);
  TextStamper stamper;
  for (;;) {
    std::size_t n = 0;
    while (n < kChunk) {
      const std::size_t got = in.Read(buffer.get() + n, kChunk - n);
      if (got == 0) break;
      n += got;
    }
    if (n == 0) break;
    stamper.Add(buffer.get(), n);
    if (n < kChunk) break;
  }
  in.Close();
  return stamper.Stamp();
}

}  // namespace rozurazi
