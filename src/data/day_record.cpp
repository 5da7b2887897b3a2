#include "data/day_record.h"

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

void WriteJournal(const std::string& workFolder, std::string_view state, const std::vector<std::string>& fullKeys) {
  ReplacingWriter out(JournalPath(workFolder));
  out.WriteLine(state);
  for (const std::string& key : fullKeys) out.WriteLine(key);
  out.Commit();
}

void DeleteIfThere(const std::string& path) {
  if (FileExists(path)) DeleteFile(path);
}

}  // namespace

// ---------------------------------------------------------------- the split's file table

SplitJournal::SplitJournal(const std::string& workFolder)
    : folder_(workFolder), file_(File::Create(JournalPath(workFolder))) {
  const std::string first = std::string(kSplitting) + "\r\n";
  file_.Write(first.data(), first.size());
}

void SplitJournal::Add(std::string_view fullKey) {
  // Each key reaches the system before its report's files do, so a process killed at any
  // moment leaves a table naming every file it made.
  std::string line(fullKey);
  line += "\r\n";
  file_.Write(line.data(), line.size());
}

void SplitJournal::Complete(const std::vector<std::string>& fullKeys) {
  file_.Close();
  WriteJournal(folder_, kComplete, fullKeys);
}

void MarkSplitJournalMerged(const std::string& workFolder, const std::vector<std::string>& fullKeys) {
  if (FileExists(JournalPath(workFolder))) WriteJournal(workFolder, kMerged, fullKeys);
}

void RemoveSplitJournal(const std::string& workFolder) { DeleteIfThere(JournalPath(workFolder)); }

std::string RecoverInterruptedRun(const std::string& workFolder) {
  const std::string path = JournalPath(workFolder);
  if (!FileExists(path)) return {};
  std::string state;
  std::vector<std::string> fullKeys;
  {
    LineReader in(path, TextEnd::Ordinary);
    std::string line;
    if (in.ReadLine(line)) state = line;
    while (in.ReadLine(line))
      if (!line.empty()) fullKeys.push_back(line);
    in.Close();
  }
  ReportStore keys = ReportStore::Named(workFolder, fullKeys);
  bool anyFile = false;
  for (std::size_t i = 0; i < keys.Count() && !anyFile; ++i)
    anyFile = FileExists(keys.ReportPathAt(i)) || FileExists(keys.TwinPathAt(i));
  if (state == kComplete && !FileExists(TextPath(workFolder))) {
    // Without the text the report files are all there is of the day: they stay, and the
    // table with them.
    return {};
  }
  if (state == kComplete && anyFile) {
    // The run's reports, with whatever was done to them, become the text again.
    MergeReports(workFolder, keys);
    return "Rozurazi did not close at its last run; the reports of that run are merged back into " +
           std::string(names::kCombinedText) + ".";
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

std::optional<TextStamp> StampOf(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  File in = File::OpenForReading(path);
  constexpr std::size_t kChunk = 1 << 16;
  auto buffer = std::make_unique<unsigned char[]>(kChunk);
  TextStamp stamp;
  stamp.hash = 0xcbf29ce484222325u;  // 64-bit FNV-1a
  for (;;) {
    const std::size_t n = in.Read(buffer.get(), kChunk);
    if (n == 0) break;
    stamp.size += n;
    for (std::size_t i = 0; i < n; ++i) stamp.hash = (stamp.hash ^ buffer[i]) * 0x100000001b3u;
  }
  in.Close();
  return stamp;
}

void StampCombinedText(const std::string& workFolder) {
  const std::optional<TextStamp> stamp = StampOf(TextPath(workFolder));
  if (!stamp) {
    DeleteIfThere(StampPath(workFolder));
    return;
  }
  ReplacingWriter out(StampPath(workFolder));
  out.WriteLine(std::to_string(stamp->size) + " " + std::to_string(stamp->hash));
  out.Commit();
}

bool CombinedTextAsStamped(const std::string& workFolder) {
  const std::optional<TextStamp> text = StampOf(TextPath(workFolder));
  if (!text || !FileExists(StampPath(workFolder))) return false;
  LineReader in(StampPath(workFolder));
  std::string line;
  in.ReadLine(line);
  in.Close();
  return line == std::to_string(text->size) + " " + std::to_string(text->hash);
}

std::string KeepChangedCombinedText(const std::string& workFolder) {
  if (!FileExists(TextPath(workFolder)) || CombinedTextAsStamped(workFolder)) return {};
  for (int n = 1; n <= kKeptNames; ++n) {
    std::string name = std::to_string(n);
    name = "Kept" + std::string(4 - std::min<std::size_t>(name.size(), 4), '0') + name;
    const std::string path = ArchivePath(workFolder, name);
    if (FileExists(path)) continue;
    SaveArchive(path, {TextPath(workFolder)});
    return std::string(names::kCombinedText) +
           " held changes made since it was decoded: they are kept as the archive \"" + name + "\", which Load offers.";
  }
  throw IoError("Cannot keep the changed text", TextPath(workFolder),
                "every archive name from Kept0001 to Kept9999 is taken");
}

}  // namespace rozurazi
