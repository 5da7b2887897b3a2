// The program-wide settings record, the options file that keeps four of its values
// between runs, and the number-to-text helpers that file uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rozurazi {

// A string field with a maximum length: assigning a longer text keeps its first N characters.
template <std::size_t N>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = N;

  ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: fields take plain text
  ShortString(const char* text) { assign(text); }       // NOLINT
  ShortString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ShortString& operator=(const char* text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) { text_.assign(text.substr(0, N)); }
  // Appends one character unless the field is full.
  void push_back(char c) {
    if (text_.size() < N) text_.push_back(c);
  }

  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }
  bool operator==(std::string_view other) const { return text_ == other; }

 private:
  std::string text_;
};

constexpr std::size_t kPrintModeCount = 8;

// The bits of OptionFlags: the print mode in bits 0-2, legal paper, duplex.
constexpr std::uint16_t kOptionPrintModeMask = 0x07;
constexpr std::uint16_t kOptionLegal = 0x08;
constexpr std::uint16_t kOptionDuplex = 0x10;
constexpr std::size_t kTrackGroupRows = 32;
constexpr std::size_t kTrackGroupRowsConsulted = 26;

// The captions of the eight print modes, each 29 characters.
extern const std::array<const char*, kPrintModeCount> kPrintModeCaptions;
// The built-in track group table: 25 rows of 24 characters (the rest are empty).
extern const std::array<const char*, 25> kDefaultTrackGroups;

// The range of emax, the performance lines an E report keeps per horse.
constexpr int kPerformanceLimitMin = 1;
constexpr int kPerformanceLimitMax = 14;

struct SettingsRecord {
  SettingsRecord();

  ShortString<31> ReservedOptionsLine;
  ShortString<31> SelectedReportTypes;
  ShortString<31> SelectedGroups;
  std::uint16_t OptionFlags;
  std::uint16_t emax;
  bool EmaxChanged;
  bool LegalFlag;
  bool DuplexFlag;
  std::array<ShortString<31>, kPrintModeCount> PrintModeTable;
  std::uint16_t ScheduleOptimumLines;
  std::uint16_t ScheduleMaximumLines;
  bool ScheduleTwoUp;
  ShortString<15> SubscriberTag;
  // The working folder, ending in the path separator, and the running program file.
  // Both are held at full length: a cut path would name another folder.
  std::string WorkFolder;
  std::string ProgramPath;
  std::array<ShortString<31>, kTrackGroupRows> TrackGroupTable;
};

// WorkFolder + "Exec/Rozurazi.OPT".
std::string OptionsFilePath(const SettingsRecord& settings);

// Reads the options file at `path` into `settings` (missing lines keep their values) and
// appends "G" to SelectedGroups. IoError when the file cannot be read.
void ReadOptions(SettingsRecord& settings, const std::string& path);
void ReadOptions(SettingsRecord& settings);
// Writes the four lines of the options file; the file is replaced only once it is complete.
void WriteOptions(const SettingsRecord& settings, const std::string& path);
void WriteOptions(const SettingsRecord& settings);

// Hexadecimal digits of `value` without leading zeros ("0" for zero), upper case.
std::string HexDigits(std::uint32_t value);
// Width 0: the text; a longer text keeps its last `width` characters; a shorter one is
// filled with "0" in front.
std::string FitWidth(std::string_view text, std::size_t width);
// Digits of `base` (2..16, either case) make the number; other characters are skipped.
std::uint32_t ParseDigits(std::string_view text, unsigned base);

}  // namespace rozurazi
