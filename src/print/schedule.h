// The day's post-time schedule on paper: the page plan, the lines of the checked tracks, and
// the printing through the printer object in large bold type under the race date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"
#include "print/printer.h"

namespace rozurazi {

enum class SchedulePageKind { Single, Two, Many };

struct SchedulePlan {
  std::uint16_t linesPerPage;
  SchedulePageKind kind;
  bool operator==(const SchedulePlan&) const = default;
};

// Lines per page and page plan for a schedule of `n` lines. Optimum and maximum are first
// brought into 32..64 and down to a multiple of 4 (the optimum no larger than the maximum).
// Up to the optimum: one page of `optimum` lines; up to the maximum: one page of n rounded up
// to a multiple of 4; up to twice the maximum: two pages of half of n (both rounded up to
// multiples of 4, kept within optimum..maximum); beyond: pages of `optimum` lines.
SchedulePlan ScheduleLinesPerPage(unsigned optimum, unsigned maximum, unsigned n);

// The lines whose characters 20-22 (the track code) equal characters 4-6 of the text of some
// checked row, in schedule order, each once. A row or line too short to hold a whole track
// code matches nothing (a padding row among them).
std::vector<std::string> FilterScheduleLines(const std::vector<std::string>& lines,
                                             const std::vector<CatalogueRow>& rows);

// Writes `lines` to `path`, each ended by CR LF (an existing file is replaced). IoError.
void WriteScheduleFile(const std::string& path, const std::vector<std::string>& lines);

// Prints the schedule file at `schedulePath` (the filtered lines, already written) with
// `header` (the race date) on top of every page or half page; two-up when the plan is two
// pages and `twoUp` is set. The pages are portrait, laid out for 600 device units per inch
// and scaled to the printer's resolution, so they look alike on every device. The whole
// file is read before the document begins, so a file that cannot be read prints nothing at
// all (IoError); a printer failure after the document began aborts it, so no half schedule
// reaches the printer, and propagates.
void PrintSchedule(Printer& printer, const std::string& schedulePath, const std::string& header,
                   const SchedulePlan& plan, bool twoUp);

struct SchedulePrint {
  std::vector<std::string> lines;  // the lines kept, as written and printed; empty: nothing printed
  SchedulePlan plan{};             // meaningful when lines is not empty
  std::string path;                // the file written (WorkFolder + DezoPrint.LST)
};

// "Print Dezo Schedule" without the viewer: keeps the lines of `schedule` whose track belongs
// to a checked row, writes them to WorkFolder + DezoPrint.LST, and prints them with the plan
// of the settings' ScheduleOptimumLines and ScheduleMaximumLines, two-up when `twoUp` (the
// 2-up box as it stands at this moment) and the plan is two pages. No kept line: the file is
// written empty and nothing is printed.
// The day's schedule file, WorkFolder + DezoDump.LST, is never rewritten here: a later split
// (after an archive Load) loads the whole day's schedule again, not the last selection.
SchedulePrint PrintDezoSchedule(const std::string& workFolder, const ScheduleLines& schedule,
                                const std::vector<CatalogueRow>& rows, const std::string& header,
                                const SettingsRecord& settings, bool twoUp, Printer& printer);
// Its two steps, for a caller that shows the file between them: the lines kept, written and
// planned (nothing printed) ...
SchedulePrint PrepareDezoSchedule(const std::string& workFolder, const ScheduleLines& schedule,
                                  const std::vector<CatalogueRow>& rows, const SettingsRecord& settings);
// ... and printed, when any line was kept.
void PrintPreparedSchedule(const SchedulePrint& prepared, const std::string& header, bool twoUp, Printer& printer);

}  // namespace rozurazi
