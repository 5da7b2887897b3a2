#include "data/day_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "data/archive.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr std::string_view kSplitting = "split";
constexpr std::string_view kComplete = "complete";
constexpr std::string_view kMerged = "merged";
constexpr int kKeptNames = 9999;
// Marks a record whose stamps are taken in four lanes; earlier records took them word by word.
constexpr std::string_view kStampVersion = "stamp 4";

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

// The archives of the program's own name in the archive folder, oldest first: Kept0001, ...
std::vector<std::string> KeptNames(const std::string& workFolder) {
  std::vector<std::string> kept;
  for (std::string& name : ArchiveNames(workFolder)) {
    const bool ours = name.size() == 8 && name.compare(0, 4, "Kept") == 0 &&
                      std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ours) kept.push_back(std::move(name));
  }
  return kept;  // sorted by name, which is by number
}

std::string KeptName(int n) {
  std::string number = std::to_string(n);
  number.insert(0, 4 - std::min<std::size_t>(number.size(), 4), '0');
  return "Kept" + number;
}

// The archive name for the next text kept: one past the newest, so that the number tells
// the newest; the first free one once Kept9999 is taken.
std::string FreeKeptName(const std::string& workFolder) {
  const std::vector<std::string> kept = KeptNames(workFolder);
  const int newest = kept.empty() ? 0 : std::stoi(kept.back().substr(4));
  if (newest < kKeptNames) return KeptName(newest + 1);
  for (int n = 1; n <= kKeptNames; ++n) {
    std::string name = KeptName(n);
    if (!NameTaken(ArchivePath(workFolder, name))) return name;
  }
  throw IoError("Cannot keep the day's text", workFolder + std::string(names::kArchiveFolder),
                "every archive name from Kept0001 to Kept9999 is taken");
}

void DeleteIfThere(const std::string& path) {
  if (FileExists(path)) DeleteFile(path);
}

// The stamp of the archive SaveArchive writes of `sources`: their lines one after another.
TextStamp StampOfLines(const std::vector<std::string>& sources) {
  TextStamper stamper;
  std::string line;
  for (const std::string& source : sources) {
    LineReader in(source);
    while (in.ReadLine(line)) {
      stamper.Add(line.data(), line.size());
      stamper.Add("\r\n", 2);
    }
    in.Close();
  }
  return stamper.Stamp();
}

// The archive that holds exactly the bytes `stamp` stands for, or empty: the sizes are
// compared first, so only an archive of the same size is read.
std::string ArchiveHolding(const std::string& workFolder, const TextStamp& stamp) {
  for (const std::string& name : ArchiveNames(workFolder)) {
    const std::string path = ArchivePath(workFolder, name);
    std::uint64_t size = 0;
    std::int64_t time = 0;
    if (!FileSizeAndTime(path, size, time) || size != stamp.size) continue;
    const std::optional<TextStamp> held = StampOf(path);
    if (held && *held == stamp) return name;
  }
  return {};
}

struct Kept {
  std::string name;               // the archive that holds the text
  bool written = false;           // false: an archive held it already
  std::vector<std::string> gone;  // older archives of the program's own let go
};

// Keeps the lines of `sources` as an archive of the program's own name, unless an archive
// holds them already; then lets the oldest of the program's own go beyond kKeptArchives.
Kept KeepAsArchive(const std::string& workFolder, const std::vector<std::string>& sources) {
  Kept kept;
  kept.name = ArchiveHolding(workFolder, StampOfLines(sources));
  if (!kept.name.empty()) return kept;
  kept.name = FreeKeptName(workFolder);
  SaveArchive(ArchivePath(workFolder, kept.name), sources);
  kept.written = true;
  std::vector<std::string> ours = KeptNames(workFolder);
  for (std::size_t i = 0; i + kKeptArchives < ours.size(); ++i) {
    if (ours[i] == kept.name) continue;
    try {
      DeleteFile(ArchivePath(workFolder, ours[i]));
      kept.gone.push_back(ours[i]);
    } catch (const IoError&) {
      // an archive that cannot be deleted stays; the next one kept tries again
    }
  }
  return kept;
}

std::string Joined(std::string said, const std::string& more) {
  if (more.empty()) return said;
  return said.empty() ? more : said + " " + more;
}

// What became of archives of the program's own let go for `kept`; empty when none were.
std::string LetGoSentence(const Kept& kept) {
  if (kept.gone.empty()) return {};
  std::string said = "The oldest kept archive" + std::string(kept.gone.size() > 1 ? "s " : " ");
  for (std::size_t i = 0; i < kept.gone.size(); ++i) said += (i > 0 ? ", \"" : "\"") + kept.gone[i] + "\"";
  return said + (kept.gone.size() > 1 ? " were" : " was") + " let go: Rozurazi keeps the newest " +
         std::to_string(kKeptArchives) + ".";
}

// "`subject` are kept as the archive ...", or "are that archive already".
std::string KeptSentence(const Kept& kept, const std::string& subject = "they") {
  const std::string said =
      subject + (kept.written ? " are kept as the archive \"" + kept.name + "\", which Load offers."
                              : " are the archive \"" + kept.name + "\" already, which Load offers.");
  return Joined(said, LetGoSentence(kept));
}

// A few keys for the user: the first five, and how many more.
std::string KeyList(const std::vector<std::string>& keys) {
  std::string list;
  for (std::size_t i = 0; i < keys.size() && i < 5; ++i) list += (i > 0 ? ", " : "") + keys[i];
  if (keys.size() > 5) list += " and " + std::to_string(keys.size() - 5) + " more";
  return list;
}

// The day's record: the stamp of the day as decoded, the size and time of the text file it
// was taken of, and the stamp of the data file decoded.
struct Record {
  std::string day;  // "size hash", empty when there is none
  std::uint64_t textSize = 0;
  std::int64_t textTime = 0;
  bool textFacts = false;
  std::string data;      // "size day size hash", empty when there is none
  bool current = false;  // the stamps are this version's (else the earlier one-word hash)
};

Record ReadRecord(const std::string& workFolder) {
  Record record;
  if (!FileExists(StampPath(workFolder))) return record;
  LineReader in(StampPath(workFolder), TextEnd::Ordinary);
  std::string line;
  if (in.ReadLine(line)) record.day = line;
  while (in.ReadLine(line)) {
    if (line.rfind("text ", 0) == 0) {
      const char* at = line.c_str() + 5;
      char* end = nullptr;
      const unsigned long long size = std::strtoull(at, &end, 10);
      if (end == at || *end != ' ') continue;
      at = end + 1;
      const long long time = std::strtoll(at, &end, 10);
      if (end == at || *end != '\0') continue;
      record.textSize = size;
      record.textTime = time;
      record.textFacts = true;
    } else if (line.rfind("data ", 0) == 0) {
      record.data = line.substr(5);
    } else if (line == kStampVersion) {
      record.current = true;
    }
  }
  in.Close();
  return record;
}

void WriteRecord(const std::string& workFolder, const Record& record) {
  ReplacingWriter out(StampPath(workFolder), Replacement::Atomic);
  out.WriteLine(record.day);
  out.WriteLine(kStampVersion);
  if (record.textFacts)
    out.WriteLine("text " + std::to_string(record.textSize) + " " + std::to_string(record.textTime));
  if (!record.data.empty()) out.WriteLine("data " + record.data);
  out.Commit();
}

// What a split of the text gave each report, found again from the text: the stamp of the
// last section of each full key (the one its files hold), as the merge-back would take it,
// and the lines of the sections of `wanted` keys.
struct Sections {
  std::vector<std::string> fullKeys;  // in text order, as the split listed them
  std::unordered_map<std::string, TextStamp> stamps;
  std::unordered_map<std::string, std::string> texts;
};

Sections ScanSections(const std::string& textPath, const std::unordered_set<std::string>& wanted) {
  Sections found;
  LineReader in(textPath);
  std::string line;
  bool inReport = false;
  std::string current;  // the full key of the report the lines go to
  bool gathering = false;
  TextStamper stamper;
  std::string gathered;
  auto finish = [&] {
    if (!inReport) return;
    found.stamps[current] = stamper.Stamp();
    if (gathering) found.texts[current] = std::move(gathered);
    gathered.clear();
  };
  while (in.ReadLine(line)) {
    std::string key = SectionStartKey(line);
    if (!key.empty() && found.fullKeys.size() < kReportKeyCapacity) {
      // As the split does: a section beyond the table stays in the report before it.
      finish();
      found.fullKeys.push_back(key);
      current = std::move(key);
      inReport = true;
      gathering = wanted.count(current) > 0;
      stamper = TextStamper();
    }
    if (!inReport) continue;  // before the first section: in no report
    stamper.Add(line.data(), line.size());
    stamper.Add("\r\n", 2);
    if (gathering) gathered.append(line).append("\r\n");
  }
  finish();
  in.Close();
  return found;
}

// The report files of `keys`, each pair once, in the merge-back's order: the index of the
// report whose files they are.
std::vector<std::size_t> FilePairs(const ReportStore& keys) {
  std::vector<std::size_t> pairs;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < keys.Count(); ++i)
    if (seen.insert(keys.FilesAt(i).Report).second) pairs.push_back(i);
  return pairs;
}

// Deletes both files of every report of `keys`, then the file table; a file that cannot be
// deleted leaves the table, for the next start to try again, and is named in the result.
std::string RemoveRunFiles(const std::string& workFolder, const ReportStore& keys) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    paths.push_back(keys.ReportPathAt(i));
    paths.push_back(keys.TwinPathAt(i));
  }
  const MergeOutcome deleted = DeleteReportFiles(paths);
  if (deleted.Clean()) RemoveSplitJournal(workFolder);
  return MergeWarning(deleted);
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
  const std::string textPath = TextPath(workFolder);
  if (state != kComplete) {
    // An unfinished split (the text on disk is still the whole day, and no report was shown
    // yet to be changed), or a merge-back that put the text in place: the files are copies.
    if (state != kMerged) fullKeys = SectionKeysOf(textPath);
    return RemoveRunFiles(workFolder, ReportStore::Named(workFolder, fullKeys));
  }

  const ReportStore keys = ReportStore::Named(workFolder, fullKeys);
  const std::vector<std::size_t> pairs = FilePairs(keys);
  std::vector<std::string> missing;  // full keys whose merge-back source is not there
  std::unordered_set<std::string> missingSet;
  for (std::size_t i : pairs) {
    if (!FileExists(keys.MergeSourcePathAt(i))) {
      missing.push_back(keys.FullKeys()[i]);
      missingSet.insert(keys.FullKeys()[i]);
    }
  }
  const std::optional<TextStamp> text = StampOf(textPath);
  // A table an earlier version wrote holds the stamp as that version took it.
  auto asSplit = [&] {
    if (!text) return false;
    if (StampText(*text) == splitText) return true;
    const std::optional<TextStamp> legacy = LegacyStampOf(textPath);
    return legacy && StampText(*legacy) == splitText;
  };
  if (asSplit()) {
    // The text is the day as that run split it: each report is compared with its section.
    // An empty file that was not written after the split ended is one a power cut left
    // before its bytes reached the disk, not one the user emptied: its report comes from
    // the text, as a missing one does.
    std::uint64_t size = 0;
    std::int64_t journalTime = 0;
    const bool journalTimed = FileSizeAndTime(path, size, journalTime);
    std::vector<std::string> lost;
    for (std::size_t i : pairs) {
      const std::string& key = keys.FullKeys()[i];
      std::int64_t time = 0;
      if (missingSet.count(key) == 0 && FileSizeAndTime(keys.MergeSourcePathAt(i), size, time) && size == 0 &&
          (!journalTimed || time <= journalTime)) {
        lost.push_back(key);
        missingSet.insert(key);
      }
    }
    Sections sections = ScanSections(textPath, missingSet);
    if (sections.fullKeys == fullKeys) {
      std::vector<std::string> changed;
      for (std::size_t i : pairs) {
        const std::string& key = keys.FullKeys()[i];
        if (missingSet.count(key) > 0) continue;
        const std::optional<TextStamp> now = StampOf(keys.MergeSourcePathAt(i));
        if (!now || *now != sections.stamps[key]) changed.push_back(key);
      }
      // A lost file whose section was empty too is no loss.
      std::erase_if(lost, [&](const std::string& key) { return sections.stamps[key].size == 0; });
      if (changed.empty()) {
        // Nothing of that run changed a report: the text is the day already, byte for byte.
        return RemoveRunFiles(workFolder, keys);
      }
      // The run's reports, with whatever was done to them, become the text again; a report
      // whose file is gone is taken from the text as it was.
      {
        ReplacingWriter out(textPath);
        for (std::size_t i : pairs) {
          const std::string& key = keys.FullKeys()[i];
          if (missingSet.count(key) > 0) {
            out.Write(sections.texts[key]);
            continue;
          }
          CopyLines(keys.MergeSourcePathAt(i), out);
        }
        out.Commit();
      }
      MarkSplitJournalMerged(workFolder, fullKeys);
      std::string said = "Rozurazi did not close at its last run: the " + std::to_string(changed.size()) +
                         " report(s) changed in that run (" + KeyList(changed) + ") are merged back into " +
                         std::string(names::kCombinedText) + ".";
      if (!missing.empty())
        said += " The file(s) of " + std::to_string(missing.size()) + " report(s) (" + KeyList(missing) +
                ") were missing: they are taken from the text as it was before that run.";
      if (!lost.empty())
        said += " The file(s) of " + std::to_string(lost.size()) + " report(s) (" + KeyList(lost) +
                ") were empty, as the end of that run left them before they were written out: they are taken "
                "from the text as it was before that run.";
      return Joined(said, RemoveRunFiles(workFolder, keys));
    }
  }
  std::vector<std::string> sources;
  for (std::size_t i : pairs)
    if (missingSet.count(keys.FullKeys()[i]) == 0) sources.push_back(keys.MergeSourcePathAt(i));
  if (sources.empty()) return RemoveRunFiles(workFolder, keys);
  // The text is already what these files merge into (the run ended after its merge-back put
  // the text in place): they are only left over.
  if (text && missing.empty() && StampOfLines(sources) == *text) return RemoveRunFiles(workFolder, keys);
  // The text is gone or was replaced since that run split it: its reports are kept whole
  // beside it, before their files go.
  const Kept kept = KeepAsArchive(workFolder, sources);
  std::string said = "Rozurazi did not close at its last run, and " + std::string(names::kCombinedText) +
                     (text ? " was replaced since" : " is gone") + ": " +
                     KeptSentence(kept, "the reports of that run, as it left them,");
  if (!missing.empty())
    said += " The file(s) of " + std::to_string(missing.size()) + " of its report(s) (" + KeyList(missing) +
            ") were missing and are not in it.";
  return Joined(said, RemoveRunFiles(workFolder, keys));
}

// ---------------------------------------------------------------- the day's record

void StampCombinedText(const std::string& workFolder) {
  const std::optional<TextStamp> stamp = StampOf(TextPath(workFolder));
  if (!stamp) {
    DeleteIfThere(StampPath(workFolder));
    return;
  }
  StampCombinedText(workFolder, *stamp);
}

std::string DataStampText(const DataFileStamp& data) {
  return std::to_string(data.size) + " " + std::to_string(data.day) + " " + StampText(data.text);
}

void StampCombinedText(const std::string& workFolder, const TextStamp& stamp,
                       const std::optional<DataFileStamp>& dataFile) {
  Record record = ReadRecord(workFolder);
  record.day = StampText(stamp);
  // The file as it stands now is the one stamped: its size and time tell it at the next start.
  record.textFacts =
      FileSizeAndTime(TextPath(workFolder), record.textSize, record.textTime) && record.textSize == stamp.size;
  if (dataFile) record.data = DataStampText(*dataFile);
  WriteRecord(workFolder, record);
}

bool CombinedTextAsStamped(const std::string& workFolder) {
  const Record record = ReadRecord(workFolder);
  if (record.day.empty()) return false;
  std::uint64_t size = 0;
  std::int64_t time = 0;
  if (!FileSizeAndTime(TextPath(workFolder), size, time)) return false;
  if (record.current && record.textFacts && size == record.textSize && time == record.textTime) return true;
  const std::optional<TextStamp> text =
      record.current ? StampOf(TextPath(workFolder)) : LegacyStampOf(TextPath(workFolder));
  return text && StampText(*text) == record.day;
}

bool DayRecorded(const std::string& workFolder) { return !ReadRecord(workFolder).day.empty(); }

bool DataFileAsDecoded(const std::string& workFolder, std::string_view tag) {
  const Record record = ReadRecord(workFolder);
  if (record.data.empty()) return false;
  const std::string dataPath = workFolder + std::string(names::kDataFile);
  DataFileStamp data;
  try {
    data.size = FileSize(dataPath);
    const DataFileHeader header = ReadDataFileHeader(dataPath);
    if (!header.HasHeader) return false;
    data.day = header.Found.DayNumber;
    if (record.data.rfind(std::to_string(data.size) + " " + std::to_string(data.day) + " ", 0) != 0) return false;
    // Size and day agree: what the file decodes to tells the rest.
    data.text = DecodeDataFile(dataPath, std::string(), tag, {}, true).Text.value();
  } catch (const IoError&) {
    return false;  // a file that cannot be read is decoded as a new one, and says why
  }
  return DataStampText(data) == record.data;
}

std::string DecodeAgainQuestion(const std::string& workFolder) {
  return std::string(names::kCombinedText) +
         " holds changes made since the day was decoded from its data file (scratched horses, an archive "
         "loaded, or reports changed in a run that did not close), and the data file " +
         workFolder + std::string(names::kDataFile) +
         " is still the one it was decoded from.\n\nDecode the data file again? Yes: the day is decoded afresh, "
         "and the changed text is kept as an archive first, which Load offers. No: the changed day is used as it is.";
}

std::string KeepChangedCombinedText(const std::string& workFolder) {
  if (!FileExists(TextPath(workFolder)) || CombinedTextAsStamped(workFolder)) return {};
  const bool recorded = DayRecorded(workFolder);
  const Kept kept = KeepAsArchive(workFolder, {TextPath(workFolder)});
  if (!recorded) {
    // Nothing tells what the text held: it is kept, without a claim that it was changed.
    return std::string(names::kCombinedText) + " was there before the data file was decoded, with no record of " +
           "what it held: " + std::string(kept.written ? "it is kept as the archive \"" : "it is the archive \"") +
           kept.name + "\"" + (kept.written ? "" : " already") + ", which Load offers." +
           (kept.gone.empty() ? std::string() : " " + LetGoSentence(kept));
  }
  return std::string(names::kCombinedText) + " held changes made since it was decoded: " + KeptSentence(kept);
}

}  // namespace rozurazi
