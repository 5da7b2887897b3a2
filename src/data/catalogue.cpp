#include "data/catalogue.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr std::size_t kTrackCodeStart = 3;  // characters 4-6 of a key
constexpr std::size_t kTrackCodeLength = 3;
constexpr std::size_t kLimiterLineLength = 127;
constexpr std::size_t kPerformanceColumnA = 41;  // columns 42 and 64, counted from 1
constexpr std::size_t kPerformanceColumnB = 63;
constexpr char kVerticalBar = static_cast<char>(0xB3);

// The top and bottom lines of a horse block.
constexpr char kBlockStartBytes[] = "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr char kBlockEndBytes[] =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr std::string_view kBlockStart(kBlockStartBytes, sizeof kBlockStartBytes - 1);
constexpr std::string_view kBlockEnd(kBlockEndBytes, sizeof kBlockEndBytes - 1);
static_assert(kBlockStart.size() == 17 && kBlockEnd.size() == 23);

bool IsPerformanceLine(std::string_view line) {
  return line.size() > kPerformanceColumnB && line[kPerformanceColumnA] == kVerticalBar &&
         line[kPerformanceColumnB] == kVerticalBar;
}

// The track group rows that the catalogue consults: the first 26, up to the first empty one.
std::vector<std::string_view> ConsultedGroupRows(const SettingsRecord& settings) {
  std::vector<std::string_view> rows;
  for (std::size_t i = 0; i < kTrackGroupRowsConsulted && i < settings.TrackGroupTable.size(); ++i) {
    const std::string_view row = settings.TrackGroupTable[i];
    if (row.empty()) break;
    rows.push_back(row);
  }
  return rows;
}

bool TrackSelected(std::string_view track, const std::vector<std::string_view>& groupRows,
                   std::string_view selectedGroups) {
  if (track.empty()) return false;
  for (std::string_view row : groupRows) {
    if (row.size() < 2) continue;
    if (row.find(track) != std::string_view::npos && selectedGroups.find(row[1]) != std::string_view::npos) return true;
  }
  return false;
}

// Listed reports in key order: std::string orders byte by byte as unsigned characters, a
// prefix first; reports listed under one key keep their text order.
void SortKeys(std::vector<CatalogueRow>& keys) {
  std::sort(keys.begin(), keys.end(), [](const CatalogueRow& a, const CatalogueRow& b) {
    return a.Text != b.Text ? a.Text < b.Text : a.Report < b.Report;
  });
}

void PadToColumn(std::vector<CatalogueRow>& rows) {
  while (rows.size() % kCatalogueColumnRows != 0) rows.emplace_back();
}

// Each track starts a new column; the last column is padded.
void EmitByTrack(const std::vector<CatalogueRow>& keys, std::vector<CatalogueRow>& rows) {
  if (keys.empty()) return;
  std::string track = TrackCode(keys.front().Text);
  for (const CatalogueRow& key : keys) {
    std::string keyTrack = TrackCode(key.Text);
    if (keyTrack != track) {
      PadToColumn(rows);
      track = std::move(keyTrack);
    }
    rows.push_back(key);
  }
  PadToColumn(rows);
}

// Columns of 15 A reports, each followed by a column holding, on the same row, the Main
// Track report of that A report's track.
void EmitWithPartners(std::vector<CatalogueRow> aKeys, const std::vector<CatalogueRow>& xKeys,
                      std::vector<CatalogueRow>& rows) {
  while (aKeys.size() % kCatalogueColumnRows != 0) aKeys.emplace_back();
  for (std::size_t block = 0; block < aKeys.size(); block += kCatalogueColumnRows) {
    const std::size_t partners = rows.size() + kCatalogueColumnRows;
    for (std::size_t i = 0; i < kCatalogueColumnRows; ++i) rows.push_back(aKeys[block + i]);
    rows.resize(partners + kCatalogueColumnRows);
    for (std::size_t i = 0; i < kCatalogueColumnRows; ++i) {
      const std::string& aKey = aKeys[block + i].Text;
      if (aKey.empty()) continue;
      const std::string track = TrackCode(aKey);
      // Several matches: the last one in collection order stays.
      for (const CatalogueRow& xKey : xKeys) {
        if (TrackCode(xKey.Text) == track) rows[partners + i] = xKey;
      }
    }
  }
}

}  // namespace

std::string_view HelpTextOf(std::string_view key) {
  switch (key.empty() ? 'A' : key.front()) {
    case 'X':
      return names::kHelpX;
    case 'E':
      return names::kHelpE;
    case 'B':
      return names::kHelpB;
    default:
      return names::kHelpA;
  }
}

std::string TrackCode(std::string_view key) {
  if (key.size() <= kTrackCodeStart) return {};
  return std::string(key.substr(kTrackCodeStart, kTrackCodeLength));
}

void ApplyDefaultCheckMarks(std::vector<CatalogueRow>& rows) {
  for (CatalogueRow& row : rows) row.Checked = !row.Text.empty() && row.Text.front() != 'X';
}

Catalogue BuildCatalogue(const SettingsRecord& settings, const ReportStore& keys) {
  const std::vector<std::string_view> groupRows = ConsultedGroupRows(settings);
  const std::string_view types = settings.SelectedReportTypes;
  const std::string_view groups = settings.SelectedGroups;
  std::vector<CatalogueRow> aKeys, xKeys, eKeys, bKeys;

  for (std::size_t index = 0; index < keys.Count(); ++index) {
    const std::string& key = keys.Keys[index];
    if (key.empty() || types.find(key.front()) == std::string_view::npos) continue;
    if (!TrackSelected(TrackCode(key), groupRows, groups)) continue;
    const CatalogueRow row{key, false, index};
    switch (key.front()) {
      case 'A':
        aKeys.push_back(row);
        break;
      case 'X':
        xKeys.push_back(row);
        break;
      case 'E':
        eKeys.push_back(row);
        if (settings.EmaxChanged) LimitPerformanceLines(keys, index, settings.emax);
        break;
      case 'B':
        bKeys.push_back(row);
        break;
      default:
        break;
    }
  }

  SortKeys(bKeys);
  SortKeys(eKeys);
  SortKeys(aKeys);
  Catalogue catalogue;
  std::vector<CatalogueRow>& rows = catalogue.Rows;
  EmitByTrack(bKeys, rows);
  EmitByTrack(eKeys, rows);
  EmitWithPartners(std::move(aKeys), xKeys, rows);

  // The list holds 1023 rows; reports laid out beyond that are left out, and counted.
  if (rows.size() > kCatalogueRowCapacity) {
    catalogue.Unlisted = static_cast<std::size_t>(std::count_if(rows.begin() + kCatalogueRowCapacity, rows.end(),
                                                                [](const CatalogueRow& r) { return !r.Text.empty(); }));
    rows.resize(kCatalogueRowCapacity);
  }

  ApplyDefaultCheckMarks(rows);
  if (!rows.empty()) {
    catalogue.Selected = static_cast<int>(rows.size()) - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].Text.empty()) {
        catalogue.Selected = static_cast<int>(i);
        break;
      }
    }
  }
  return catalogue;
}

std::string ListCapacityWarning(const Catalogue& catalogue) {
  if (catalogue.Unlisted == 0) return {};
  return std::to_string(catalogue.Unlisted) + " selected report(s) are left out: the list holds " +
         std::to_string(kCatalogueRowCapacity) + " rows.";
}

void LimitPerformanceLinesBetween(const std::string& twinPath, const std::string& reportPath, int limit) {
  limit = std::clamp(limit, kPerformanceLimitMin, kPerformanceLimitMax);
  LineReader in(twinPath);
  // The shortened report replaces the old one only once complete, so a failure part way
  // leaves the report as it was. The twin keeps the full text, so the report can always be
  // made again: the rename need not wait for the disk.
  ReplacingWriter out(reportPath, Replacement::Atomic);
  bool inside = false;
  int count = 0;
  std::string line;
  while (in.ReadLine(line, kLimiterLineLength)) {
    if (line.find(kBlockStart) != std::string::npos) {
      inside = true;
      count = 0;
    }
    if (line.find(kBlockEnd) != std::string::npos) {
      inside = false;
      count = 0;
    }
    const bool performance = IsPerformanceLine(line);
    if (inside && performance) ++count;
    if (count > limit || (inside && count == limit && !performance)) continue;
    out.WriteLine(line);
  }
  in.Close();
  out.Commit();
}

void LimitPerformanceLines(const ReportStore& keys, std::size_t index, int limit) {
  if (index >= keys.Count()) throw std::out_of_range("no report " + std::to_string(index) + " in the store");
  LimitPerformanceLinesBetween(keys.TwinPathAt(index), keys.ReportPathAt(index), limit);
}

std::string RowReportPath(const ReportStore& keys, const CatalogueRow& row) {
  if (row.Report < keys.Count() && keys.Keys[row.Report] == row.Text) return keys.ReportPathAt(row.Report);
  return keys.ReportPath(row.Text);
}

}  // namespace rozurazi
