#include "data/decode.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

// The stored byte that decodes to 0x01 and opens a tag span.
constexpr unsigned char kTagMarker = 0xEF;
constexpr int kTagLength = 4;

// Day 0 of the data file's calendar as a count of quarter days from the start of a
// March-based era, as the conversion below expects it.
constexpr std::uint32_t kQuarterDayOffset = 0x2BFFFF;

std::uint32_t ReadLe16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

inline unsigned char DecodeByte(unsigned char b) { return SwapAndInvert(b); }

// Decodes one stretch of stored bytes. `tagIndex` is the position (1..4) of the next tag
// character while a span runs, 0 outside a span; it carries over from one block to the next.
void DecodeBlock(const unsigned char* in, unsigned char* out, std::size_t n, const char (&tag)[kTagLength],
                 int& tagIndex) {
  // The plain transform first, over the whole block, so the compiler can keep it in vector
  // registers (a whole block has a fixed length, which lets it do so at every optimisation
  // level); tag spans are rare and patched afterwards.
  if (n == kDataBlockSize) {
    for (std::size_t i = 0; i < kDataBlockSize; ++i) out[i] = DecodeByte(in[i]);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = DecodeByte(in[i]);
  }
  std::size_t pos = 0;
  for (;;) {
    // Inside a span every byte is replaced; a marker inside the span starts it over.
    while (tagIndex != 0 && pos < n) {
      if (in[pos] == kTagMarker) tagIndex = 1;
      out[pos] = static_cast<unsigned char>(tag[tagIndex - 1]);
      if (++tagIndex > kTagLength) tagIndex = 0;
      ++pos;
    }
    if (pos >= n) break;
    const void* marker = std::memchr(in + pos, kTagMarker, n - pos);
    if (!marker) break;
    pos = static_cast<std::size_t>(static_cast<const unsigned char*>(marker) - in);
    tagIndex = 1;
  }
}

// The data file is read in pieces of many blocks (few system calls), and still decoded one
// block at a time, so memory stays the same whatever the file's size.
constexpr std::size_t kBlocksPerPiece = 64;
constexpr std::size_t kPieceSize = kBlocksPerPiece * kDataBlockSize;

// Buffers on page boundaries: the system copies whole pages in and out of them, and the
// text's pieces start on page boundaries of the text file too.
constexpr std::align_val_t kPageAlignment{4096};
struct PageFree {
  void operator()(unsigned char* p) const { ::operator delete[](p, kPageAlignment); }
};
using PageBuffer = std::unique_ptr<unsigned char[], PageFree>;
PageBuffer NewPageBuffer(std::size_t size) {
  return PageBuffer(static_cast<unsigned char*>(::operator new[](size, kPageAlignment)));
}

}  // namespace

std::string FormatDayNumber(std::uint16_t day) {
  static constexpr char kWeekdays[] = "Wed Thu Fri Sat Sun Mon Tue ";
  static constexpr char kMonths[] = "Jan-Feb-Mar-Apr-May-Jun-Jul-Aug-Sep-Oct-Nov-Dec-";
  const std::uint32_t t = 4u * day + kQuarterDayOffset;
  const std::uint32_t century = t / 146097u;
  const std::uint32_t c = 4u * ((t % 146097u) / 4u) + 3u;
  std::uint32_t year = 100u * century + c / 1461u;
  const std::uint32_t e = 5u * (((c % 1461u) + 4u) / 4u) - 3u;
  std::uint32_t month = e / 153u;
  const std::uint32_t dayOfMonth = ((e % 153u) + 5u) / 5u;
  if (month < 10u) {
    month += 3u;
  } else {
    month -= 9u;
    ++year;
  }
  std::string text;
  text.reserve(15);
  text.append(kWeekdays + static_cast<std::size_t>(day % 7u) * 4u, 4);
  text.push_back(static_cast<char>('0' + dayOfMonth / 10u));
  text.push_back(static_cast<char>('0' + dayOfMonth % 10u));
  text.push_back('-');
  text.append(kMonths + static_cast<std::size_t>(month - 1u) * 4u, 4);
  text.append(std::to_string(year));
  return text;
}

DecodeResult DecodeDataFile(const std::string& dataPath, const std::string& textPath, std::string_view subscriberTag,
                            const RaceDateSink& onRaceDate, bool stampText) {
  // The data file is only ever read: a read-only or shared copy decodes as well.
  File data = File::OpenForReading(dataPath);
  // The header is read on its own, so every piece of text blocks after it fills its
  // buffers from the start. Both buffers are filled before they are read: no need to clear
  // half a megabyte first.
  unsigned char header[kDataBlockSize];
  if (data.Read(header, kDataBlockSize) < kDataBlockSize)
    throw IoError("Cannot read file", dataPath, "shorter than one 4096-byte block");
  const PageBuffer in = NewPageBuffer(kPieceSize);
  const PageBuffer out = NewPageBuffer(kPieceSize);
  DecodeResult result;
  result.AnnouncedBlocks = ReadLe16(header);
  result.DayNumber = static_cast<std::uint16_t>(ReadLe16(header + 2));
  result.RaceDate = FormatDayNumber(result.DayNumber);
  if (onRaceDate) onRaceDate(result.RaceDate);

  char tag[kTagLength];
  for (int i = 0; i < kTagLength; ++i)
    tag[i] = static_cast<std::size_t>(i) < subscriberTag.size() ? subscriberTag[static_cast<std::size_t>(i)] : '0';

  // Written beside the old text and renamed over it at the end, so a failure part way
  // leaves the previous text whole; no text at all for a decode that only stamps it.
  std::optional<ReplacingWriter> text;
  if (!textPath.empty()) text.emplace(textPath);
  // Every piece but a cut last one is whole blocks, so the stamp can be taken piece by piece.
  TextStamper stamper;
  int tagIndex = 0;
  std::size_t have = 0;  // bytes in `in`
  std::size_t pos = 0;   // the next text block in `in`
  bool ended = false;    // the file ended with the last piece
  while (result.FoundBlocks < result.AnnouncedBlocks) {
    if (pos == have) {
      if (ended) break;
      have = data.Read(in.get(), kPieceSize);
      ended = have < kPieceSize;
      pos = 0;
      if (have == 0) break;
    }
    std::size_t decoded = 0;
    while (pos < have && result.FoundBlocks < result.AnnouncedBlocks) {
      const std::size_t n = std::min(kDataBlockSize, have - pos);
      DecodeBlock(in.get() + pos, out.get() + decoded, n, tag, tagIndex);
      pos += n;
      decoded += n;
      ++result.FoundBlocks;
      // A short last block is text cut off by a broken transfer: keep it, and say so.
      if (n < kDataBlockSize) result.CutBlockBytes = n;
    }
    if (text) text->Write(std::string_view(reinterpret_cast<const char*>(out.get()), decoded));
    if (stampText) stamper.Add(out.get(), decoded);
    if (result.CutBlockBytes != 0) break;
  }
  data.Close();
  if (text) text->Commit();
  if (stampText) result.Text = stamper.Stamp();
  return result;
}

DecodeResult DecodeDataFile(const SettingsRecord& settings, const RaceDateSink& onRaceDate) {
  return DecodeDataFile(settings.WorkFolder + std::string(names::kDataFile),
                        settings.WorkFolder + std::string(names::kCombinedText), settings.SubscriberTag.str(),
                        onRaceDate, true);
}

DataFileHeader ReadDataFileHeader(const std::string& path) {
  File file = File::OpenForReading(path);
  unsigned char header[kDataBlockSize];
  const std::size_t got = file.Read(header, kDataBlockSize);
  file.Close();
  DataFileHeader result;
  if (got < kDataBlockSize) return result;
  result.HasHeader = true;
  DecodeResult& found = result.Found;
  found.AnnouncedBlocks = static_cast<std::uint32_t>(header[0] | (header[1] << 8));
  found.DayNumber = static_cast<std::uint16_t>(header[2] | (header[3] << 8));
  found.RaceDate = FormatDayNumber(found.DayNumber);
  // The decode reads text blocks until it has the announced ones or the file ends, a cut last
  // one counted.
  const std::uint64_t text = FileSize(path) - kDataBlockSize;
  const std::uint64_t whole = text / kDataBlockSize;
  const std::uint64_t cut = text % kDataBlockSize;
  if (whole >= found.AnnouncedBlocks) {
    found.FoundBlocks = found.AnnouncedBlocks;
  } else {
    found.FoundBlocks = static_cast<std::uint32_t>(whole + (cut != 0 ? 1 : 0));
    found.CutBlockBytes = static_cast<std::size_t>(cut);
  }
  return result;
}

std::string IncompleteDataWarning(const DecodeResult& result) {
  if (result.Complete()) return {};
  std::string warning = "The data file holds " + std::to_string(result.FoundBlocks) + " of the " +
                        std::to_string(result.AnnouncedBlocks) + " text blocks its header announces";
  if (result.CutBlockBytes != 0)
    warning += ", the last of them cut short (" + std::to_string(result.CutBlockBytes) + " of " +
               std::to_string(kDataBlockSize) + " bytes)";
  return warning + ": the day's reports are incomplete.";
}

std::int64_t TodayDayNumber() {
  using namespace std::chrono;
  const sys_days dayZero = year{1973} / November / 28;
  return (floor<days>(system_clock::now()) - dayZero).count();
}

bool LooksLikeDataFile(const DecodeResult& result, std::int64_t today) {
  const bool racingDay = result.DayNumber >= kFirstRacingDay && result.DayNumber <= today + 366;
  return racingDay || result.Complete();
}

std::string DataFileWarning(const DecodeResult& result, std::int64_t today) {
  if (LooksLikeDataFile(result, today)) return IncompleteDataWarning(result);
  return "The data file does not look like a day's data file: its header announces " +
         std::to_string(result.AnnouncedBlocks) + " text blocks where it holds " + std::to_string(result.FoundBlocks) +
         ", and its date " + result.RaceDate + " is no racing day. What it holds was decoded as it stands.";
}

std::string EncodeDataFile(std::string_view text, std::uint16_t dayNumber) {
  const std::size_t blocks = (text.size() + kDataBlockSize - 1) / kDataBlockSize;
  if (blocks > 0xFFFF) throw std::length_error("the text needs more than 65535 data blocks");
  std::string out((blocks + 1) * kDataBlockSize, static_cast<char>(SwapAndInvert(0x1A)));
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kDataBlockSize), '\0');
  out[0] = static_cast<char>(blocks & 0xFF);
  out[1] = static_cast<char>(blocks >> 8);
  out[2] = static_cast<char>(dayNumber & 0xFF);
  out[3] = static_cast<char>(dayNumber >> 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[kDataBlockSize + i] = static_cast<char>(SwapAndInvert(static_cast<unsigned char>(text[i])));
  }
  return out;
}

}  // namespace rozurazi
