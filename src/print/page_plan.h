// What the two page composers share: reading the print file a page at a time, cutting a
// page into paragraphs (runs of non-blank lines), and splitting the paragraphs into one to
// four groups of as even a size as possible. Internal to src/print.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/file.h"

namespace rozurazi::print_detail {

constexpr int kMaxPageLines = 480;
constexpr std::size_t kMaxLineChars = 80;
// A page of 480 lines has at most 240 paragraphs; one table entry per line is room for all.
constexpr int kMaxParagraphs = kMaxPageLines;
constexpr int kMaxParagraphLines = 127;
constexpr int kMaxGroups = 4;
constexpr int kMaxLineAdvance = 120;

constexpr unsigned char kFormFeed = 0x0C;
constexpr unsigned char kSectionMark = 0x02;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;

// One page of the print file: its lines in reading order, blank ones included.
struct PageBuffer {
  struct Line {
    std::array<char, kMaxLineChars> chars;
    std::uint8_t length;
    bool blank;  // all its characters are blanks or control characters (or it is empty)
    std::string_view view() const { return {chars.data(), length}; }
  };
  // One entry more than a page keeps: lines past the 480th are collected there and dropped.
  std::array<Line, kMaxPageLines + 1> lines;
  int lineCount = 0;
};

// The reader's default test of a byte for a non-blank line: its character is above a blank.
struct PrintsAboveBlank {};

// Reads the print file byte by byte through a large buffer. The file is read as bytes, not
// as text: a carriage return alone ends a line, a line feed alone does not, and 0x1A is an
// ordinary byte.
class PrintFileReader {
 public:
  explicit PrintFileReader(const std::string& path)
      : buffer_(new unsigned char[kChunk]), file_(File::OpenForReading(path)) {}
  PrintFileReader(const PrintFileReader&) = delete;
  PrintFileReader& operator=(const PrintFileReader&) = delete;

  bool AtEnd() { return pos_ == len_ && !Fill(); }

  // Reads one page into `page`. `translate` maps each byte to the character the line keeps;
  // it must keep every byte above 0x0D above it, so that it never makes or hides a line or
  // page end. `prints` says of each byte as read whether it makes its line non-blank (by
  // default: its character is above a blank), so the layout may see the bytes otherwise than
  // the drawing. `breakAtSectionMark` makes 0x02 end a page as a form feed does. A page ends at its
  // break byte or at the end of the file. A line ends at a carriage return or a break; line
  // feeds are dropped; a line keeps its first 80 characters. The line cut by a break is not
  // stored, so the text after the break starts the next page; at the end of the file the
  // bytes read after the last line end make the last line. Lines beyond 480 are dropped.
  template <bool breakAtSectionMark, typename Translate, typename Prints = PrintsAboveBlank>
  void ReadPage(PageBuffer& page, Translate translate, Prints prints = {}) {
    page.lineCount = 0;
    PageBuffer::Line* line = &page.lines[0];
    std::size_t length = 0;
    bool nonBlank = false;
    bool pending = false;  // bytes read since the last line end
    for (;;) {
      if (pos_ == len_ && !Fill()) break;
      const unsigned char* p = buffer_.get() + pos_;
      const unsigned char* const end = buffer_.get() + len_;
      while (p < end) {
        // The run of ordinary characters up to the next control byte that may end something.
        const unsigned char* run = p;
        p = SkipOrdinary(p, end);
        if (p > run) {
          pending = true;
          const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(p - run), kMaxLineChars - length);
          unsigned char high = 0;
          for (std::size_t i = 0; i < take; ++i) {
            const unsigned char b = translate(run[i]);
            line->chars[length + i] = static_cast<char>(b);
            if constexpr (std::is_same_v<Prints, PrintsAboveBlank>) {
              high |= static_cast<unsigned char>(b > 0x20);
            } else {
              high |= static_cast<unsigned char>(prints(run[i]));
            }
          }
          length += take;
          nonBlank |= high != 0;
          if (p == end) break;
        }
        const unsigned char b = *p++;
        if (b == kCarriageReturn) {
          StoreLine(page, line, length, nonBlank);
          length = 0;
          nonBlank = false;
          pending = false;
        } else if (b == kFormFeed || (breakAtSectionMark && b == kSectionMark)) {
          pos_ = static_cast<std::size_t>(p - buffer_.get());
          return;
        } else {
          pending = true;
          if (b != kLineFeed && length < kMaxLineChars) line->chars[length++] = static_cast<char>(b);
        }
      }
      pos_ = len_;
    }
    if (pending) StoreLine(page, line, length, nonBlank);
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;

  // The first byte at or below 0x0D from `p` on (or `end`), eight bytes at a time.
  static const unsigned char* SkipOrdinary(const unsigned char* p, const unsigned char* end) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101u;
      constexpr std::uint64_t kHighs = 0x8080808080808080u;
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // Marks the bytes below 0x0E; the lowest mark is exact.
        const std::uint64_t below = (word - kOnes * (kCarriageReturn + 1)) & ~word & kHighs;
        if (below != 0) return p + std::countr_zero(below) / 8;
        p += 8;
      }
    }
    for (; p != end; ++p)
      if (*p <= kCarriageReturn) break;
    return p;
  }

  static void StoreLine(PageBuffer& page, PageBuffer::Line*& line, std::size_t length, bool nonBlank) {
    if (page.lineCount >= kMaxPageLines) return;
    line->length = static_cast<std::uint8_t>(length);
    line->blank = !nonBlank;
    line = &page.lines[static_cast<std::size_t>(++page.lineCount)];
  }

  bool Fill() {
    if (!file_.IsOpen()) return false;
    pos_ = 0;
    len_ = 0;
    len_ = file_.Read(buffer_.get(), kChunk);
    return len_ > 0;
  }

  std::unique_ptr<unsigned char[]> buffer_;
  File file_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// The paragraphs of one page. Each paragraph is a run of entries, the line numbers (1-based)
// of its lines. The table holds every paragraph a page can have, so each one is balanced
// like any other. A paragraph of more than 127 lines goes on as the next paragraph, joined to
// it (no blank line between them, but a group may end there).
struct ParagraphPlan {
  struct Paragraph {
    std::uint16_t first;  // index of its first entry
    std::uint16_t size;   // number of entries
    bool joined;          // continues the paragraph before it without a blank line
  };
  std::array<std::uint16_t, kMaxPageLines> entries;
  std::array<Paragraph, kMaxParagraphs> paragraphs;
  int count = 0;
};

inline void BuildParagraphs(const PageBuffer& page, ParagraphPlan& plan) {
  plan.count = 0;
  std::size_t used = 0;
  bool afterBlank = true;
  for (int n = 1; n <= page.lineCount; ++n) {
    if (page.lines[static_cast<std::size_t>(n - 1)].blank) {
      afterBlank = true;
      continue;
    }
    // Every paragraph holds at least one of the page's lines, so the table never fills.
    if (afterBlank || plan.paragraphs[static_cast<std::size_t>(plan.count - 1)].size >= kMaxParagraphLines)
      plan.paragraphs[static_cast<std::size_t>(plan.count++)] = {static_cast<std::uint16_t>(used), 0, !afterBlank};
    plan.entries[used++] = static_cast<std::uint16_t>(n);
    ++plan.paragraphs[static_cast<std::size_t>(plan.count - 1)].size;
    afterBlank = false;
  }
}

// The split of a page's paragraphs into groups: group g holds paragraphs
// first[g] .. first[g + 1] - 1 (0-based) and prints lineCount[g] lines.
struct GroupPlan {
  int count = 0;
  std::array<int, kMaxGroups + 1> first{};
  std::array<int, kMaxGroups> lineCount{};
};

// Splits the paragraphs into `groups` runs (1 <= groups <= plan.count) with the largest
// product of the group line counts; on equal products the earliest cut points win (the first
// cut as early as it can be, then the second, then the third). A group's line count is its
// entries plus one blank line between paragraphs that are not joined.
//
// Searched over all paragraphs as the table of best tails: best[k][a] is the largest product
// of paragraphs a.. in k groups, reached first with its first group ending before next[k][a].
// As every line count is positive, a split has the largest product exactly when its first
// group times the best of the rest does, so taking the earliest such first group at every
// step gives the same split as trying every candidate in order.
inline GroupPlan ChooseGroups(const ParagraphPlan& plan, int groups) {
  const auto p = static_cast<std::size_t>(plan.count);
  const auto n = static_cast<std::size_t>(groups);
  // lines[i]: entries of paragraphs 0..i-1; seps[i]: paragraphs 1..i-1 not joined to the one before.
  std::array<int, kMaxParagraphs + 1> lines{};
  std::array<int, kMaxParagraphs + 1> seps{};
  for (std::size_t i = 0; i < p; ++i) {
    const auto& para = plan.paragraphs[i];
    lines[i + 1] = lines[i] + para.size;
    seps[i + 1] = seps[i] + (i > 0 && !para.joined ? 1 : 0);
  }
  // Paragraphs a..b-1 (0-based, a < b).
  auto count = [&](std::size_t a, std::size_t b) { return lines[b] - lines[a] + seps[b] - seps[a + 1]; };

  std::array<std::array<std::int64_t, kMaxParagraphs + 1>, kMaxGroups + 1> best{};
  std::array<std::array<std::size_t, kMaxParagraphs + 1>, kMaxGroups + 1> next{};
  for (std::size_t a = 0; a < p; ++a) best[1][a] = count(a, p);
  for (std::size_t k = 2; k <= n; ++k) {
    // Paragraphs a.. hold k groups only when at least k of them are left.
    for (std::size_t a = 0; a + k <= p; ++a) {
      std::int64_t top = -1;
      std::size_t at = a + 1;
      for (std::size_t b = a + 1; b + k - 1 <= p; ++b) {
        const std::int64_t product = count(a, b) * best[k - 1][b];
        if (product > top) {
          top = product;
          at = b;
        }
      }
      best[k][a] = top;
      next[k][a] = at;
    }
  }

  std::array<std::size_t, kMaxGroups + 1> first{};
  for (std::size_t g = 1; g < n; ++g) first[g] = next[n - g + 1][first[g - 1]];
  first[n] = p;
  GroupPlan chosen;
  chosen.count = groups;
  for (std::size_t g = 0; g <= n; ++g) chosen.first[g] = static_cast<int>(first[g]);
  for (std::size_t g = 0; g < n; ++g) chosen.lineCount[g] = count(first[g], first[g + 1]);
  return chosen;
}

// The composers' numbers (the driver layouts' W' and H' and their 120-unit line cap, the
// schedule's header and first line) are written for a device of 600 units per inch. A page
// is laid out in that world whatever the real device's resolution and each position is
// mapped onto the device only when it is drawn, so a page looks the same on every printer,
// in the preview and in a PDF file.
constexpr std::int64_t kWorldResolution = 600;

struct WorldScale {
  // A device that names no resolution is taken as the world itself.
  explicit WorldScale(int deviceResolution) : resolution(deviceResolution > 0 ? deviceResolution : kWorldResolution) {}
  // Device units to world units, truncated.
  std::int64_t World(int device) const { return device * kWorldResolution / resolution; }
  // World units to device units, truncated.
  int Device(std::int64_t world) const { return static_cast<int>(world * resolution / kWorldResolution); }
  std::int64_t resolution;  // device units per inch
};

// numerator / denominator rounded to the nearest integer, halves to the even neighbour
// (both non-negative, denominator > 0).
inline std::int64_t RoundHalfEven(std::int64_t numerator, std::int64_t denominator) {
  std::int64_t q = numerator / denominator;
  const std::int64_t twice = 2 * (numerator % denominator);
  if (twice > denominator || (twice == denominator && q % 2 != 0)) ++q;
  return q;
}

// Calls line(text) for every printed line of group `g` and separator() for every blank line
// between its paragraphs, in printing order.
template <typename Line, typename Separator>
void ForEachGroupLine(const PageBuffer& page, const ParagraphPlan& plan, const GroupPlan& groups, int g, Line line,
                      Separator separator) {
  const int from = groups.first[static_cast<std::size_t>(g)];
  const int to = groups.first[static_cast<std::size_t>(g) + 1];
  for (int p = from; p < to; ++p) {
    const auto& para = plan.paragraphs[static_cast<std::size_t>(p)];
    if (p > from && !para.joined) separator();
    for (int e = para.first; e < para.first + para.size; ++e)
      line(page.lines[std::size_t{plan.entries[static_cast<std::size_t>(e)]} - 1].view());
  }
}

}  // namespace rozurazi::print_detail
