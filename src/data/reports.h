// The report store: splitting the combined text into one report file and one twin
// file per report, and merging them back.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/file.h"
#include "data/text_stamp.h"

namespace rozurazi {

constexpr std::size_t kReportKeyCapacity = 1024;
constexpr std::size_t kReportKeyLength = 15;
constexpr std::size_t kScheduleCapacity = 511;
constexpr std::size_t kScheduleLineLength = 63;
constexpr std::size_t kNoReport = static_cast<std::size_t>(-1);

// The two files of one report, by their names inside the work folder.
struct ReportFiles {
  std::string Report;
  std::string Twin;
};

// The reports found by the last split, in text order, and where each one's files are.
// Every reader and writer of a report file asks here for its path; nobody else joins a
// key to the work folder.
//
// A report's files are named by its key (cut to 15 characters) when that key is a plain
// file name that no earlier report of the split has taken, its twin name included, in
// any case, since Windows compares names so. Any other key (a path, a device, one of the
// program's own names, a name taken, a character some system refuses) gets names made up
// here, which hold a blank and so can never be a key. The naming depends on nothing but
// the sequence of keys, so the same keys name the same files wherever they are named.
// A section whose key repeats an earlier one exactly takes over that report's files.
class ReportStore {
 public:
  // The listed keys in text order, each the key cut to 15 characters.
  std::vector<std::string> Keys;
  // Sections found after the table was full; their lines stay in the last report's files.
  std::size_t ExtraSections = 0;
  // The work folder the split wrote into (ends in the separator).
  std::string Folder;

  std::size_t Count() const { return Keys.size(); }

  // Full path of the report file / twin file of the report listed under `key` (the last
  // section with that key); empty when no report of this split has that key.
  std::string ReportPath(std::string_view key) const;
  std::string TwinPath(std::string_view key) const;
  // The same for the report at `index` of Keys; empty for an index out of range.
  std::string ReportPathAt(std::size_t index) const;
  std::string TwinPathAt(std::size_t index) const;
  // The file a merge-back takes the text of the report at `index` from (MergesFromTwin).
  std::string MergeSourcePathAt(std::size_t index) const;
  // The file names inside the work folder of the report at `index`.
  const ReportFiles& FilesAt(std::size_t index) const { return files_.at(index); }
  // The index of the last report listed under `key`, or kNoReport.
  std::size_t IndexOf(std::string_view key) const;

  // The split ran to its end: only then does a merge-back rewrite the combined text.
  bool Complete() const { return complete_; }
  void SetComplete(bool complete) { complete_ = complete; }

  // Reports whose files have names made up by the store, and sections whose key repeats
  // an earlier one exactly (each took over the earlier report's files).
  std::size_t GeneratedNames() const { return generated_; }
  std::size_t RepeatedKeys() const { return repeated_; }
  // The full keys as the text holds them, in text order (what the tool prints).
  const std::vector<std::string>& FullKeys() const { return fullKeys_; }

  // Forgets every report: an empty, incomplete store for `folder`.
  void Reset(const std::string& folder);
  // Names the files of the next report, whose section-start line holds `fullKey`, and
  // lists it under the key cut to 15 characters. Returns its index.
  std::size_t Add(std::string_view fullKey);

  // Names of files of this store that the split has created, in order; a failed split
  // leaves them for the close to remove.
  const std::vector<std::string>& Created() const { return created_; }
  void NoteCreated(const std::string& name) { created_.push_back(name); }

  // A complete store for `fullKeys` in `folder`, named as a split of a text with these
  // keys names them, every file counted as created (for the tool's merge, which is told
  // the keys).
  static ReportStore Named(const std::string& folder, const std::vector<std::string>& fullKeys);

 private:
  std::vector<ReportFiles> files_;
  std::vector<std::string> fullKeys_;
  std::vector<std::string> created_;
  std::unordered_set<std::string> taken_;               // names in use, as Windows compares them
  std::unordered_map<std::string, std::size_t> first_;  // full key -> its first report
  std::size_t generated_ = 0;
  std::size_t repeated_ = 0;
  bool complete_ = false;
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

// Whether a merge-back takes the text of the report `key` from its twin: so for an E report,
// whose report file the limiter rewrites while its twin keeps the full text.
bool MergesFromTwin(std::string_view key);

// The key with its third character replaced by "~" (keys shorter than three characters
// are filled with "~" to three).
std::string TwinName(std::string_view key);

// Empty when `key` and its twin name may name report files of the work folder on every
// system, otherwise the reason. Says nothing about names taken by other reports.
std::string InvalidKeyReason(std::string_view key);

// Which lines of a report the split writes to its report file (its twin gets every line).
class ReportLineFilter {
 public:
  virtual ~ReportLineFilter() = default;
  // False to leave `line` out of the report file; may shorten `line` to what it keeps.
  virtual bool Keep(std::string_view& line) = 0;
};
// The filter of the report listed under `key` (cut to 15 characters), or none for a report
// file that receives every line.
using ReportFilterFor = std::function<std::unique_ptr<ReportLineFilter>(std::string_view key)>;

// Loads WorkFolder + "DezoDump.LST" into `schedule`, then splits WorkFolder +
// "Rozurazi.TXT" into report and twin files, recording them in `keys`. On an IoError the
// files of the earlier reports are complete (some of later reports may be written too: files
// are written several at once), `keys` names every report begun and every file created, and
// `keys` is not complete. With `filterFor`, each report file receives
// the lines its report's filter keeps.
// `textStamp` is the stamp of the text when the caller has it (the decode that wrote it), for
// the split's file table; without it the table takes it from the text.
void SplitReports(const std::string& workFolder, ReportStore& keys, ScheduleLines& schedule,
                  const ReportFilterFor& filterFor = {}, const std::optional<TextStamp>& textStamp = std::nullopt);

// What a split could not hold (sections beyond the key table, schedule lines beyond the
// schedule table), as one line for the user; empty when everything fitted.
std::string SplitCapacityWarning(const ReportStore& keys, const ScheduleLines& schedule);
// How many reports got file names of the store's own, and how many sections replaced an
// earlier one of the same key, as one line for the user; empty when there were none.
std::string SplitNamingWarning(const ReportStore& keys);
// What the user is told after a split, in the order shown: the naming warning, then the
// capacity one; only those that say something.
std::vector<std::string> SplitWarnings(const ReportStore& keys, const ScheduleLines& schedule);

// What a merge-back could not finish: files that could not be deleted once the new text
// was in place (each an error message). They are left in the work folder.
struct MergeOutcome {
  std::vector<std::string> Left;
  bool Clean() const { return Left.empty(); }
};
// One line for the user about the files left; empty for a clean merge-back.
std::string MergeWarning(const MergeOutcome& outcome);

// After a complete split: rewrites WorkFolder + "Rozurazi.TXT" from the report files (E
// reports from their twins) when it exists, then deletes the report and twin files. Once
// the new text is in place the merge-back is done and `keys` is emptied, so a second call
// does nothing; a file that cannot be deleted then is left and named in the outcome.
// After an incomplete split (or none): leaves "Rozurazi.TXT" as it is and removes only the
// files the split created. A failure before the new text is in place raises IoError and
// leaves the old text, every report file and `keys` as they were.
MergeOutcome MergeReports(const std::string& workFolder, ReportStore& keys);

// MergeReports without its deletions: what it would delete then is appended to `pending`,
// in order, for DeleteReportFiles to delete later. Raises as MergeReports does, `pending`
// unchanged then. With `written`, it receives the stamp of the new text when one was put in
// place (taken as it was written), and stays empty otherwise. With `replaced`, it receives
// the text replaced, held open (File::Hold), so that its space goes back to the disk when
// the caller lets it go rather than before this returns.
void MergeReportsDeferred(const std::string& workFolder, ReportStore& keys, std::vector<std::string>& pending,
                          std::optional<TextStamp>* written = nullptr, File* replaced = nullptr);
// Deletes each of `paths` that exists; a file that cannot be deleted is named in the outcome.
MergeOutcome DeleteReportFiles(const std::vector<std::string>& paths);

}  // namespace rozurazi
