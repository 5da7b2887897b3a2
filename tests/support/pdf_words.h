// A PDF's words as `pdftotext -tsv` reads them back: page, position and text, for the tests
// that check printed layouts.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rozurazi {

struct PdfWord {
  int page;
  double left;  // points from the paper's left edge
  double top;   // points from the paper's top edge, at the top of the word
  std::string text;
};

// The words of the PDF at `pdf`.
inline std::vector<PdfWord> ReadPdfWords(const std::string& pdf) {
  std::string quoted = "'";
  for (char c : pdf) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::istringstream tsv(RunCommand("pdftotext -tsv " + quoted + " - 2>/dev/null"));
  std::vector<PdfWord> words;
  std::string line;
  std::getline(tsv, line);
  while (std::getline(tsv, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    if (f.size() < 12 || f[0] != "5") continue;
    words.push_back({std::stoi(f[1]), std::stod(f[6]), std::stod(f[7]), f[11]});
  }
  return words;
}

}  // namespace rozurazi
