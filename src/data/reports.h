// The report store: splitting the combined text into one report file and one twin
// file per report, and merging them back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rozurazi {

constexpr std::size_t kReportKeyCapacity = 1024;
constexpr std::size_t kReportKeyLength = 15;
constexpr std::size_t kScheduleCapacity = 511;
constexpr std::size_t kScheduleLineLength = 63;

// The keys of the reports found by the last split, in text order, each at most 15
// characters, and where each report's files are. Every reader and writer of a report file
// asks here for its path; nobody else joins a key to the work folder.
struct ReportKeys {
  std::vector<std::string> Keys;
  // Sections found after the table was full; their lines stay in the last report's files.
  std::size_t ExtraSections = 0;
  // The work folder the split wrote into (ends in the separator).
  std::string Folder;
  // Set once the split has run to its end; only then does a merge-back rewrite the text.
  bool SplitComplete = false;

  std::size_t Count() const { return Keys.size(); }
  // Full path of the report file / twin file of the report listed under `key` (the last
  // section with that key); empty when no report of this split has that key.
  std::string ReportPath(std::string_view key) const;
  std::string TwinPath(std::string_view key) const;
  // The split ran to its end.
  bool Complete() const { return SplitComplete; }
};

// The schedule file's lines in file order (Lines[0] is the first line), each at most 63
// characters, at most 511 lines.
struct ScheduleLines {
  std::vector<std::string> Lines;
  std::size_t Dropped = 0;  // lines beyond the table's capacity, not loaded
  std::size_t Count() const { return Lines.size(); }
};

// The report key of a section-start line (one holding 0x0C or 0x02): the characters after
// the first "@" up to the first character of code 32 or less. Empty for any other line.
std::string SectionStartKey(std::string_view line);

// The key with its third character replaced by "~" (keys shorter than three characters
// are filled with "~" to three).
std::string TwinName(std::string_view key);

// Empty when `key` may name a report file inside the work folder, otherwise the reason.
std::string InvalidKeyReason(std::string_view key);

// Loads WorkFolder + "DezoDump.LST" into `schedule`, then splits WorkFolder +
// "Rozurazi.TXT" into report and twin files, recording the keys in `keys`. On an IoError
// (a key that is not a valid file name among them) the files of the earlier reports are
// complete and `keys` holds their keys.
void SplitReports(const std::string& workFolder, ReportKeys& keys, ScheduleLines& schedule);

// What a split could not hold (sections beyond the key table, schedule lines beyond the
// schedule table), as one line for the user; empty when everything fitted.
std::string SplitCapacityWarning(const ReportKeys& keys, const ScheduleLines& schedule);

// Rewrites WorkFolder + "Rozurazi.TXT" from the report files (E reports from their twins)
// when it exists, then deletes the report and twin files.
void MergeReports(const std::string& workFolder, const ReportKeys& keys);

}  // namespace rozurazi
