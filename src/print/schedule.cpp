#include "print/schedule.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "data/text_io.h"
#include "data/work_folder.h"
#include "print/page_plan.h"

namespace rozurazi {

namespace {

using print_detail::kWorldResolution;
using print_detail::WorldScale;

constexpr unsigned kLinesLow = 32;
constexpr unsigned kLinesHigh = 64;
constexpr std::size_t kTrackColumn = 19;    // characters 20-22 of a schedule line
constexpr std::size_t kKeyTrackColumn = 3;  // characters 4-6 of a report key
constexpr std::size_t kTrackLength = 3;
constexpr std::size_t kPrintedFrom = 8;  // characters 9-40 are printed, after eight blanks
constexpr std::size_t kPrintedLength = 32;
constexpr std::size_t kReadLength = 255;

// Positions in the 600-unit world (page_plan.h), from the printable area's top left corner.
constexpr const char* kFont = "Courier New";
constexpr int kHeaderPoints = 18;
constexpr int kLinePoints = 12;
constexpr int kHeaderX = 525;
constexpr int kHeaderY = 75;
constexpr int kLinesTop = 325;
constexpr unsigned kLinesPerGroup = 4;

unsigned RoundUp4(unsigned n) { return (n + 3) / 4 * 4; }

// Clamps before rounding down; both limits are multiples of 4, so the result stays within them: 50
// gives 48, 20 gives 32.
unsigned Bounded(unsigned lines) { return std::clamp(lines, kLinesLow, kLinesHigh) / 4 * 4; }

}  // namespace

// With optimum 40 and maximum 50, best is 40 and most is 48: 45 lines give one page of 48, 70
// lines give two pages of 40 (half is 36, raised to best), and 97 lines give pages of 40.
SchedulePlan ScheduleLinesPerPage(unsigned optimum, unsigned maximum, unsigned n) {
  const unsigned most = Bounded(maximum);
  const unsigned best = std::min(Bounded(optimum), most);
  auto plan = [](unsigned lines, SchedulePageKind kind) {
    return SchedulePlan{static_cast<std::uint16_t>(lines), kind};
  };
  if (n <= best) return plan(best, SchedulePageKind::Single);
  if (n <= most) return plan(RoundUp4(n), SchedulePageKind::Single);
  // Two pages of nearly equal halves always hold the schedule here.
  if (n <= 2 * most) return plan(std::clamp(RoundUp4(RoundUp4(n) / 2), best, most), SchedulePageKind::Two);
  return plan(best, SchedulePageKind::Many);
}

std::vector<std::string> FilterScheduleLines(const std::vector<std::string>& lines,
                                             const std::vector<CatalogueRow>& rows) {
  // The views point into the text of rows, which must stay unchanged while the set is in use.
  // Several checked rows of one track fold into one entry.
  std::set<std::string_view> tracks;
  for (const CatalogueRow& row : rows) {
    if (row.Checked && row.Text.size() >= kKeyTrackColumn + kTrackLength)
      tracks.insert(std::string_view(row.Text).substr(kKeyTrackColumn, kTrackLength));
  }
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.size() >= kTrackColumn + kTrackLength &&
        tracks.count(std::string_view(line).substr(kTrackColumn, kTrackLength)) != 0)
      kept.push_back(line);
  }
  return kept;
}

void WriteScheduleFile(const std::string& path, const std::vector<std::string>& lines) {
  LineWriter out(path);
  for (const std::string& line : lines) out.WriteLine(line);
  out.Close();
}

void PrintSchedule(Printer& printer, const std::string& schedulePath, const std::string& header,
                   const SchedulePlan& plan, bool twoUp) {
  // The schedule is a few hundred short lines: read whole first, so that a file that fails
  // half way leaves no begun document behind.
  std::vector<std::string> lines;
  {
    LineReader in(schedulePath);
    std::string line;
    while (in.ReadLine(line, kReadLength)) lines.push_back(line);
  }
  if (lines.empty()) return;
  const unsigned perPage = std::max<unsigned>(plan.linesPerPage, 1);
  const bool sideBySide = plan.kind == SchedulePageKind::Two && twoUp;

  // The schedule is designed for a portrait sheet, whatever a report print left set.
  printer.SetOrientation(PageOrientation::Portrait);
  printer.BeginDoc();
  try {
    // Laid out in the 600-unit world and mapped onto the device at drawing, so the header,
    // the first line and the columns sit at the same places on every device.
    const WorldScale scale(printer.Resolution());
    // The page's size in world units, unrounded: a device whose page is not a whole number of
    // world units gets the lines of the same page at 600 units per inch.
    const double perWorld = static_cast<double>(kWorldResolution) / static_cast<double>(scale.resolution);
    const double width = printer.PageWidth() * perWorld;
    const double height = printer.PageHeight() * perWorld;
    // The lines and a gap after every fourth fill 93.75 % of the page height.
    const auto step = static_cast<std::int64_t>(height * 0.9375 / (perPage * 1.0625));
    const std::int64_t gap = step / 4;
    std::int64_t offset = 0;
    std::int64_t y = 0;
    unsigned counter = 0;
    bool rightHalfUsed = false;
    for (const std::string& line : lines) {
      if (counter == perPage) {
        counter = 0;
        if (sideBySide && !rightHalfUsed) {
          // The second half of a two-page schedule goes on the right half of the sheet.
          offset = static_cast<std::int64_t>(width / 2);
          rightHalfUsed = true;
        } else {
          printer.NewPage();
          offset = 0;
        }
      }
      if (counter == 0) {
        printer.SetFont(kFont, kHeaderPoints, true);
        printer.TextOut(scale.Device(offset + kHeaderX), scale.Device(kHeaderY), header);
        printer.SetFont(kFont, kLinePoints, true);
        y = kLinesTop + gap / 2;
      }
      ++counter;
      std::string text(kPrintedFrom, ' ');
      if (line.size() > kPrintedFrom) text.append(line, kPrintedFrom, kPrintedLength);
      printer.TextOut(scale.Device(offset), scale.Device(y), text);
      y += step;
      if (counter % kLinesPerGroup == 0) y += gap;
    }
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    throw;
  }
}

SchedulePrint PrepareDezoSchedule(const std::string& workFolder, const ScheduleLines& schedule,
                                  const std::vector<CatalogueRow>& rows, const SettingsRecord& settings) {
  SchedulePrint result;
  result.path = workFolder + std::string(names::kSchedulePrint);
  result.lines = FilterScheduleLines(schedule.Lines, rows);
  WriteScheduleFile(result.path, result.lines);
  // Comes after the write, so an empty selection still replaces the earlier file; plan stays
  // zeroed.
  if (result.lines.empty()) return result;
  result.plan = ScheduleLinesPerPage(settings.ScheduleOptimumLines, settings.ScheduleMaximumLines,
                                     static_cast<unsigned>(result.lines.size()));
  return result;
}

void PrintPreparedSchedule(const SchedulePrint& prepared, const std::string& header, bool twoUp, Printer& printer) {
  // The lines only decide whether to print; the text comes from the file, with the plan made from
  // their count.
  if (prepared.lines.empty()) return;
  PrintSchedule(printer, prepared.path, header, prepared.plan, twoUp);
}

SchedulePrint PrintDezoSchedule(const std::string& workFolder, const ScheduleLines& schedule,
                                const std::vector<CatalogueRow>& rows, const std::string& header,
                                const SettingsRecord& settings, bool twoUp, Printer& printer) {
  SchedulePrint result = PrepareDezoSchedule(workFolder, schedule, rows, settings);
  PrintPreparedSchedule(result, header, twoUp, printer);
  return result;
}

}  // namespace rozurazi
