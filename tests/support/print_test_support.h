// Helpers shared by the page composers' tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace rozurazi {

// `count` lines named by their line number on the page, "T001", "T002", ... (another tag
// for another letter), where every `paragraph + 1`-th line is blank (0: no blank line), each
// ended by CR LF.
inline std::string NumberedLines(int count, int paragraph, char tag = 'T') {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    if (paragraph > 0 && n % (paragraph + 1) == 0) {
      out += "\r\n";
      continue;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%03d\r\n", tag, n);
    out += buf;
  }
  return out;
}

// A paragraph of `size` lines "A01", "A02", ... for tag 'A'.
inline std::string Paragraph(char tag, int size) {
  std::string out;
  for (int i = 1; i <= size; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d\r\n", tag, i);
    out += buf;
  }
  return out;
}

inline std::string BlankLines(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "\r\n";
  return out;
}

// One page of `pageLines` lines: paragraphs "A01".. of the given sizes, one blank line after
// each, then blank lines up to the page's length, then a form feed.
inline std::string ParagraphPage(const std::vector<int>& sizes, int pageLines) {
  std::string text;
  int lines = 0;
  char tag = 'A';
  for (int size : sizes) {
    text += Paragraph(tag++, size) + "\r\n";
    lines += size + 1;
  }
  return text + BlankLines(pageLines - lines) + "\x0c";
}

// The non-empty lines of a print file: a line ends at CR or a form feed, line feeds are
// dropped.
inline std::vector<std::string> NonBlankLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::string line;
  for (char c : bytes) {
    if (c == '\r' || c == '\x0c') {
      if (!line.empty()) out.push_back(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace rozurazi
