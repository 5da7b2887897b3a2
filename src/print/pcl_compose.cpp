#include "print/pcl_compose.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "data/text_io.h"
#include "print/page_plan.h"

namespace rozurazi {

namespace {

using namespace print_detail;

// Every layout prints the fixed-pitch line printer face in the PC-8 symbol set, which holds
// the reports' box-drawing characters, so the text goes out as it is stored.
constexpr unsigned char kEscape = 0x1B;
constexpr std::string_view kReset =
    "\x1b"
    "E";
constexpr std::string_view kPortrait = "\x1b&l0O";
constexpr std::string_view kLandscape = "\x1b&l1O";
constexpr std::string_view kDuplex = "\x1b&l1S";
constexpr std::string_view kLegalPaper = "\x1b&l3A";
constexpr std::string_view kSmallFont = "\x1b(s0p16.67h8.50v0s2b0T";
constexpr std::string_view kLargeFont = "\x1b(s0p12.00h10.00v0s2b0T";
constexpr std::string_view kSymbolSetPc8 = "\x1b(10U";
constexpr std::string_view kSheetEnd = "\x0c";

struct PclLayout {
  bool landscape;
  std::string_view font;
  int lineX[2];       // line starts of the columns, decipoints
  int legalLineX[2];  // the same on legal paper
  int linesLetter;    // lines per sheet (landscape: per column)
  int linesLegal;
  int textHeight;  // decipoints the lines of a group are spread over
};

bool LayoutFor(char letter, PclLayout& layout) {
  switch (letter) {
    case 'H':
      layout = {false, kSmallFont, {1080, 0}, {1080, 0}, 120, 156, 7200};
      return true;
    case 'J':
      layout = {false, kLargeFont, {540, 0}, {540, 0}, 90, 117, 7200};
      return true;
    case 'I':
      // The large font of J with more lines to a sheet.
      layout = {false, kLargeFont, {540, 0}, {540, 0}, 105, 135, 7200};
      return true;
    case 'G':
      layout = {true, kSmallFont, {180, 4050}, {720, 5670}, 90, 90, 5400};
      return true;
    default:
      return false;
  }
}

class PageWriter {
 public:
  PageWriter(LineWriter& out, const PclLayout& layout, bool legal) : out_(out), layout_(layout), legal_(legal) {}

  void Put(std::string_view bytes) { out_.Write(bytes); }

  // Prints group `g` at the top of column `column`: every line placed by an absolute cursor
  // move, with no line ends in the stream.
  void PrintGroup(const PageBuffer& page, const ParagraphPlan& paragraphs, const GroupPlan& groups, int g, int column) {
    const int x = legal_ ? layout_.legalLineX[column] : layout_.lineX[column];
    int y = 90;
    auto advance = RoundHalfEven(layout_.textHeight, groups.lineCount[static_cast<std::size_t>(g)]);
    // On legal paper in portrait the lines spread 1.3 times as far, over the longer sheet.
    if (legal_ && !layout_.landscape) advance = RoundHalfEven(advance * 13, 10);
    const int step = static_cast<int>(std::min<std::int64_t>(advance, kMaxLineAdvance));
    ForEachGroupLine(
        page, paragraphs, groups, g,
        [&](std::string_view text) {
          Line(y, x, text);
          y += step;
        },
        [&]() {
          Line(y, x, {});
          y += step;
        });
  }

 private:
  // ESC & a 0 y v 0 x H, an absolute move to row y and column x in decipoints, then the text.
  void Line(int y, int x, std::string_view text) {
    char buf[32 + kMaxLineChars] = {'\x1b', '&', 'a', '0'};
    char* p = PutNumber(buf + 4, y);
    *p++ = 'v';
    *p++ = '0';
    p = PutNumber(p, x);
    *p++ = 'H';
    p = std::copy(text.begin(), text.end(), p);
    Put(std::string_view(buf, static_cast<std::size_t>(p - buf)));
  }

  // Decimal digits of a non-negative number, without leading zeros.
  static char* PutNumber(char* p, int value) {
    char digits[12];
    int n = 0;
    auto u = static_cast<unsigned>(value);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n > 0) *p++ = digits[--n];
    return p;
  }

  LineWriter& out_;
  const PclLayout& layout_;
  bool legal_;
};

}  // namespace

void PclCompose(const std::string& printFilePath, const std::string& pclFilePath, char layoutLetter, bool legal,
                bool duplex) {
  PclLayout layout;
  if (!LayoutFor(layoutLetter, layout)) return;
  const int linesPerSheet = legal ? layout.linesLegal : layout.linesLetter;

  PrintFileReader reader(printFilePath);
  LineWriter out(pclFilePath);
  auto page = std::make_unique<PageBuffer>();
  auto paragraphs = std::make_unique<ParagraphPlan>();
  PageWriter writer(out, layout, legal);

  while (!reader.AtEnd()) {
    // The text reaches the printer as text: an escape byte in a report would start a printer
    // command (a data file could reset, reconfigure or address the printer's job language), so
    // it prints as a blank. Every other byte goes out as it is stored.
    reader.ReadPage<false>(*page, [](unsigned char b) { return b == kEscape ? static_cast<unsigned char>(' ') : b; });
    if (page->lineCount == 0) continue;
    BuildParagraphs(*page, *paragraphs);
    // Blank lines only: nothing to print, not even the page's set-up.
    if (paragraphs->count == 0) continue;
    // One group per sheet's worth of lines, blank ones counted, but no more groups than
    // paragraphs: a group holds whole paragraphs, and a long one is squeezed instead.
    int groupCount = std::min((page->lineCount - 1) / linesPerSheet + 1, kMaxGroups);
    groupCount = std::min(groupCount, paragraphs->count);
    const GroupPlan groups = ChooseGroups(*paragraphs, groupCount);

    // Every page carries its complete set-up between two resets.
    writer.Put(kReset);
    writer.Put(layout.landscape ? kLandscape : kPortrait);
    if (duplex && !layout.landscape) writer.Put(kDuplex);
    if (legal) writer.Put(kLegalPaper);
    writer.Put(layout.font);
    writer.Put(kSymbolSetPc8);
    if (layout.landscape) {
      for (int g = 0; g < groups.count; ++g) {
        writer.PrintGroup(*page, *paragraphs, groups, g, g % 2);
        if (g % 2 == 1 || g == groups.count - 1) writer.Put(kSheetEnd);
      }
    } else {
      for (int g = 0; g < groups.count; ++g) {
        writer.PrintGroup(*page, *paragraphs, groups, g, 0);
        writer.Put(kSheetEnd);
      }
    }
    writer.Put(kReset);
  }
  out.Close();
}

}  // namespace rozurazi
