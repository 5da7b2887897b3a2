/*
 * Decides from a file's size alone, without reading it, whether a report may be opened, and words
 * the message when it may not. Both refusals take the size from SizeOverLimit, where 0 means go
 * ahead.
 */
#include "data/viewer_limit.h"

#include "data/file.h"

namespace rozurazi {

namespace {

// 251658240 as "251,658,240".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the positions still to come valid: 251658240 gets commas at 6,
  // then 3, and stopping at 3 avoids a leading one.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

// One decimal of a mebibyte: "240.0 MB".
std::string Megabytes(std::uint64_t n) {
  // Adding 2^19, half the divisor 2^20, rounds to the nearest tenth: 251658240 gives 2400, hence
  // "240.0". A file one byte over 8 MiB still shows "8.0 MB"; only the byte count tells it from
  // the limit.
  const std::uint64_t tenths = (n * 10 + (std::uint64_t{1} << 19)) >> 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

// The size of the file at `path` when it is over `limit`, else 0 (a file that cannot be
// sized: reading it then gives the usual error).
std::uint64_t SizeOverLimit(const std::string& path, std::uint64_t limit) {
  try {
    const std::uint64_t size = FileSize(path);
    // A size equal to the limit passes. Zero is unambiguous, since a size above an unsigned limit
    // is at least 1.
    return size > limit ? size : 0;
  } catch (const IoError&) {
    return 0;
  }
}

std::string NameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string TooLargeToShowNotice(const std::string& name, std::uint64_t size, std::uint64_t limit) {
  return name + " is too large to show here:\n    " + Megabytes(size) + " (" + Grouped(size) +
         " bytes)\nThe viewer shows reports of up to " + Megabytes(limit) + " (" + Grouped(limit) +
         " bytes).\n\nThe report can still be printed and saved in an archive as it is.\n";
}

std::string ViewerRefusal(const std::string& path, std::uint64_t limit) {
  const std::uint64_t size = SizeOverLimit(path, limit);
  return size == 0 ? std::string() : TooLargeToShowNotice(NameOf(path), size, limit);
}

std::string EditorRefusal(const std::string& path, std::uint64_t limit) {
  const std::uint64_t size = SizeOverLimit(path, limit);
  if (size == 0) return {};
  return NameOf(path) + " is too large to edit:\n    " + Megabytes(size) + " (" + Grouped(size) +
         " bytes)\nThe scratch editor opens reports of up to " + Megabytes(limit) + " (" + Grouped(limit) +
         " bytes).\n\nThe report is left as it is; it can still be printed and saved in an archive.";
}

}  // namespace rozurazi
