/*
 * Compares names letter by letter and finds device names by the part before the first dot. It
 * works on the text alone and asks the file system nothing.
 */
#include "data/device_names.h"

#include <array>

namespace rozurazi {

namespace {

constexpr std::array<std::string_view, 6> kDeviceNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> kNumberedDeviceNames = {"COM", "LPT"};

// Only ASCII letters: the locale does not change what a name is.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Upper(c);
  return folded;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

bool IsDeviceName(std::string_view name) {
  // Without a dot, find gives npos and the whole name is the stem.
  const std::string_view stem = name.substr(0, name.find('.'));
  for (std::string_view device : kDeviceNames) {
    if (EqualIgnoringCase(stem, device)) return true;
  }
  // The length test comes first so that stem[3] exists: "COM" and "COM10" stop here, "com7" goes
  // on.
  if (stem.size() == 4 && stem[3] >= '0' && stem[3] <= '9') {
    for (std::string_view device : kNumberedDeviceNames) {
      if (EqualIgnoringCase(stem.substr(0, 3), device)) return true;
    }
  }
  return false;
}

}  // namespace rozurazi
