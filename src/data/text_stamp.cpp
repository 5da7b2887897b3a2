#include "data/text_stamp.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/file.h"

namespace rozurazi {

namespace {

constexpr std::uint64_t kHashStart = 0xcbf29ce484222325u;
constexpr std::uint64_t kPrime = 0x100000001b3u;

void Step(std::uint64_t& hash, std::uint64_t word) {
  hash = (hash ^ word) * kPrime;
  hash ^= hash >> 29;
}

}  // namespace

// FNV-1a over 8-byte words in four lanes (each takes every fourth word of 32-byte blocks, the
// last block zero-filled), joined at the end; the size tells apart texts that differ only in
// trailing zero bytes. The lanes do not wait for each other: the hash keeps up with a copy.
TextStamper::TextStamper() {
  for (std::size_t lane = 0; lane < kLanes; ++lane) lanes_[lane] = kHashStart + lane;
}

void TextStamper::Mix(const unsigned char* bytes, std::size_t blocks) {
  std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (std::size_t i = 0; i < blocks; ++i, bytes += kBlock) {
    std::uint64_t w[kLanes];
    std::memcpy(w, bytes, kBlock);
    Step(a, w[0]);
    Step(b, w[1]);
    Step(c, w[2]);
    Step(d, w[3]);
  }
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
}

void TextStamper::Add(const void* bytes, std::size_t size) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  size_ += size;
  if (carried_ > 0) {
    const std::size_t take = std::min(size, kBlock - carried_);
    std::memcpy(carry_ + carried_, in, take);
    carried_ += take;
    in += take;
    size -= take;
    if (carried_ < kBlock) return;
    Mix(carry_, 1);
    carried_ = 0;
  }
  Mix(in, size / kBlock);
  carried_ = size % kBlock;
  std::memcpy(carry_, in + size - carried_, carried_);
}

TextStamp TextStamper::Stamp() const {
  TextStamper last = *this;
  if (last.carried_ > 0) {
    std::memset(last.carry_ + last.carried_, 0, kBlock - last.carried_);
    last.Mix(last.carry_, 1);
  }
  TextStamp stamp;
  stamp.size = size_;
  stamp.hash = last.lanes_[0];
  for (std::size_t lane = 1; lane < kLanes; ++lane) Step(stamp.hash, last.lanes_[lane]);
  return stamp;
}

std::optional<TextStamp> LegacyStampOf(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  File in = File::OpenForReading(path);
  constexpr std::size_t kChunk = 1 << 16;  // a multiple of 8: words never straddle chunks
  auto buffer = std::make_unique<unsigned char[]>(kChunk);
  TextStamp stamp;
  stamp.hash = kHashStart;
  for (;;) {
    const std::size_t n = in.Read(buffer.get(), kChunk);
    stamp.size += n;
    for (std::size_t i = 0; i < n; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, buffer.get() + i, std::min<std::size_t>(8, n - i));
      Step(stamp.hash, word);
    }
    if (n < kChunk) break;
  }
  in.Close();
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
  constexpr std::size_t kChunk = 1 << 16;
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
