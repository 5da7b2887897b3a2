// The data-file decoder on arbitrary data files. The input is the header's first four bytes
// (block count, day number) followed by the text blocks; the rest of the header block is
// filled in, so every mutation lands on bytes the decoder reads. An input shorter than four
// bytes is the data file itself (a file shorter than one block).
//
// Checks: the text holds the decode of every text block present, tag spans included, byte
// for byte against a plain model of the encoding; it is never longer than the header's
// blocks; the race date is the calendar date of the day number; a failure leaves the old
// text as it was; no other file is left in the folder.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/decode.h"
#include "data/error.h"
#include "fuzz_support.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::fuzz;

constexpr std::string_view kTag = "T4g!";
constexpr std::string_view kOldText = "the previous text\r\n";
constexpr std::size_t kBlock = 4096;

// The text bytes of the stored bytes `in`, tag spans written as `kTag`.
std::string ModelDecode(std::string_view in) {
  std::string out(in.size(), '\0');
  std::size_t n = 0;
  bool on = false;
  int index = 0;
  for (char stored : in) {
    const auto b = static_cast<unsigned char>(stored);
    const auto t = static_cast<unsigned char>(~((b << 4) | (b >> 4)) & 0xFF);
    if (t == 0x01) {
      on = true;
      index = 1;
    }
    if (on) {
      out[n++] = kTag[static_cast<std::size_t>(index - 1)];
      if (++index > 4) on = false;
    } else {
      out[n++] = static_cast<char>(t);
    }
  }
  return out;
}

// "Wed 28-Nov-1973" for day 0, by the standard library's calendar.
std::string ModelDate(std::uint16_t day) {
  using namespace std::chrono;
  const sys_days date = sys_days(year(1973) / November / 28) + days(day);
  const year_month_day ymd(date);
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %02u-%s-%d", kWeekdays[weekday(date).c_encoding()],
                static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                static_cast<int>(ymd.year()));
  return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = HarnessFolder("decode");
  const std::string dataPath = folder + "Rozurazi.DAT";
  const std::string textPath = folder + "Rozurazi.TXT";

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string file;
  if (size < 4) {
    file.assign(input);
  } else {
    file.assign(input.substr(0, 4));
    file.resize(kBlock, '\x5A');
    file.append(input.substr(4));
  }
  WriteAll(dataPath, file);
  WriteAll(textPath, kOldText);

  std::string raceDate;
  DecodeResult result;
  try {
    result = DecodeDataFile(dataPath, textPath, kTag, [&](const std::string& date) { raceDate = date; });
  } catch (const IoError& e) {
    FUZZ_CHECK(file.size() < kBlock, std::string("a data file of a whole header failed: ") + e.what());
    FUZZ_CHECK(ReadAll(textPath) == kOldText, "a failed decode changed the old text");
    FUZZ_CHECK(TreeOf(folder) == (std::set<std::string>{"Rozurazi.DAT", "Rozurazi.TXT"}),
               "files left: " + Join(TreeOf(folder)));
    return 0;
  }
  FUZZ_CHECK(file.size() >= kBlock, "a data file shorter than one block decoded");

  const std::uint32_t announced = static_cast<std::uint8_t>(file[0]) | (static_cast<std::uint8_t>(file[1]) << 8);
  const auto day =
      static_cast<std::uint16_t>(static_cast<std::uint8_t>(file[2]) | (static_cast<std::uint8_t>(file[3]) << 8));
  FUZZ_CHECK(result.AnnouncedBlocks == announced, std::to_string(result.AnnouncedBlocks));
  FUZZ_CHECK(result.FoundBlocks <= announced, std::to_string(result.FoundBlocks));
  FUZZ_CHECK(result.RaceDate == ModelDate(day), result.RaceDate + " for day " + std::to_string(day));
  FUZZ_CHECK(raceDate == result.RaceDate, "the race date told early was " + raceDate);

  const std::string text = ReadAll(textPath);
  const std::size_t present = std::min<std::size_t>(file.size() - kBlock, std::size_t{announced} * kBlock);
  FUZZ_CHECK(text.size() >= present && text.size() <= std::size_t{announced} * kBlock,
             "text of " + std::to_string(text.size()) + " bytes from " + std::to_string(present) +
                 " bytes of text blocks, " + std::to_string(announced) + " announced");
  const std::string expected = ModelDecode(std::string_view(file).substr(kBlock, present));
  if (text.compare(0, present, expected) != 0) {
    std::size_t at = 0;
    while (at < present && text[at] == expected[at]) ++at;
    FUZZ_CHECK(false, "the text differs from the model at byte " + std::to_string(at));
  }
  // Every announced block present: the day is complete; any missing: the user is warned.
  const bool allPresent = file.size() - kBlock >= std::size_t{announced} * kBlock;
  FUZZ_CHECK(result.Complete() == allPresent,
             "found " + std::to_string(result.FoundBlocks) + " of " + std::to_string(announced) + " blocks");
  FUZZ_CHECK(IncompleteDataWarning(result).empty() == allPresent, IncompleteDataWarning(result));
  FUZZ_CHECK(TreeOf(folder) == (std::set<std::string>{"Rozurazi.DAT", "Rozurazi.TXT"}),
             "files left: " + Join(TreeOf(folder)));
  return 0;
}
