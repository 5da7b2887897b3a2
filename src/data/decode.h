// The day's data file: 4096-byte blocks, a header with the block count and the day
// number, then the encoded report text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/settings.h"
#include "data/text_stamp.h"

namespace rozurazi {

constexpr std::size_t kDataBlockSize = 4096;

struct DecodeResult {
  std::string RaceDate;               // FormatDayNumber of the header's day number
  std::uint16_t DayNumber = 0;        // the header's day number
  std::uint32_t AnnouncedBlocks = 0;  // the header's block count
  std::uint32_t FoundBlocks = 0;      // text blocks present in the file and written, a cut one included
  std::size_t CutBlockBytes = 0;      // the bytes of the last block when the file ends inside it, else 0
  std::optional<TextStamp> Text;      // the stamp of the text written, when asked for
  bool Complete() const { return FoundBlocks >= AnnouncedBlocks && CutBlockBytes == 0; }
};

// "Wed 28-Nov-1973" for day 0: weekday, two-digit day, month, year.
std::string FormatDayNumber(std::uint16_t day);

// The transform of a data file's text bytes: nibbles swapped, every bit inverted. It is its
// own inverse: it stores a text byte and decodes a stored one.
constexpr unsigned char SwapAndInvert(unsigned char b) { return static_cast<unsigned char>(~((b << 4) | (b >> 4))); }

// A data file of `text`, as the service writes one: the header block (the text block count,
// `dayNumber`), then the text stored in whole blocks, the last one padded with bytes that
// decode to the end-of-text byte. For the sample day and the tests.
std::string EncodeDataFile(std::string_view text, std::uint16_t dayNumber);

// Decodes `dataPath` into `textPath` (replaced only once complete), writing the first four
// characters of `subscriberTag` at every tag span. The data file is only read. A file
// shorter than one block, or one that cannot be read, raises IoError.
// `onRaceDate`, when given, receives the race date as soon as the header is read, before any
// text is written, so the date shows even when writing the text fails.
// With `stampText`, the result holds the stamp of the text, taken as it is written (a pass
// over the text that a plain decode does without). An empty `textPath` writes no text: the
// decode then only tells what the text would be (with `stampText`, its stamp).
using RaceDateSink = std::function<void(const std::string&)>;
DecodeResult DecodeDataFile(const std::string& dataPath, const std::string& textPath, std::string_view subscriberTag,
                            const RaceDateSink& onRaceDate = {}, bool stampText = false);
// WorkFolder + "Data/Rozurazi.DAT" into WorkFolder + "Rozurazi.TXT", the text stamped.
DecodeResult DecodeDataFile(const SettingsRecord& settings, const RaceDateSink& onRaceDate = {});

// The warning shown when a data file holds fewer text blocks than its header announces
// (one line; empty when the result is complete).
std::string IncompleteDataWarning(const DecodeResult& result);

// What the header and the size of the file at `path` say, as a decode of it would find them:
// the announced blocks, the day, the text blocks present and the bytes of a cut last one. The
// text itself is not read. A file shorter than one block holds no header: every field stays
// 0 and `HasHeader` is false. IoError when the file cannot be read.
struct DataFileHeader {
  bool HasHeader = false;
  DecodeResult Found;  // RaceDate, DayNumber, AnnouncedBlocks, FoundBlocks, CutBlockBytes
};
DataFileHeader ReadDataFileHeader(const std::string& path);

// The day number of 1 January 1990: no racing day's data file is older.
constexpr std::int64_t kFirstRacingDay = 5878;

// Today as a day number of the data file's calendar (past 65535 after 3 May 2153).
std::int64_t TodayDayNumber();

// Whether a decoded file could be a day's data file. One whose header both announces more
// text blocks than the file holds and gives a date outside the racing days (1 January 1990
// to a year after `today`) is plainly something else, random bytes or a file of another kind.
bool LooksLikeDataFile(const DecodeResult& result, std::int64_t today);

// The one warning after a decode (one line): that the file does not look like a day's data
// file, else that it is incomplete, else nothing (empty).
std::string DataFileWarning(const DecodeResult& result, std::int64_t today);

}  // namespace rozurazi
