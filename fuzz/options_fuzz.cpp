// The options reader on arbitrary options files, then the writer and the reader once more.
//
// Checks: the values read are those of a plain model of the file (lines end at LF or CR LF,
// 0x1A ends the text, each line keeps 31 characters, a short file keeps the defaults, line 4
// gives two hexadecimal digits with "27" for missing ones, "G" appended to the groups); what
// is written reads back the same (one more "G"); the writer leaves no other file behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings.h"
#include "fuzz_support.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::fuzz;

std::vector<std::string> ModelLines(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

void ExpectSame(const SettingsRecord& a, const SettingsRecord& b, const std::string& what) {
  FUZZ_CHECK(a.ReservedOptionsLine == b.ReservedOptionsLine.str(), what + ": line 1 " + Show(a.ReservedOptionsLine));
  FUZZ_CHECK(a.SelectedReportTypes == b.SelectedReportTypes.str(), what + ": line 2 " + Show(a.SelectedReportTypes));
  FUZZ_CHECK(a.SelectedGroups == b.SelectedGroups.str(), what + ": line 3 " + Show(a.SelectedGroups));
  FUZZ_CHECK(a.OptionFlags == b.OptionFlags, what + ": flags " + std::to_string(a.OptionFlags));
  FUZZ_CHECK(a.emax == b.emax, what + ": emax " + std::to_string(a.emax));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = HarnessFolder("options");
  const std::string path = folder + "Rozurazi.OPT";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  WriteAll(path, input);

  SettingsRecord read;
  ReadOptions(read, path);

  SettingsRecord model;
  const std::vector<std::string> lines = ModelLines(input);
  ShortString<31>* fields[] = {&model.ReservedOptionsLine, &model.SelectedReportTypes, &model.SelectedGroups};
  for (std::size_t i = 0; i < 3 && i < lines.size(); ++i) *fields[i] = lines[i];
  if (lines.size() > 3) {
    std::string digits = lines[3].substr(0, 2);
    if (digits.size() < 1) digits += "2";
    if (digits.size() < 2) digits += "7";
    model.OptionFlags = static_cast<std::uint16_t>(HexValue(digits[0]));
    // emax is held inside the range the limiter uses.
    model.emax =
        static_cast<std::uint16_t>(std::clamp<int>(HexValue(digits[1]), kPerformanceLimitMin, kPerformanceLimitMax));
  }
  model.SelectedGroups.push_back('G');
  ExpectSame(read, model, "read");
  FUZZ_CHECK(read.OptionFlags <= 15 && read.emax <= kPerformanceLimitMax, "a digit gave more than its range");

  // Written and read again: the same values, with one more "G" when there is room.
  WriteOptions(read, path);
  FUZZ_CHECK(TreeOf(folder) == std::set<std::string>{"Rozurazi.OPT"}, "files left: " + Join(TreeOf(folder)));
  SettingsRecord again;
  ReadOptions(again, path);
  SettingsRecord expected = read;
  expected.SelectedGroups.push_back('G');
  ExpectSame(again, expected, "read back");
  return 0;
}
