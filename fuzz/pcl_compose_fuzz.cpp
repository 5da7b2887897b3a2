// The PCL page composer on arbitrary print files. The first input byte picks the layout
// letter (an unknown one included) and the legal and duplex flags; the rest is the print
// file, with every ESC byte made 0x1C so that the stream can be read back command by command.
//
// Checks, reading the stream back: every page of the print file that holds a non-blank line
// is one run of reset, orientation, duplex (portrait only, when asked), legal paper (when
// asked), the layout's font and the PC-8 symbol set, then cursor moves each followed by one
// line or by nothing, form feeds, and a closing reset; nothing else is in the stream. The
// non-blank lines of the pages come out each once and in order, unchanged (at most 80
// characters); every cursor move is in one of the layout's columns and on the sheet; no sheet
// is empty. An empty print file gives an empty stream; an unknown letter writes no file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/error.h"
#include "fuzz_support.h"
#include "print/pcl_compose.h"
#include "print_model.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::fuzz;

constexpr char kEsc = '\x1b';

struct Stream {
  std::string_view bytes;
  std::size_t pos = 0;
  bool AtEnd() const { return pos >= bytes.size(); }
  bool Take(std::string_view s) {
    if (bytes.substr(pos, s.size()) != s) return false;
    pos += s.size();
    return true;
  }
  // Decimal digits without leading zeros; -1 when none.
  long Number() {
    const std::size_t start = pos;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') ++pos;
    const std::string_view digits = bytes.substr(start, pos - start);
    if (digits.empty() || digits.size() > 6 || (digits.size() > 1 && digits[0] == '0')) return -1;
    return std::stol(std::string(digits));
  }
  std::string Where() const { return "at byte " + std::to_string(pos) + " of " + std::to_string(bytes.size()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = HarnessFolder("pcl");
  const std::string printPath = folder + "Rozurazi.PRN";
  const std::string pclPath = folder + "Rozurazi.PCL";

  InputCursor in(data, size);
  const std::uint8_t choice = in.Byte();
  static constexpr char kLetters[8] = {'G', 'H', 'I', 'J', 'F', 'G', 'H', 'J'};
  const char letter = kLetters[choice & 7];
  const bool legal = (choice & 0x08) != 0;
  const bool duplex = (choice & 0x10) != 0;
  std::string file(in.Rest());
  for (char& c : file)
    if (c == kEsc) c = '\x1c';
  WriteAll(printPath, file);
  std::remove(pclPath.c_str());

  try {
    PclCompose(printPath, pclPath, letter, legal, duplex);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("the composer failed: ") + e.what());
  }
  if (letter == 'F') {
    FUZZ_CHECK(TreeOf(folder) == std::set<std::string>{"Rozurazi.PRN"},
               "an unknown layout wrote " + Join(TreeOf(folder)));
    return 0;
  }
  FUZZ_CHECK(TreeOf(folder) == (std::set<std::string>{"Rozurazi.PCL", "Rozurazi.PRN"}),
             "files: " + Join(TreeOf(folder)));

  const bool landscape = letter == 'G';
  const std::string_view font =
      letter == 'G' || letter == 'H' ? "\x1b(s0p16.67h8.50v0s2b0T" : "\x1b(s0p12.00h10.00v0s2b0T";
  std::set<long> columnX;
  if (landscape) {
    columnX = legal ? std::set<long>{720, 5670} : std::set<long>{180, 4050};
  } else {
    columnX = {letter == 'H' ? 1080L : 540L};
  }
  // The sheet's length down the page, decipoints: letter 11 in, legal 14 in; landscape 8.5 in.
  const long sheetLength = landscape ? 6120 : legal ? 10080 : 7920;

  const std::string pcl = ReadAll(pclPath);
  Stream s{pcl};
  std::vector<std::string> printed;
  std::size_t pages = 0;
  while (!s.AtEnd()) {
    ++pages;
    FUZZ_CHECK(s.Take("\x1b"
                      "E"),
               "no reset opens the page " + s.Where());
    FUZZ_CHECK(s.Take(landscape ? "\x1b&l1O" : "\x1b&l0O"), "orientation " + s.Where());
    if (duplex && !landscape) FUZZ_CHECK(s.Take("\x1b&l1S"), "duplex " + s.Where());
    if (legal) FUZZ_CHECK(s.Take("\x1b&l3A"), "legal paper " + s.Where());
    FUZZ_CHECK(s.Take(font), "font " + s.Where());
    FUZZ_CHECK(s.Take("\x1b(10U"), "symbol set " + s.Where());
    std::size_t sheetsOfPage = 0;
    bool sheetHasText = false;
    bool lineOnSheet = false;
    for (;;) {
      if (s.Take("\x1b"
                 "E"))
        break;
      if (s.Take("\x0c")) {
        FUZZ_CHECK(sheetHasText, "an empty sheet " + s.Where());
        ++sheetsOfPage;
        sheetHasText = false;
        lineOnSheet = false;
        continue;
      }
      FUZZ_CHECK(s.Take("\x1b&a0"), "not a cursor move " + s.Where());
      const long y = s.Number();
      FUZZ_CHECK(y >= 90 && y < sheetLength, "row " + std::to_string(y) + " " + s.Where());
      FUZZ_CHECK(s.Take("v0"), "cursor move " + s.Where());
      const long x = s.Number();
      FUZZ_CHECK(columnX.count(x) == 1, "column " + std::to_string(x) + " " + s.Where());
      FUZZ_CHECK(s.Take("H"), "cursor move " + s.Where());
      const std::size_t end = std::min(pcl.find(kEsc, s.pos), pcl.find('\x0c', s.pos));
      FUZZ_CHECK(end != std::string::npos, "the stream ends inside a page " + s.Where());
      const std::string line = pcl.substr(s.pos, end - s.pos);
      s.pos = end;
      FUZZ_CHECK(line.size() <= 80, Show(line));
      if (!line.empty()) {
        FUZZ_CHECK(!IsBlankLine(line), "a blank line was printed: " + Show(line));
        printed.push_back(line);
        sheetHasText = true;
      } else {
        FUZZ_CHECK(lineOnSheet, "a separator before any line " + s.Where());
      }
      lineOnSheet = true;
    }
    FUZZ_CHECK(sheetsOfPage >= 1 && !sheetHasText && !lineOnSheet, "the page's last sheet is not fed " + s.Where());
    FUZZ_CHECK(sheetsOfPage <= (landscape ? 2u : 4u), std::to_string(sheetsOfPage) + " sheets for one page");
  }

  const auto modelPages = ModelPages(file, false, [](unsigned char b) { return b; });
  const std::vector<std::string> expected = PrintedLines(modelPages, 1);
  std::size_t pagesWithText = 0;
  for (const ModelPage& page : modelPages) {
    for (const std::string& line : page.lines) {
      if (!IsBlankLine(line)) {
        ++pagesWithText;
        break;
      }
    }
  }
  FUZZ_CHECK(pages == pagesWithText,
             std::to_string(pages) + " pages composed, " + std::to_string(pagesWithText) + " pages with text");
  if (printed != expected) {
    std::size_t at = 0;
    while (at < printed.size() && at < expected.size() && printed[at] == expected[at]) ++at;
    FUZZ_CHECK(false, "printed " + std::to_string(printed.size()) + " lines, expected " +
                          std::to_string(expected.size()) + "; first difference at line " + std::to_string(at) +
                          (at < printed.size() ? ": printed " + Show(printed[at]) : std::string()) +
                          (at < expected.size() ? ", expected " + Show(expected[at]) : std::string()));
  }
  return 0;
}
