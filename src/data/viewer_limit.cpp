#include "data/viewer_limit.h"

#include "data/file.h"

namespace rozurazi {

namespace {

// 251658240 as "251,658,240".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

// One decimal of a mebibyte: "240.0 MB".
std::string Megabytes(std::uint64_t n) {
  const std::uint64_t tenths = (n * 10 + (std::uint64_t{1} << 19)) >> 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string TooLargeToShowNotice(const std::string& name, std::uint64_t size, std::uint64_t limit) {
  return name + " is too large to show here:\n    " + Megabytes(size) + " (" + Grouped(size) +
         " bytes)\nThe viewer shows reports of up to " + Megabytes(limit) + " (" + Grouped(limit) +
         " bytes).\n\nThe report can still be printed and saved in an archive as it is.\n";
}

std::string ViewerRefusal(const std::string& path, std::uint64_t limit) {
  std::uint64_t size = 0;
  try {
    size = FileSize(path);
  } catch (const IoError&) {
    return {};
  }
  if (size <= limit) return {};
  const std::size_t cut = path.find_last_of("/\\");
  return TooLargeToShowNotice(cut == std::string::npos ? path : path.substr(cut + 1), size, limit);
}

}  // namespace rozurazi
