// Helpers shared by the page composers' tests.
#pragma once

#include <string>
#include <vector>

namespace rozurazi {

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
