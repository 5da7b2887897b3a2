// A deterministic, invented racing day for demos, tests and benchmarks: the combined
// report text, the matching post-time schedule and the encoded data file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rozurazi::sample {

struct Options {
  std::uint32_t seed = 1;
  int reports = 0;  // 0: the standard sample day; otherwise about this many reports
};

struct Day {
  std::string text;      // combined report text, code page 437, CR LF
  std::string schedule;  // post-time schedule, 40-character lines, CR LF
  std::uint16_t dayNumber = 0;
};

// The text holds one tag span (the byte 0x01 and three placeholder bytes) where the
// subscriber's tag goes; decoding the data file writes the tag there.
constexpr char kTagSpanMarker = '\x01';

Day MakeSampleDay(const Options& options);

// The data file for `text`: a header block (block count, day number) and the text encoded
// in whole 4096-byte blocks, the last one padded with bytes that decode to 0x1A.
// std::length_error when the text needs more blocks than the header can count.
std::string EncodeDataFile(std::string_view text, std::uint16_t dayNumber);

// Writes to `path` a data file of `blocks` blocks holding `text` over and over, its header
// counting them (day 15338), a block at a time: the writer holds one block, never the whole
// file, however large the day. IoError on failure.
void WriteRepeatedDataFile(const std::string& path, std::string_view text, std::uint16_t blocks);

// `text` with every tag span replaced by the first four characters of `tag`, as decoding
// writes it (`tag` must hold at least four characters).
std::string WithSubscriberTag(std::string_view text, std::string_view tag);

// Writes dir/Rozurazi.DAT and dir/DezoDump.LST for the day. IoError on failure.
void WriteSampleDay(const std::string& dir, const Options& options);

}  // namespace rozurazi::sample
