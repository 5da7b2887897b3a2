// The report catalogue: which reports the report list shows, in which order and column,
// and the E-report line limiter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/reports.h"
#include "data/scratch.h"
#include "data/settings.h"

namespace rozurazi {

constexpr std::size_t kCatalogueRowCapacity = 1023;
constexpr std::size_t kCatalogueColumnRows = 15;

struct CatalogueRow {
  std::string Text;  // a report key, or empty for a padding row
  bool Checked = false;
  // The report's index in the store (ReportStore), or kNoReport: two reports whose keys
  // are equal once cut to 15 characters are listed under one text, each with its own.
  std::size_t Report = kNoReport;
};

struct Catalogue {
  std::vector<CatalogueRow> Rows;
  int Selected = -1;         // the first non-empty row; -1 for an empty list
  std::size_t Unlisted = 0;  // selected reports left out because the list is full
};

// Characters 4-6 of a key (fewer when the key is shorter).
std::string TrackCode(std::string_view key);

// The help text of a report's type (the key's first letter: A, X, E or B), relative to
// the work folder; the A report's for a key of any other type or none.
std::string_view HelpTextOf(std::string_view key);

// Every non-empty row checked except those beginning with "X"; padding rows unchecked.
void ApplyDefaultCheckMarks(std::vector<CatalogueRow>& rows);

// The report file of a row: the row's own report in the store, or for a row that names
// none, the last report listed under its text; empty for a padding row.
std::string RowReportPath(const ReportStore& keys, const CatalogueRow& row);
// The store's index of that report; kNoReport for a padding row or a key this split lacks.
std::size_t RowReportIndex(const ReportStore& keys, const CatalogueRow& row);

// What the scratch editor of a row works on: the file the merge-back takes the row's report
// from (an E report's twin, the full report), so what the user changes is what the close
// keeps; `limited` when the report file is a copy limited from it. Empty path for a padding
// row or a key this split lacks.
struct RowEdit {
  std::size_t report = kNoReport;
  std::string path;
  bool limited = false;
};
RowEdit RowEditTarget(const ReportStore& keys, const CatalogueRow& row);
// Writes the edited `bytes` over the edit's file, rescales its odds (ScratchRecalc), and makes
// the limited copy again from a full report (at most `emax` performances); returns the odds
// blocks that could not be rescaled.
std::vector<UnscaledOddsBlock> SaveRowEdit(const ReportStore& keys, const RowEdit& edit, std::string_view bytes,
                                           int emax);
// The report files of the checked rows, in list order: what PRINT, the preview and an archive
// take. A checked padding row, or a key this split does not know, has none and is skipped.
std::vector<std::string> CheckedReportPaths(const ReportStore& keys, const std::vector<CatalogueRow>& rows);
// Whether any row is checked, a padding row included.
bool AnyChecked(const std::vector<CatalogueRow>& rows);

// Whether the E reports the list shows still need the limiter, or a split wrote them limited.
enum class EReports { AsSettingsSay, LimitedBySplit };

// Builds the list from `keys` with the settings' report types, groups and track group
// table; when EmaxChanged is set every listed E report is limited to emax first, unless
// the split that made `keys` wrote them so already.
Catalogue BuildCatalogue(const SettingsRecord& settings, const ReportStore& keys,
                         EReports eReports = EReports::AsSettingsSay);

// True when the list built with `settings` shows the report listed under `key`.
bool Listed(const SettingsRecord& settings, std::string_view key);

// SplitReports of the settings' work folder, with every E report that the list shows
// written limited to emax in the same pass, as the limiter would rewrite it; a catalogue
// of the result is built with EReports::LimitedBySplit.
void SplitReportsLimited(const SettingsRecord& settings, ReportStore& keys, ScheduleLines& schedule,
                         const std::optional<TextStamp>& textStamp = std::nullopt);

// The reports left out of a full list, as one line for the user; empty when all are listed.
std::string ListCapacityWarning(const Catalogue& catalogue);
// What the user is told of a day split and listed, in the order shown: SplitWarnings, then
// the list's; only those that say something.
std::vector<std::string> DayWarnings(const ReportStore& keys, const ScheduleLines& schedule,
                                     const Catalogue& catalogue);

// Rewrites the report file of the E report at `index` of the store from its twin,
// keeping at most `limit` (clamped to 1..14) performance lines per horse block.
void LimitPerformanceLines(const ReportStore& keys, std::size_t index, int limit);
// The same between two explicit files.
void LimitPerformanceLinesBetween(const std::string& twinPath, const std::string& reportPath, int limit);

}  // namespace rozurazi
