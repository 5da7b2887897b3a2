#include "data/reports.h"

#include <array>
#include <cctype>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <utility>

#include "data/batch_writer.h"
#include "data/day_record.h"
#include "data/device_names.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr char kFormFeed = 0x0C;
constexpr char kSectionMark = 0x02;
constexpr char kTwinMark = '~';
constexpr std::size_t kTwinPosition = 2;  // the third character

// "~" and a digit ending the name or its stem is how Windows shortens long names
// (EPFAQU~1 for EPFAqu1128), so such a name may open another report's file there.
bool HasShortNameForm(std::string_view name) {
  for (std::size_t i = name.find(kTwinMark); i != std::string_view::npos; i = name.find(kTwinMark, i + 1)) {
    if (i + 1 < name.size() && name[i + 1] >= '0' && name[i + 1] <= '9' && (i + 2 == name.size() || name[i + 2] == '.'))
      return true;
  }
  return false;
}

bool HoldsSectionMark(std::string_view line) {
  return std::memchr(line.data(), kFormFeed, line.size()) != nullptr ||
         std::memchr(line.data(), kSectionMark, line.size()) != nullptr;
}

// The names the store makes up for report `index`: they hold a blank, which no key can.
ReportFiles GeneratedFiles(std::size_t index) {
  std::string number = std::to_string(index + 1);
  if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
  return {"Report " + number, "Report " + number + " twin"};
}

void LoadSchedule(const std::string& path, ScheduleLines& schedule) {
  schedule.Lines.clear();
  schedule.Dropped = 0;
  LineReader in(path);
  std::string line;
  while (!in.AtEnd()) {
    in.ReadLine(line, kScheduleLineLength);
    if (schedule.Lines.size() < kScheduleCapacity) {
      schedule.Lines.push_back(line);
    } else {
      ++schedule.Dropped;
    }
  }
  in.Close();
}

// Cuts the combined text into report files. One report is open at a time: its report
// file and its twin file receive every line until the next section starts. A report is
// gathered whole and handed to the batch writer, which writes the files of several reports
// at once; one too large to hold is written as it is read, once the files before it are.
class Splitter {
 public:
  Splitter(const std::string& workFolder, ReportStore& keys, const ReportFilterFor& filterFor, BatchWriter& writer)
      : folder_(workFolder), keys_(keys), filterFor_(filterFor), writer_(writer) {}

  void StartReport(std::string_view key) {
    CloseReport();
    // A file that failed ends the split here.
    if (writer_.Failed()) Settle();
    index_ = keys_.Add(key);
    if (filterFor_) filter_ = filterFor_(keys_.Keys[index_]);
    open_ = true;
    // Buffers the writer is done with: grown afresh line by line for every report, the two
    // texts would be copied over and over into new memory.
    report_ = writer_.SpareBuffer();
    twin_ = writer_.SpareBuffer();
  }

  void WriteLine(std::string_view line) {
    if (!open_) return;
    if (twinFile_) {
      twinFile_->WriteLine(line);
      if (!filter_ || filter_->Keep(line)) reportFile_->WriteLine(line);
      return;
    }
    twin_.append(line).append("\r\n");
    if (!filter_ || filter_->Keep(line)) report_.append(line).append("\r\n");
    if (report_.size() + twin_.size() > kGatheredLimit) StartWriting();
  }

  void CloseReport() {
    if (!open_) return;
    open_ = false;
    filter_.reset();
    if (twinFile_) {
      reportFile_->Close();
      twinFile_->Close();
      reportFile_.reset();
      twinFile_.reset();
      return;
    }
    const ReportFiles& files = keys_.FilesAt(index_);
    writer_.Write(files.Report, std::exchange(report_, {}));
    writer_.Write(files.Twin, std::exchange(twin_, {}));
  }

  // Waits for the files handed to the writer and notes those created; raises the first
  // failure.
  void Settle() {
    std::vector<std::string> created;
    try {
      writer_.Finish(created);
    } catch (...) {
      Note(created);
      throw;
    }
    Note(created);
  }

  // The same after another error: what was created is noted, a failure of its own dropped.
  void SettleQuietly() noexcept {
    try {
      Settle();
    } catch (...) {
    }
  }

 private:
  // A report larger than this is not gathered whole.
  static constexpr std::size_t kGatheredLimit = std::size_t{1} << 20;

  // The open report is written as it is read from here on, after every file before it.
  void StartWriting() {
    Settle();
    const ReportFiles& files = keys_.FilesAt(index_);
    reportFile_.emplace(folder_ + files.Report);
    keys_.NoteCreated(files.Report);
    twinFile_.emplace(folder_ + files.Twin);
    keys_.NoteCreated(files.Twin);
    reportFile_->Write(std::exchange(report_, {}));
    twinFile_->Write(std::exchange(twin_, {}));
  }

  void Note(const std::vector<std::string>& names) {
    for (const std::string& name : names) keys_.NoteCreated(name);
  }

  const std::string& folder_;
  ReportStore& keys_;
  const ReportFilterFor& filterFor_;
  BatchWriter& writer_;
  std::unique_ptr<ReportLineFilter> filter_;
  bool open_ = false;
  std::size_t index_ = 0;
  std::string report_, twin_;
  std::optional<LineWriter> reportFile_, twinFile_;
};

// Deletes `path` when it exists; a failure is noted in `outcome`, not raised.
void DeleteNoting(const std::string& path, MergeOutcome& outcome) {
  if (!FileExists(path)) return;
  try {
    DeleteFile(path);
  } catch (const IoError& e) {
    outcome.Left.emplace_back(e.what());
  }
}

}  // namespace

// ---------------------------------------------------------------- ReportStore

void ReportStore::Reset(const std::string& folder) {
  Keys.clear();
  ExtraSections = 0;
  Folder = folder;
  files_.clear();
  fullKeys_.clear();
  created_.clear();
  taken_.clear();
  first_.clear();
  generated_ = 0;
  repeated_ = 0;
  complete_ = false;
}

std::size_t ReportStore::Add(std::string_view fullKey) {
  const std::size_t index = Keys.size();
  const std::string key(fullKey.substr(0, kReportKeyLength));
  const auto [first, isNew] = first_.try_emplace(std::string(fullKey), index);
  if (!isNew) {
    // The same key again: this section replaces the earlier one in its files.
    files_.push_back(files_[first->second]);
    ++repeated_;
  } else {
    ReportFiles files{key, TwinName(key)};
    if (!InvalidKeyReason(key).empty() || taken_.count(FoldedName(files.Report)) > 0 ||
        taken_.count(FoldedName(files.Twin)) > 0) {
      files = GeneratedFiles(index);
      ++generated_;
    }
    taken_.insert(FoldedName(files.Report));
    taken_.insert(FoldedName(files.Twin));
    files_.push_back(std::move(files));
  }
  Keys.push_back(key);
  fullKeys_.emplace_back(fullKey);
  return index;
}

std::size_t ReportStore::IndexOf(std::string_view key) const {
  for (std::size_t i = Keys.size(); i-- > 0;) {
    if (Keys[i] == key) return i;
  }
  return kNoReport;
}

std::string ReportStore::ReportPathAt(std::size_t index) const {
  return index < files_.size() ? Folder + files_[index].Report : std::string();
}

std::string ReportStore::TwinPathAt(std::size_t index) const {
  return index < files_.size() ? Folder + files_[index].Twin : std::string();
}

std::string ReportStore::MergeSourcePathAt(std::size_t index) const {
  if (index >= Count()) return {};
  return MergesFromTwin(Keys[index]) ? TwinPathAt(index) : ReportPathAt(index);
}

std::string ReportStore::ReportPath(std::string_view key) const { return ReportPathAt(IndexOf(key)); }

std::string ReportStore::TwinPath(std::string_view key) const { return TwinPathAt(IndexOf(key)); }

ReportStore ReportStore::Named(const std::string& folder, const std::vector<std::string>& fullKeys) {
  ReportStore keys;
  keys.Reset(folder);
  for (const std::string& key : fullKeys) {
    const ReportFiles& files = keys.FilesAt(keys.Add(key));
    keys.NoteCreated(files.Report);
    keys.NoteCreated(files.Twin);
  }
  keys.complete_ = true;
  return keys;
}

// ---------------------------------------------------------------- keys and names

std::string SectionStartKey(std::string_view line) {
  if (!HoldsSectionMark(line)) return {};
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos) return {};
  std::size_t end = at + 1;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
  return std::string(line.substr(at + 1, end - at - 1));
}

bool MergesFromTwin(std::string_view key) { return !key.empty() && key.front() == 'E'; }

std::string TwinName(std::string_view key) {
  std::string twin(key);
  if (twin.size() <= kTwinPosition) twin.resize(kTwinPosition + 1, kTwinMark);
  twin[kTwinPosition] = kTwinMark;
  return twin;
}

std::string InvalidKeyReason(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (key == "." || key == "..") return "the key names a folder";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':') return "the key holds a path separator or drive mark";
    if (u < 32 || u == 0x7F) return "the key holds a control character";
    // Bytes above 0x7F are code page 437 letters, which each system spells differently
    // in a file name: the same day must split alike everywhere.
    if (u > 0x7F) return "the key holds a character beyond plain ASCII";
    // Characters that no Windows file name may hold.
    if (std::strchr("<>\"|?*", c) != nullptr) return "the key holds a character no file name may hold";
  }
  // Windows drops a trailing dot or blank, so the file would be another one.
  if (key.back() == '.' || key.back() == ' ') return "the key ends in a dot";
  if (key.size() > kTwinPosition && key[kTwinPosition] == kTwinMark)
    return "the key's twin file would be its own report file";
  if (HasShortNameForm(key) || HasShortNameForm(TwinName(key))) return "the key has the form of a short file name";
  // a report of one of the program's own names would overwrite it, or be overwritten by it
  for (std::string_view name : names::kOwnNames) {
    if (EqualIgnoringCase(key, name)) return "the key is the name of one of the program's own files";
  }
  if (IsDeviceName(key)) return "the key is the name of a device";
  return {};
}

// ---------------------------------------------------------------- split and merge

void SplitReports(const std::string& workFolder, ReportStore& keys, ScheduleLines& schedule,
                  const ReportFilterFor& filterFor, const std::optional<TextStamp>& textStamp) {
  keys.Reset(workFolder);
  LoadSchedule(workFolder + std::string(names::kSchedule), schedule);

  LineReader text(workFolder + std::string(names::kCombinedText));
  SplitJournal journal(workFolder);
  keys.NoteCreated(std::string(names::kSplitJournal));
  BatchWriter writer(workFolder);
  Splitter splitter(workFolder, keys, filterFor, writer);
  try {
    std::string line;
    while (text.ReadLine(line)) {
      if (HoldsSectionMark(line)) {
        const std::string key = SectionStartKey(line);
        if (!key.empty()) {
          if (keys.Count() < kReportKeyCapacity) {
            splitter.StartReport(key);
          } else {
            // The table is full: the section stays in the last report, so the merge-back
            // still restores its lines.
            ++keys.ExtraSections;
          }
        }
      }
      splitter.WriteLine(line);
    }
    splitter.CloseReport();
    splitter.Settle();
  } catch (...) {
    // The files created so far are noted, for the close to remove.
    splitter.SettleQuietly();
    throw;
  }
  text.Close();
  journal.Complete(keys.FullKeys(), textStamp);
  keys.SetComplete(true);
}

std::string SplitCapacityWarning(const ReportStore& keys, const ScheduleLines& schedule) {
  std::string warning;
  if (keys.ExtraSections > 0) {
    warning = std::to_string(keys.ExtraSections) + " report(s) beyond the first " + std::to_string(kReportKeyCapacity) +
              " are not listed on their own: their text stays in the last report.";
  }
  if (schedule.Dropped > 0) {
    if (!warning.empty()) warning += " ";
    warning += std::to_string(schedule.Dropped) + " schedule line(s) beyond the first " +
               std::to_string(kScheduleCapacity) + " are not loaded.";
  }
  return warning;
}

std::string SplitNamingWarning(const ReportStore& keys) {
  std::string warning;
  if (keys.GeneratedNames() > 0) {
    warning = std::to_string(keys.GeneratedNames()) +
              " report(s) have keys that cannot name their own files (or name files another report "
              "already has); they are kept under file names of the program's own and listed under their keys.";
  }
  if (keys.RepeatedKeys() > 0) {
    if (!warning.empty()) warning += " ";
    warning += std::to_string(keys.RepeatedKeys()) +
               " report(s) repeat the key of an earlier report: each replaces the earlier one.";
  }
  return warning;
}

std::vector<std::string> SplitWarnings(const ReportStore& keys, const ScheduleLines& schedule) {
  std::vector<std::string> warnings;
  for (std::string warning : {SplitNamingWarning(keys), SplitCapacityWarning(keys, schedule)})
    if (!warning.empty()) warnings.push_back(std::move(warning));
  return warnings;
}

std::string MergeWarning(const MergeOutcome& outcome) {
  if (outcome.Clean()) return {};
  std::string warning = "The reports are merged back, but " + std::to_string(outcome.Left.size()) +
                        " report file(s) could not be deleted and stay in the work folder: ";
  for (std::size_t i = 0; i < outcome.Left.size(); ++i) {
    if (i > 0) warning += "; ";
    warning += outcome.Left[i];
  }
  return warning;
}

MergeOutcome DeleteReportFiles(const std::vector<std::string>& paths) {
  MergeOutcome outcome;
  for (const std::string& path : paths) DeleteNoting(path, outcome);
  return outcome;
}

MergeOutcome MergeReports(const std::string& workFolder, ReportStore& keys) {
  std::vector<std::string> pending;
  MergeReportsDeferred(workFolder, keys, pending);
  return DeleteReportFiles(pending);
}

void MergeReportsDeferred(const std::string& workFolder, ReportStore& keys, std::vector<std::string>& pending,
                          std::optional<TextStamp>* written, File* replaced) {
  if (!keys.Complete()) {
    // The split stopped part way (or never ran): the text on disk is still the whole day,
    // and what the split wrote is only part of it.
    // The file table goes last, once every file it names is gone; one that this store did
    // not write (an earlier run's, whose start failed) stays for the next start.
    bool ownJournal = false;
    for (const std::string& name : keys.Created()) {
      if (name == names::kSplitJournal) {
        ownJournal = true;
        continue;
      }
      pending.push_back(workFolder + name);
    }
    keys.Reset(keys.Folder);
    if (ownJournal) pending.push_back(workFolder + std::string(names::kSplitJournal));
    return;
  }

  const std::string textPath = workFolder + std::string(names::kCombinedText);
  if (!FileExists(textPath)) return;

  // The merged text replaces the old one only when complete, and the report files go only
  // after that: a failure part way loses neither.
  ReplacingWriter out(textPath);
  TextStamper stamper;
  if (written) out.StampInto(stamper);
  std::vector<std::string> merged;  // sources and companions, in turn
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    const ReportFiles& files = keys.FilesAt(i);
    // A key found twice names one pair of files, which holds the later section.
    if (!seen.insert(files.Report).second) continue;
    std::string source = workFolder + files.Report;
    std::string companion = workFolder + files.Twin;
    if (MergesFromTwin(keys.Keys[i])) std::swap(source, companion);
    if (!FileExists(source)) continue;
    CopyLines(source, out);
    merged.push_back(std::move(source));
    merged.push_back(std::move(companion));
  }
  // Not one report file of a split that found reports is left (another run on the same folder
  // merged them back already, or they were removed): the new text would hold nothing of the
  // day, so the text stays as it is.
  if (merged.empty() && keys.Count() > 0)
    throw IoError("Cannot merge the reports back into", textPath,
                  "none of the day's report files is left in the folder, so the text is kept as it is");
  out.Commit(replaced);
  if (written) *written = stamper.Stamp();
  // The new text holds every report: merging again would only lose them, so a start after
  // a crash from here on only deletes the files.
  MarkSplitJournalMerged(workFolder, keys.FullKeys());
  keys.Reset(keys.Folder);
  pending.insert(pending.end(), std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
  pending.push_back(workFolder + std::string(names::kSplitJournal));
}

}  // namespace rozurazi
