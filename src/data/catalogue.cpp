/*
 * Turns the reports of a split day into the rows of the list, and list rows back into report
 * files. Keys are filtered by type and track group, sorted, and laid out in fixed-height columns,
 * with empty rows as padding. Each listed row carries its report's index in the store, which the
 * path and edit functions check before they use it. Listed E reports are also shortened to a
 * number of performance lines, either while the day is split or later by rewriting the report from
 * its twin. An edit goes to the file the merge reads, and the shortened report is then made again
 * from it.
 */
#include "data/catalogue.h"

#include <algorithm>
#include <cstring>
#include <memory>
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
// The cast gives the byte the type of the text it is compared with; where char is signed, a plain
// 0xB3 would never equal a character of a line.
constexpr char kVerticalBar = static_cast<char>(0xB3);

// The top and bottom lines of a horse block.
constexpr char kBlockStartBytes[] = "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr char kBlockEndBytes[] =
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9";
constexpr std::string_view kBlockStart(kBlockStartBytes, sizeof kBlockStartBytes - 1);
constexpr std::string_view kBlockEnd(kBlockEndBytes, sizeof kBlockEndBytes - 1);
static_assert(kBlockStart.size() == 17 && kBlockEnd.size() == 23);

bool IsPerformanceLine(std::string_view line) {
  // The length test on the later column covers both reads, since column A lies before column B.
  return line.size() > kPerformanceColumnB && line[kPerformanceColumnA] == kVerticalBar &&
         line[kPerformanceColumnB] == kVerticalBar;
}

// The limiter's rule, one line at a time: each horse block keeps its lines up to its
// limit-th performance line and its block-end line. Lines are cut to 127 characters.
class PerformanceLimiter : public ReportLineFilter {
 public:
  // Callers pass the emax setting as it stands, so a value out of range is brought to the nearest
  // bound here.
  explicit PerformanceLimiter(int limit) : limit_(std::clamp(limit, kPerformanceLimitMin, kPerformanceLimitMax)) {}

  bool Keep(std::string_view& line) override {
    // The caller's view itself is shortened, so the cut line is what gets written. The cut comes
    // first, so a block mark beyond character 127 is not seen.
    if (line.size() > kLimiterLineLength) line = line.substr(0, kLimiterLineLength);
    if (line.find(kBlockStart) != std::string_view::npos) {
      inside_ = true;
      count_ = 0;
    }
    if (line.find(kBlockEnd) != std::string_view::npos) {
      inside_ = false;
      count_ = 0;
    }
    const bool performance = IsPerformanceLine(line);
    if (inside_ && performance) ++count_;
    // With a limit of 2, the second performance line makes the count 2 and is kept; a plain line
    // after it is dropped because the count equals the limit, and a third performance line makes
    // it 3 and is dropped too. The block-end line has already cleared the count and the flag, so
    // it stays, as do the lines between blocks.
    return !(count_ > limit_ || (inside_ && count_ == limit_ && !performance));
  }

 private:
  int limit_;
  bool inside_ = false;
  int count_ = 0;
};

// The track group rows that the catalogue consults: the first 26, up to the first empty one.
std::vector<std::string_view> ConsultedGroupRows(const SettingsRecord& settings) {
  std::vector<std::string_view> rows;
  for (std::size_t i = 0; i < kTrackGroupRowsConsulted && i < settings.TrackGroupTable.size(); ++i) {
    const std::string_view row = settings.TrackGroupTable[i];
    // An empty row ends the table: filled rows after it are not consulted. The rows returned are
    // views, so the settings must stay unchanged while they are in use.
    if (row.empty()) break;
    rows.push_back(row);
  }
  return rows;
}

bool TrackSelected(std::string_view track, const std::vector<std::string_view>& groupRows,
                   std::string_view selectedGroups) {
  // An empty code would be found in every row, so a key too short to have one is refused first.
  if (track.empty()) return false;
  for (std::string_view row : groupRows) {
    if (row.size() < 2) continue;
    // The second character of a row names its group; the track code may stand anywhere in the row.
    // A track found in several rows needs just one of their groups selected.
    if (row.find(track) != std::string_view::npos && selectedGroups.find(row[1]) != std::string_view::npos) return true;
  }
  return false;
}

// A key is listed when its type is selected and its track is in a selected group.
bool ListedWith(std::string_view key, std::string_view types, const std::vector<std::string_view>& groupRows,
                std::string_view groups) {
  return !key.empty() && types.find(key.front()) != std::string_view::npos &&
         TrackSelected(TrackCode(key), groupRows, groups);
}

// Listed reports in key order: std::string orders byte by byte as unsigned characters, a
// prefix first; reports listed under one key keep their text order.
void SortKeys(std::vector<CatalogueRow>& keys) {
  std::sort(keys.begin(), keys.end(), [](const CatalogueRow& a, const CatalogueRow& b) {
    // std::sort does not keep the order of equal elements, so the store index decides between
    // reports with the same key.
    return a.Text != b.Text ? a.Text < b.Text : a.Report < b.Report;
  });
}

// A padding row is known by its empty Text. Nothing is added when the last column is already full.
void PadToColumn(std::vector<CatalogueRow>& rows) {
  while (rows.size() % kCatalogueColumnRows != 0) rows.emplace_back();
}

// Each track starts a new column; the last column is padded.
void EmitByTrack(const std::vector<CatalogueRow>& keys, std::vector<CatalogueRow>& rows) {
  if (keys.empty()) return;
  std::string track = TrackCode(keys.front().Text);
  for (const CatalogueRow& key : keys) {
    std::string keyTrack = TrackCode(key.Text);
    // Only neighbours are compared, so the keys must come sorted. With columns of 15, two reports
    // of one track fill rows 0 and 1, padding runs to row 14, and the next track starts at row 15.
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
    // The rows so far must end on a full column. If there are 30, the A reports take rows 30 to
    // 44, partners is 45, and the list grows to 60; the A report at row 32 then has its partner at
    // row 47.
    const std::size_t partners = rows.size() + kCatalogueColumnRows;
    for (std::size_t i = 0; i < kCatalogueColumnRows; ++i) rows.push_back(aKeys[block + i]);
    rows.resize(partners + kCatalogueColumnRows);
    for (std::size_t i = 0; i < kCatalogueColumnRows; ++i) {
      const std::string& aKey = aKeys[block + i].Text;
      if (aKey.empty()) continue;
      const std::string track = TrackCode(aKey);
      // Several matches: the last one in collection order stays.
      for (const CatalogueRow& xKey : xKeys) {
        // An X report is listed beside each A report of its track, so it can appear several times;
        // one whose track has no A report does not appear at all.
        if (TrackCode(xKey.Text) == track) rows[partners + i] = xKey;
      }
    }
  }
}

}  // namespace

std::string_view HelpTextOf(std::string_view key) {
  // An empty key counts as 'A', which also avoids calling front() on an empty view.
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
  // The size test keeps substr from throwing on a short key. "A01AQU5" gives "AQU"; a key that
  // ends early gives a shorter code, as "E12BE" gives "BE".
  if (key.size() <= kTrackCodeStart) return {};
  return std::string(key.substr(kTrackCodeStart, kTrackCodeLength));
}

void ApplyDefaultCheckMarks(std::vector<CatalogueRow>& rows) {
  for (CatalogueRow& row : rows) row.Checked = !row.Text.empty() && row.Text.front() != 'X';
}

// Applies the same test as BuildCatalogue, so the E reports limited during a split are the ones
// the list will show under the same settings.
bool Listed(const SettingsRecord& settings, std::string_view key) {
  return ListedWith(key, settings.SelectedReportTypes, ConsultedGroupRows(settings), settings.SelectedGroups);
}

void SplitReportsLimited(const SettingsRecord& settings, ReportStore& keys, ScheduleLines& schedule,
                         const std::optional<TextStamp>& textStamp) {
  SplitReports(
      settings.WorkFolder, keys, schedule,
      [&settings](std::string_view key) {
        // A new limiter is made for each report, so block state does not carry over from one to
        // the next. Other reports get a null filter.
        std::unique_ptr<ReportLineFilter> limiter;
        if (key.front() == 'E' && Listed(settings, key)) limiter = std::make_unique<PerformanceLimiter>(settings.emax);
        return limiter;
      },
      textStamp);
}

Catalogue BuildCatalogue(const SettingsRecord& settings, const ReportStore& keys, EReports eReports) {
  const std::vector<std::string_view> groupRows = ConsultedGroupRows(settings);
  const std::string_view types = settings.SelectedReportTypes;
  const std::string_view groups = settings.SelectedGroups;
  std::vector<CatalogueRow> aKeys, xKeys, eKeys, bKeys;

  for (std::size_t index = 0; index < keys.Count(); ++index) {
    const std::string& key = keys.Keys[index];
    if (!ListedWith(key, types, groupRows, groups)) continue;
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
        // The rewrite happens during the listing, and an error in it ends the build with earlier E
        // reports already rewritten. EmaxChanged is not cleared here, as the settings are const.
        if (settings.EmaxChanged && eReports == EReports::AsSettingsSay)
          LimitPerformanceLines(keys, index, settings.emax);
        break;
      case 'B':
        bKeys.push_back(row);
        break;
      default:
        break;
    }
  }

  // The X keys are left in store order on purpose: EmitWithPartners keeps the last match, so
  // sorting them could change which partner is shown.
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
    // Padding beyond the limit is not counted: of 1035 rows, 12 lie past row 1023, and if 4 of
    // those are padding, Unlisted is 8. This must run before the resize discards them.
    catalogue.Unlisted = static_cast<std::size_t>(std::count_if(rows.begin() + kCatalogueRowCapacity, rows.end(),
                                                                [](const CatalogueRow& r) { return !r.Text.empty(); }));
    rows.resize(kCatalogueRowCapacity);
  }

  ApplyDefaultCheckMarks(rows);
  if (!rows.empty()) {
    // The last row stands unless a row with a report is found; an empty list keeps the initial
    // Selected.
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
  // An empty string means no warning, which DayWarnings relies on.
  if (catalogue.Unlisted == 0) return {};
  return std::to_string(catalogue.Unlisted) + " selected report(s) are left out: the list holds " +
         std::to_string(kCatalogueRowCapacity) + " rows.";
}

void LimitPerformanceLinesBetween(const std::string& twinPath, const std::string& reportPath, int limit) {
  // Reading the twin instead of the shortened report lets a higher limit bring back lines that a
  // lower one dropped.
  LineReader in(twinPath);
  // The shortened report replaces the old one only once complete, so a failure part way
  // leaves the report as it was. The twin keeps the full text, so the report can always be
  // made again: the rename need not wait for the disk.
  ReplacingWriter out(reportPath, Replacement::Atomic);
  PerformanceLimiter limiter(limit);
  std::string line;
  while (in.ReadLine(line, kLimiterLineLength)) {
    // The view points into line, so it has to be written before the next read.
    std::string_view kept = line;
    if (limiter.Keep(kept)) out.WriteLine(kept);
  }
  in.Close();
  out.Commit();
}

void LimitPerformanceLines(const ReportStore& keys, std::size_t index, int limit) {
  if (index >= keys.Count()) throw std::out_of_range("no report " + std::to_string(index) + " in the store");
  LimitPerformanceLinesBetween(keys.TwinPathAt(index), keys.ReportPathAt(index), limit);
}

std::size_t RowReportIndex(const ReportStore& keys, const CatalogueRow& row) {
  // The stored index tells apart two reports with one key, which a search by name cannot. It is
  // trusted only while the store still has that key there; after another split the key is looked
  // up again.
  if (row.Report < keys.Count() && keys.Keys[row.Report] == row.Text) return row.Report;
  return keys.IndexOf(row.Text);
}

std::string RowReportPath(const ReportStore& keys, const CatalogueRow& row) {
  return keys.ReportPathAt(RowReportIndex(keys, row));
}

RowEdit RowEditTarget(const ReportStore& keys, const CatalogueRow& row) {
  RowEdit edit;
  if (row.Text.empty()) return edit;
  edit.report = RowReportIndex(keys, row);
  edit.path = keys.MergeSourcePathAt(edit.report);
  // The path is tested first, so the key is not read for a report that has no merge source. When
  // limited is set, the file edited is not the shortened report, which must then be remade.
  edit.limited = !edit.path.empty() && MergesFromTwin(keys.Keys[edit.report]);
  return edit;
}

// The edit must have a path, and the store must not be split again since RowEditTarget, because
// the report is remembered by index.
std::vector<UnscaledOddsBlock> SaveRowEdit(const ReportStore& keys, const RowEdit& edit, std::string_view bytes,
                                           int emax) {
  {
    // The inner block ends the writer before ScratchRecalc works on the same file.
    ReplacingWriter out(edit.path);
    out.Write(bytes);
    out.Commit();
  }
  std::vector<UnscaledOddsBlock> unscaled = ScratchRecalc(edit.path);
  // This comes after the recalculation so that the shortened report takes in its results. If the
  // recalculation throws, the edit is already saved but the shortened report is still the earlier
  // one.
  if (edit.limited) LimitPerformanceLines(keys, edit.report, emax);
  return unscaled;
}

// Paths follow the list order and are not made unique: an X report checked in two places is
// returned twice.
std::vector<std::string> CheckedReportPaths(const ReportStore& keys, const std::vector<CatalogueRow>& rows) {
  std::vector<std::string> paths;
  for (const CatalogueRow& row : rows) {
    if (!row.Checked || row.Text.empty()) continue;
    std::string path = RowReportPath(keys, row);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

bool AnyChecked(const std::vector<CatalogueRow>& rows) {
  for (const CatalogueRow& row : rows)
    if (row.Checked) return true;
  return false;
}

std::vector<std::string> DayWarnings(const ReportStore& keys, const ScheduleLines& schedule,
                                     const Catalogue& catalogue) {
  std::vector<std::string> warnings = SplitWarnings(keys, schedule);
  std::string full = ListCapacityWarning(catalogue);
  if (!full.empty()) warnings.push_back(std::move(full));
  return warnings;
}

}  // namespace rozurazi
