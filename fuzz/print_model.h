// A plain model of how the page composers read a print file, for the composer harnesses:
// pages end at a form feed (and, for the printer-driver composer, at 0x02); a line ends at a
// carriage return or a page end; line feeds are dropped; a line keeps 80 characters; the line
// cut by a page end is dropped; a page keeps 480 lines. What the composers must print of a
// page is its non-blank lines, in order: nothing of a page may be lost or repeated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rozurazi::fuzz {

struct ModelPage {
  std::vector<std::string> lines;  // the stored lines, blank ones included
};

inline bool IsBlankLine(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) > 0x20) return false;
  return true;
}

// `translate(byte)` gives the character the composer reads for a byte of the file.
template <typename Translate>
std::vector<ModelPage> ModelPages(std::string_view file, bool breakAtSectionMark, Translate translate) {
  std::vector<ModelPage> pages;
  ModelPage page;
  std::string line;
  bool pending = false;
  auto store = [&]() {
    if (page.lines.size() < 480) page.lines.push_back(line);
    line.clear();
    pending = false;
  };
  for (char raw : file) {
    const auto b = static_cast<unsigned char>(raw);
    if (b == 0x0C || (breakAtSectionMark && b == 0x02)) {
      pages.push_back(std::move(page));
      page = {};
      line.clear();
      pending = false;
    } else if (b == 0x0D) {
      store();
    } else {
      pending = true;
      if (b != 0x0A && line.size() < 80) line.push_back(static_cast<char>(translate(b)));
    }
  }
  if (pending) store();
  pages.push_back(std::move(page));
  return pages;
}

// The non-blank lines of the pages that hold at least `minLines` lines.
inline std::vector<std::string> PrintedLines(const std::vector<ModelPage>& pages, std::size_t minLines) {
  std::vector<std::string> printed;
  for (const ModelPage& page : pages) {
    if (page.lines.size() < minLines) continue;
    for (const std::string& line : page.lines)
      if (!IsBlankLine(line)) printed.push_back(line);
  }
  return printed;
}

}  // namespace rozurazi::fuzz
