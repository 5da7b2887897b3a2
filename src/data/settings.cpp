/*
 * Sets the default settings and carries some of them to and from an options file of four lines:
 * three texts, then one line of two hex digits for the option flags and emax. ReadOptions and
 * WriteOptions must agree on that order. HexDigits and FitWidth make the digits that ParseDigits
 * turns back into numbers.
 */
#include "data/settings.h"

#include <algorithm>
#include <cctype>

#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {
// Serves both ways: indexed by value to write a digit, searched by character to read one.
constexpr std::string_view kDigitTable = "0123456789ABCDEF";
// Stands in for characters missing from the fourth line and matches the constructor's flags 2 and
// emax 7; change them together.
constexpr std::string_view kDefaultLineFour = "27";
constexpr std::size_t kOptionLineLength = 31;
}  // namespace

const std::array<const char*, kPrintModeCount> kPrintModeCaptions = {
    "     WIN Portrait 9pt        ", "     WIN  *reserved*         ", "     WIN Portrait 7pt        ",
    "     WIN Landscape 7pt       ", "     PCL Portrait 10pt       ", "     PCL  *reserved*         ",
    "     PCL Portrait 6pt        ", "     PCL Landscape 6pt       ",
};

const std::array<const char*, 25> kDefaultTrackGroups = {
    "(A) Tam                 ", "(B) GGx Fer SRx Sac Fno ", "(C) SAx Dmr LRC LAx     ", "(D) Del                 ",
    "(E) Cby EmD             ", "(F) GPx GPW OTC         ", "(G) WOx                 ", "(H) Ind                 ",
    "(I) APx Haw FAN         ", "(J) Mth Med             ", "(K) CDx Kee TPx ElP KDx ", "(L) FGx LaD             ",
    "(M) Pim Lrl Tim Cnl     ", "(N) Pen                 ", "(O) MVR Tdn BtP PrM     ", "(P) Prx                 ",
    "(Q) PID FEx             ", "(R) OPx RPx WRD FMT     ", "(S) Sun TuP Zia Ril SrP ", "(T) LSx Hou Ret         ",
    "(U) DeD EvD             ", "(V) CTx                 ", "(W) Mnr                 ", "(X) FLx                 ",
    "(Y) Bel Aqu Sar         ",
};

SettingsRecord::SettingsRecord()
    : ReservedOptionsLine("0000"),
      SelectedReportTypes("AXE"),
      SelectedGroups("@ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      OptionFlags(2),
      emax(7),
      EmaxChanged(true),
      LegalFlag(false),
      DuplexFlag(false),
      ScheduleOptimumLines(32),
      ScheduleMaximumLines(64),
      ScheduleTwoUp(false),
      SubscriberTag("0000") {
  for (std::size_t i = 0; i < kPrintModeCount; ++i) PrintModeTable[i] = kPrintModeCaptions[i];
  for (std::size_t i = 0; i < kDefaultTrackGroups.size(); ++i) TrackGroupTable[i] = kDefaultTrackGroups[i];
}

std::string OptionsFilePath(const SettingsRecord& settings) {
  return settings.WorkFolder + std::string(names::kOptionsFile);
}

void ReadOptions(SettingsRecord& settings, const std::string& path) {
  LineReader in(path);
  std::string line;
  // The order of these fields is the order of the lines in the file.
  ShortString<31>* fields[] = {&settings.ReservedOptionsLine, &settings.SelectedReportTypes, &settings.SelectedGroups};
  for (ShortString<31>* field : fields) {
    // A file that ends early leaves the remaining fields with the values they had before.
    if (in.AtEnd()) break;
    in.ReadLine(line, kOptionLineLength);
    *field = line;
  }
  if (!in.AtEnd()) {
    in.ReadLine(line, kOptionLineLength);
    std::string digits = line.substr(0, 2);
    while (digits.size() < 2) digits.push_back(kDefaultLineFour[digits.size()]);
    // A character that is no hex digit counts as 0 here; for emax the clamp below then applies.
    settings.OptionFlags = static_cast<std::uint16_t>(ParseDigits(digits.substr(0, 1), 16));
    // A value outside the range (written by hand) is held at its nearer end, as the limiter
    // uses it, so the options dialog shows and keeps what the program does.
    const int emax = static_cast<int>(ParseDigits(digits.substr(1, 1), 16));
    settings.emax = static_cast<std::uint16_t>(std::clamp(emax, kPerformanceLimitMin, kPerformanceLimitMax));
  }
  in.Close();
  settings.SelectedGroups.push_back('G');
}

void ReadOptions(SettingsRecord& settings) { ReadOptions(settings, OptionsFilePath(settings)); }

void WriteOptions(const SettingsRecord& settings, const std::string& path) {
  ReplacingWriter out(path);
  out.WriteLine(settings.ReservedOptionsLine);
  out.WriteLine(settings.SelectedReportTypes);
  out.WriteLine(settings.SelectedGroups);
  // Each number gets exactly one character, since ReadOptions takes them by position. Only the
  // lowest hex digit is kept, so flags of 0x12 would be stored as "2".
  out.WriteLine(FitWidth(HexDigits(settings.OptionFlags), 1) + FitWidth(HexDigits(settings.emax), 1));
  out.Commit();
}

void WriteOptions(const SettingsRecord& settings) { WriteOptions(settings, OptionsFilePath(settings)); }

std::string HexDigits(std::uint32_t value) {
  std::string result;
  // The body runs before the test, so 0 gives "0" and not an empty text. 26 gives "A" first, then
  // "1" in front of it: "1A".
  do {
    result.insert(result.begin(), kDigitTable[value & 15]);
    value >>= 4;
  } while (value != 0);
  return result;
}

std::string FitWidth(std::string_view text, std::size_t width) {
  // A width of 0 means no fitting. Otherwise text that is too long loses characters on the left
  // and short text gains zeros there: "1A" at width 1 is "A", "A" at width 2 is "0A".
  if (width == 0) return std::string(text);
  if (text.size() > width) return std::string(text.substr(text.size() - width));
  return std::string(width - text.size(), '0') + std::string(text);
}

std::uint32_t ParseDigits(std::string_view text, unsigned base) {
  // The base is held within 2 to 16, the range the digit table covers.
  if (base < 2) base = 2;
  if (base > 16) base = 16;
  std::uint32_t number = 0;
  for (char c : text) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Searching only the first `base` digits makes "A" unknown in base 10. Unknown characters are
    // skipped, so "1x2" reads as 12 there, and text without a digit gives 0.
    std::size_t pos = kDigitTable.substr(0, base).find(upper);
    if (pos != std::string_view::npos) number = number * base + static_cast<std::uint32_t>(pos);
  }
  return number;
}

}  // namespace rozurazi
