#include "data/report_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "data/file.h"
#include "data/text_io.h"

namespace rozurazi {

namespace {

// Code page 437 bytes folded to one case: the ASCII letters and the accented letters the
// code page holds in both cases fold to their small form.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> fold{};
  for (std::size_t i = 0; i < fold.size(); ++i) fold[i] = static_cast<unsigned char>(i);
  for (std::size_t c = 'A'; c <= 'Z'; ++c) fold[c] = static_cast<unsigned char>(c - 'A' + 'a');
  // capital -> small: C cedilla, U/E acute, A/O/U diaeresis, A ring, AE, N tilde.
  constexpr std::array<std::array<unsigned char, 2>, 8> pairs = {{
      {0x80, 0x87},
      {0x9A, 0x81},
      {0x90, 0x82},
      {0x8E, 0x84},
      {0x8F, 0x86},
      {0x92, 0x91},
      {0x99, 0x94},
      {0xA5, 0xA4},
  }};
  for (const auto& pair : pairs) fold[pair[0]] = pair[1];
  return fold;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

unsigned char Folded(char c, MatchCase matchCase) {
  const auto b = static_cast<unsigned char>(c);
  return matchCase == MatchCase::Ignore ? kFold[b] : b;
}

// Calls `onLine(index, line)` for every line of `text`, split as the viewer splits it.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
  std::size_t line = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    onLine(line++, text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
}

// The columns at which `needle` starts in `line`, not overlapping.
template <typename OnHit>
void ForEachHitInLine(std::string_view line, std::string_view needle, MatchCase matchCase, OnHit onHit) {
  if (needle.empty() || needle.size() > line.size()) return;
  const auto same = [matchCase](char a, char b) { return Folded(a, matchCase) == Folded(b, matchCase); };
  auto from = line.begin();
  for (;;) {
    auto at = std::search(from, line.end(), needle.begin(), needle.end(), same);
    if (at == line.end()) return;
    if (!onHit(static_cast<std::size_t>(at - line.begin()))) return;
    from = at + static_cast<std::ptrdiff_t>(needle.size());
  }
}

}  // namespace

std::vector<TextHit> FindInText(std::string_view text, std::string_view needle, MatchCase matchCase) {
  std::vector<TextHit> hits;
  if (needle.empty()) return hits;
  ForEachLine(text, [&](std::size_t index, std::string_view line) {
    ForEachHitInLine(line, needle, matchCase, [&](std::size_t column) {
      hits.push_back({index, column, needle.size()});
      return true;
    });
  });
  return hits;
}

int NextHit(const std::vector<TextHit>& hits, std::size_t line, std::size_t column, bool forward, bool* wrapped) {
  if (wrapped != nullptr) *wrapped = false;
  if (hits.empty()) return -1;
  const auto before = [&](const TextHit& hit) { return hit.Line < line || (hit.Line == line && hit.Column < column); };
  const auto count = static_cast<int>(hits.size());
  if (forward) {
    // The first hit starting after the cursor.
    for (int i = 0; i < count; ++i) {
      const TextHit& hit = hits[static_cast<std::size_t>(i)];
      if (!before(hit) && !(hit.Line == line && hit.Column == column)) return i;
    }
    if (wrapped != nullptr) *wrapped = true;
    return 0;
  }
  for (int i = count - 1; i >= 0; --i) {
    if (before(hits[static_cast<std::size_t>(i)])) return i;
  }
  if (wrapped != nullptr) *wrapped = true;
  return count - 1;
}

namespace {

// Searches the file at `path` for `needle` line by line, lines split as the viewer splits
// them, and calls onHit(line, column, text) for the first occurrence in each line that
// holds it, `text` being the line's first kHitTextMax bytes. It holds one block of the file
// and the end of the line read so far, never the file or a whole line, so a report of any
// size costs the same memory.
template <typename OnHit>
void SearchFile(const std::string& path, std::string_view needle, MatchCase matchCase, OnHit onHit) {
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string folded(needle);
  for (char& c : folded) c = static_cast<char>(Folded(c, matchCase));
  File file = File::OpenForReading(path);
  const std::unique_ptr<char[]> block(new char[kBlock]);
  std::size_t line = 0;
  std::uint64_t length = 0;  // of the line so far
  std::uint64_t column = 0;
  bool found = false;
  std::string kept;    // the line's first bytes
  std::string window;  // the end of the line not yet searched through, folded
  const auto addToLine = [&](const char* bytes, std::size_t size) {
    if (size == 0) return;
    if (kept.size() < kHitTextMax) kept.append(bytes, std::min(size, kHitTextMax - kept.size()));
    if (!found) {
      const std::size_t carried = window.size();
      window.resize(carried + size);
      for (std::size_t i = 0; i < size; ++i) window[carried + i] = static_cast<char>(Folded(bytes[i], matchCase));
      const std::size_t at = window.find(folded);
      if (at != std::string::npos) {
        found = true;
        column = length - carried + at;
        window.clear();
      } else if (window.size() >= folded.size()) {
        // What could still start an occurrence that the next bytes finish.
        window.erase(0, window.size() - (folded.size() - 1));
      }
    }
    length += size;
  };
  const auto endLine = [&] {
    if (found) onHit(line, static_cast<std::size_t>(column), kept);
    ++line;
    length = 0;
    found = false;
    kept.clear();
    window.clear();
  };
  bool afterCr = false;  // the last block ended in CR: an LF next belongs to it
  for (;;) {
    const std::size_t got = file.Read(block.get(), kBlock);
    const char* const end = block.get() + got;
    const char* at = block.get();
    if (afterCr && at < end && *at == '\n') ++at;
    afterCr = false;
    while (at < end) {
      const auto lf = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* stop = lf != nullptr ? lf : end;
      const auto cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(stop - at)));
      if (cr != nullptr) stop = cr;
      addToLine(at, static_cast<std::size_t>(stop - at));
      if (stop == end) break;
      endLine();
      at = stop + 1;
      if (*stop == '\r') {
        if (at < end && *at == '\n') {
          ++at;
        } else if (at == end) {
          afterCr = true;
        }
      }
    }
    if (got < kBlock) break;
  }
  if (length > 0) endLine();
  file.Close();
}

}  // namespace

ReportSearch SearchReports(const ReportStore& keys, const std::vector<CatalogueRow>& rows, std::string_view needle,
                           MatchCase matchCase, std::size_t maxHits) {
  ReportSearch result;
  if (needle.empty()) return result;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].Text.empty()) continue;
    const std::string path = RowReportPath(keys, rows[row]);
    if (path.empty() || !FileExists(path)) continue;  // a report deleted since the split
    bool holds = false;
    SearchFile(path, needle, matchCase, [&](std::size_t line, std::size_t column, const std::string& text) {
      holds = true;
      if (result.Hits.size() < maxHits) {
        result.Hits.push_back({row, line, column, text});
      } else {
        result.Cut = true;
      }
    });
    if (holds) ++result.Reports;
  }
  return result;
}

std::string ReportTitleLine(const std::string& path) {
  if (!FileExists(path)) return {};
  LineReader reader(path, TextEnd::Ordinary);
  std::string line;
  reader.ReadLine(line, 200);
  // The key after the "@" is shown beside the title already.
  std::size_t from = 0;
  if (const std::size_t at = line.find('@'); at != std::string::npos) {
    from = at + 1;
    while (from < line.size() && static_cast<unsigned char>(line[from]) > 0x20) ++from;
  }
  std::string title;
  for (std::size_t i = from; i < line.size(); ++i) {
    if (static_cast<unsigned char>(line[i]) >= 0x20) title += line[i];
  }
  const std::size_t first = title.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

}  // namespace rozurazi
