#include "data/day_record.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/archive.h"
#include "data/reports.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr std::string_view kSplitting = "split";
constexpr std::string_view kComplete = "complete";
constexpr std::string_view kMerged = "merged";
constexpr int kKeptNames = 9999;

std::string JournalPath(const std::string& workFolder) { return workFolder + std::string(names::kSplitJournal); }
std::string StampPath(const std::string& workFolder) { return workFolder + std::string(names::kTextStamp); }
std::string TextPath(const std::string& workFolder) { return workFolder + std::string(names::kCombinedText); }

// The records are replaced without waiting for the disk, as the report files are written:
// they guard against a process that ends without its close; after a power cut a record
// may be an older one, and the recovery then only removes files, never the text.
void WriteJournal(const std::string& workFolder, std::string_view state, const std::vector<std::string>& fullKeys) {
  ReplacingWriter out(JournalPath(workFolder), Replacement::Atomic);
  out.WriteLine(state);
  for (const std::string& key : fullKeys) out.WriteLine(key);
  out.Commit();
}

// The keys a split of the text at `path` gives its reports, in order.
std::vector<std::string> SectionKeysOf(const std::string& path) {
  std::vector<std::string> fullKeys;
  if (!FileExists(path)) return fullKeys;
  LineReader in(path);
  std::string line;
  while (in.ReadLine(line) && fullKeys.size() < kReportKeyCapacity) {
    std::string key = SectionStartKey(line);
    if (!key.empty()) fullKeys.push_back(std::move(key));
  }
  in.Close();
  return fullKeys;
}

std::string StampText(const TextStamp& stamp) { return std::to_string(stamp.size) + " " + std::to_string(stamp.hash); }

// The first archive name of the program's own not taken: Kept0001, Kept0002, ...
std::string FreeKeptName(const std::string& workFolder) {
  for (int n = 1; n <= kKeptNames; ++n) {
    std::string number = std::to_string(n);
    number.insert(0, 4 - std::min<std::size_t>(number.size(), 4), '0');
    std::string name = "Kept" + number;
    if (!FileExists(ArchivePath(workFolder, name))) return name;
  }
  throw IoError("Cannot keep the day's text", workFolder + std::string(names::kArchiveFolder),
                "every archive name from Kept0001 to Kept9999 is taken");
}

void DeleteIfThere(const std::string& path) {
  if (FileExists(path)) DeleteFile(path);
}

}  // namespace

// ---------------------------------------------------------------- the split's file table

SplitJournal::SplitJournal(const std::string& workFolder) : folder_(workFolder) {
  WriteJournal(folder_, kSplitting, {});
}

void SplitJournal::Complete(const std::vector<std::string>& fullKeys, const std::optional<TextStamp>& known) {
  // With the stamp of the text split: a recovery merges back only over that text.
  const std::optional<TextStamp> text = known ? known : StampOf(TextPath(folder_));
  WriteJournal(folder_, std::string(kComplete) + " " + (text ? StampText(*text) : std::string("none")), fullKeys);
}

void MarkSplitJournalMerged(const std::string& workFolder, const std::vector<std::string>& fullKeys) {
  if (FileExists(JournalPath(workFolder))) WriteJournal(workFolder, kMerged, fullKeys);
}

void RemoveSplitJournal(const std::string& workFolder) { DeleteIfThere(JournalPath(workFolder)); }

std::string RecoverInterruptedRun(const std::string& workFolder) {
  const std::string path = JournalPath(workFolder);
  if (!FileExists(path)) return {};
  std::string state;
  std::string splitText;  // the stamp of the text the split split
  std::vector<std::string> fullKeys;
  {
    LineReader in(path, TextEnd::Ordinary);
    std::string line;
    if (in.ReadLine(line)) {
      const std::size_t blank = line.find(' ');
      state = line.substr(0, blank);
      if (blank != std::string::npos) splitText = line.substr(blank + 1);
    }
    while (in.ReadLine(line))
      if (!line.empty()) fullKeys.push_back(line);
    in.Close();
  }
  if (state != kComplete && state != kMerged) fullKeys = SectionKeysOf(TextPath(workFolder));
  ReportStore keys = ReportStore::Named(workFolder, fullKeys);
  // A report's files each begin with its section line, so none is empty. The day merges back
  // only when every source the merge-back reads is there and holds text (a power cut may
  // leave files the disk never received); otherwise the text stays the whole day it was.
  bool anyFile = false;
  bool whole = true;
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    anyFile = anyFile || FileExists(keys.ReportPathAt(i)) || FileExists(keys.TwinPathAt(i));
    const std::string source = keys.MergeSourcePathAt(i);
    const std::optional<TextStamp> stamp = StampOf(source);
    whole = whole && stamp && stamp->size > 0;
  }
  if (state == kComplete && !FileExists(TextPath(workFolder))) {
    // Without the text the report files are all there is of the day: they stay, and the
    // table with them.
    return {};
  }
  if (state == kComplete && anyFile && whole) {
    const std::optional<TextStamp> text = StampOf(TextPath(workFolder));
    if (text && StampText(*text) == splitText) {
      // The run's reports, with whatever was done to them, become the text again.
      MergeReports(workFolder, keys);
      return "Rozurazi did not close at its last run; the reports of that run are merged back into " +
             std::string(names::kCombinedText) + ".";
    }
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < keys.Count(); ++i) {
      const std::string source = keys.MergeSourcePathAt(i);
      if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
    }
    // The text is already what these files merge into (the run ended after its merge-back
    // put the text in place): they are only left over.
    std::string merged;
    std::string line;
    for (const std::string& source : sources) {
      LineReader in(source);
      while (in.ReadLine(line)) merged.append(line).append("\r\n");
      in.Close();
    }
    if (text && StampText(*text) == StampText(StampOfBytes(merged))) {
      for (std::size_t i = 0; i < keys.Count(); ++i) {
        DeleteIfThere(keys.ReportPathAt(i));
        DeleteIfThere(keys.TwinPathAt(i));
      }
      RemoveSplitJournal(workFolder);
      return {};
    }
    // The text was replaced since that run split it: its reports are kept beside it.
    const std::string name = FreeKeptName(workFolder);
    SaveArchive(ArchivePath(workFolder, name), sources);
    for (std::size_t i = 0; i < keys.Count(); ++i) {
      DeleteIfThere(keys.ReportPathAt(i));
      DeleteIfThere(keys.TwinPathAt(i));
    }
    RemoveSplitJournal(workFolder);
    return "Rozurazi did not close at its last run, and " + std::string(names::kCombinedText) +
           " was replaced since: the reports of that run are kept as the archive \"" + name + "\", which Load offers.";
  }
  // An unfinished split (the text on disk is still the whole day), or a merge-back that
  // stopped after the text was in place: the files are only left over.
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    DeleteIfThere(keys.ReportPathAt(i));
    DeleteIfThere(keys.TwinPathAt(i));
  }
  RemoveSplitJournal(workFolder);
  return {};
}

// ---------------------------------------------------------------- the stamp of the text

void StampCombinedText(const std::string& workFolder) {
  const std::optional<TextStamp> stamp = StampOf(TextPath(workFolder));
  if (!stamp) {
    DeleteIfThere(StampPath(workFolder));
    return;
  }
  StampCombinedText(workFolder, *stamp);
}

void StampCombinedText(const std::string& workFolder, const TextStamp& stamp) {
  ReplacingWriter out(StampPath(workFolder), Replacement::Atomic);
  out.WriteLine(StampText(stamp));
  out.Commit();
}

bool CombinedTextAsStamped(const std::string& workFolder) {
  const std::optional<TextStamp> text = StampOf(TextPath(workFolder));
  if (!text || !FileExists(StampPath(workFolder))) return false;
  LineReader in(StampPath(workFolder));
  std::string line;
  in.ReadLine(line);
  in.Close();
  return line == StampText(*text);
}

std::string KeepChangedCombinedText(const std::string& workFolder) {
  if (!FileExists(TextPath(workFolder)) || CombinedTextAsStamped(workFolder)) return {};
  const std::string name = FreeKeptName(workFolder);
  SaveArchive(ArchivePath(workFolder, name), {TextPath(workFolder)});
  return std::string(names::kCombinedText) +
         " held changes made since it was decoded: they are kept as the archive \"" + name + "\", which Load offers.";
}

}  // namespace rozurazi
