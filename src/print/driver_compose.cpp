#include "print/driver_compose.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "print/page_plan.h"
#include "print/print_request.h"

namespace rozurazi {

namespace {

using namespace print_detail;

// The layout sees every byte from 0x80 up as the ASCII character nearest in look (lines as
// "-", "|" and "+", blocks as "*", « and » as "<" and ">"), or as a blank: so blank lines,
// paragraphs and page breaks are decided by this table.
constexpr char kFallback[129] =
    "                                              "
    "<>_*#||||++||++++++++|-+||++++|-+++++++++++++*****"
    "                                ";
static_assert(sizeof(kFallback) == 129);

// What is drawn: the box-drawing bytes (0xAE-0xDF) as their fallback, as the pages have
// always shown them; the letters, figures and signs (0x80-0xAD, 0xE0-0xFE: accents, "½",
// "¼", "£", Greek letters, "±", "°") as themselves, which the printer object draws as their
// code page 437 characters in the same fixed-pitch cell; 0xFF, the no-break space, as a blank.
constexpr bool DrawnAsItself(int b) { return (b >= 0x80 && b <= 0xAD) || (b >= 0xE0 && b <= 0xFE); }

constexpr std::array<unsigned char, 256> MakeDrawTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] =
        static_cast<unsigned char>(b < 0x80 || DrawnAsItself(b) ? b : kFallback[b - 0x80]);
  return table;
}
constexpr std::array<unsigned char, 256> kDrawTable = MakeDrawTable();

// Whether a byte makes its line non-blank, as its fallback does.
constexpr std::array<bool, 256> MakePrintsTable() {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = (b < 0x80 ? b : kFallback[b - 0x80]) > 0x20;
  return table;
}
constexpr std::array<bool, 256> kPrintsTable = MakePrintsTable();

struct DriverLayout {
  PageOrientation orientation;
  int fontPoints;
  int linesPerGroup;
  int columns;     // groups side by side on a sheet
  int columnX[2];  // left edges of the columns, layout units
};

bool LayoutFor(char letter, DriverLayout& layout) {
  switch (letter) {
    case 'J':
    case 'I':
      layout = {PageOrientation::Portrait, 9, 90, 1, {765, 0}};
      return true;
    case 'H':
      layout = {PageOrientation::Portrait, 7, 120, 1, {1230, 0}};
      return true;
    case 'G':
      layout = {PageOrientation::Landscape, 7, 90, 2, {180, 4050}};
      return true;
    default:
      return false;
  }
}

// Layout units are a virtual page of 5400 x 7200 (portrait) or 7200 x 5400 (landscape),
// mapped onto a part of the printable area that leaves a margin at the right and bottom.
// The map works in the 600-unit world (page_plan.h) and scales to the device at drawing.
struct DeviceMap {
  std::int64_t width;   // W', world units
  std::int64_t height;  // H', world units
  std::int64_t virtualWidth;
  std::int64_t virtualHeight;
  WorldScale scale;

  // Layout units to world units.
  std::int64_t X(int layoutX) const { return layoutX * width / virtualWidth; }
  std::int64_t Y(int layoutY) const { return layoutY * height / virtualHeight; }
  // World units to device units.
  int Device(std::int64_t world) const { return scale.Device(world); }
};

// W' and H' are 16-bit quantities; a page too large for them is held at the largest one
// instead of wrapping round to a tiny page.
std::int64_t Hold16(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, 0xFFFF); }

DeviceMap MapFor(PageOrientation orientation, int pageWidth, int pageHeight, int resolution) {
  const WorldScale scale(resolution);
  const std::int64_t w = scale.World(pageWidth);
  const std::int64_t h = scale.World(pageHeight);
  if (orientation == PageOrientation::Portrait) return {Hold16(w * 15 / 16), Hold16(h * 20 / 21), 5400, 7200, scale};
  return {Hold16(w * 20 / 21), Hold16(h * 15 / 16), 7200, 5400, scale};
}

// Paper whose longer side exceeds 35/24 of the shorter one (legal does, letter and A4 do not).
bool IsLongPaper(int pageWidth, int pageHeight) {
  const std::int64_t longer = std::max(pageWidth, pageHeight);
  const std::int64_t shorter = std::min(pageWidth, pageHeight);
  return longer * 24 > shorter * 35;
}

constexpr int kGroupTop = 90;

void DrawGroup(Printer& printer, const DeviceMap& map, const PageBuffer& page, const ParagraphPlan& paragraphs,
               const GroupPlan& groups, int g, int columnX) {
  const int x = map.Device(map.X(columnX));
  std::int64_t y = map.Y(kGroupTop);
  const std::int64_t pitch = RoundHalfEven(map.height, groups.lineCount[static_cast<std::size_t>(g)]);
  const std::int64_t advance = std::min<std::int64_t>(pitch, kMaxLineAdvance);
  ForEachGroupLine(
      page, paragraphs, groups, g,
      [&](std::string_view text) {
        printer.TextOut(x, map.Device(y), text);
        y += advance;
      },
      [&]() { y += advance; });
}

}  // namespace

void DriverCompose(Printer& printer, const std::string& printFilePath, char layoutLetter, bool& legalFlag,
                   PrintProgress* progress) {
  DriverLayout layout;
  if (!LayoutFor(layoutLetter, layout)) return;

  PrintFileReader reader(printFilePath);
  auto page = std::make_unique<PageBuffer>();
  auto paragraphs = std::make_unique<ParagraphPlan>();

  printer.SetOrientation(layout.orientation);
  const int pageWidth = printer.PageWidth();
  const int pageHeight = printer.PageHeight();
  const DeviceMap map = MapFor(layout.orientation, pageWidth, pageHeight, printer.Resolution());
  const bool longPaper = IsLongPaper(pageWidth, pageHeight);

  printer.BeginDoc();
  try {
    printer.SetFont("Courier New", layout.fontPoints, true);
    bool sheetUsed = false;
    int sheetsDone = 0;
    // The sheet drawn so far is complete; a cancel drops the whole document.
    auto sheetDone = [&]() {
      ++sheetsDone;
      if (progress != nullptr && !progress->SheetDone(sheetsDone)) throw PrintCancelled();
    };
    while (!reader.AtEnd()) {
      reader.ReadPage<true>(
          *page, [](unsigned char b) { return kDrawTable[b]; }, [](unsigned char b) { return kPrintsTable[b]; });
      if (page->lineCount < 2) continue;
      BuildParagraphs(*page, *paragraphs);
      // A page of blank lines only has nothing to print and takes no sheet.
      if (paragraphs->count == 0) continue;
      // A page needs one group per L lines, blank ones counted; a group holds at least one
      // paragraph, so a page of fewer paragraphs gets fewer groups and its lines are squeezed.
      int groupCount = std::min((page->lineCount - 1) / layout.linesPerGroup + 1, kMaxGroups);
      groupCount = std::min(groupCount, paragraphs->count);
      const GroupPlan groups = ChooseGroups(*paragraphs, groupCount);

      // A sheet is started only for a page that prints, so no blank sheet is fed between
      // pages or after the last one.
      if (sheetUsed) {
        sheetDone();
        printer.NewPage();
      }
      sheetUsed = true;
      legalFlag = longPaper;
      // Portrait: one group per sheet. Landscape: two groups side by side, both columns
      // 360 units further right on long paper.
      const int shift = layout.columns == 2 && longPaper ? 360 : 0;
      for (int g = 0; g < groups.count; ++g) {
        const int column = g % layout.columns;
        if (g > 0 && column == 0) {
          sheetDone();
          printer.NewPage();
        }
        DrawGroup(printer, map, *page, *paragraphs, groups, g, layout.columnX[column] + shift);
      }
    }
    if (sheetUsed) sheetDone();
    printer.EndDoc();
  } catch (...) {
    // The document is dropped rather than printed half; the print file closes with the reader.
    printer.Abort();
    throw;
  }
}

}  // namespace rozurazi
