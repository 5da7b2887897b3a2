// The blocks of a report's text as the service draws them in code page 437, for the tests
// that build reports by hand: an E report's horse blocks with their performance lines, and
// an odds block.
#pragma once

#include <string>

namespace rozurazi::blocks {

// The rule that opens a horse block, and the one that closes it.
inline const std::string kHorseStart = "\xDA" + std::string(8, '\xC4') + "\xC2" + std::string(7, '\xC4');
inline const std::string kHorseEnd = "\xC0" + std::string(8, '\xC4') + "\xC1" + std::string(12, '\xC4') + "\xD9";

// A past-performance line of `width` characters: "perf N" at column 3, the vertical bars at
// columns 42 and 64 (when the line reaches them).
inline std::string Performance(int n, std::size_t width = 78) {
  std::string line(width, ' ');
  const std::string label = "perf " + std::to_string(n);
  line.replace(2, label.size(), label);
  if (width > 41) line[41] = '\xB3';
  if (width > 63) line[63] = '\xB3';
  return line;
}

// An odds block's lines, 80 characters each: the header, a horse's line (the mark in column
// 2, the name from column 7, the two odds in columns 70-73 and 75-78), the closing rule.
inline std::string OddsHeader() {
  std::string line(80, '\xC4');
  line[0] = '\xDA';
  line.replace(2, 9, " # Horse ");
  line[71] = '\xC2';
  line[76] = '\xC2';
  line[79] = '\xBF';
  return line;
}

inline std::string OddsLine(const std::string& name, const std::string& a, const std::string& b, char mark = ' ') {
  std::string line(80, ' ');
  line[0] = '\xB3';
  line[1] = mark;
  line.replace(6, name.size(), name);
  line.replace(69, 4, a);
  line[73] = '\xB3';
  line.replace(74, 4, b);
  line[79] = '\xB3';
  return line;
}

inline std::string OddsClosing() {
  std::string line(80, '\xC4');
  line[0] = '\xC0';
  line[71] = '\xC1';
  line[76] = '\xC1';
  line[79] = '\xD9';
  return line;
}

}  // namespace rozurazi::blocks
