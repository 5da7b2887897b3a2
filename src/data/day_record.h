// What the work folder records about the day's text beyond the text itself, so that nothing
// of the user's is lost by a start:
//  - the split's file table (Rozurazi.RUN), written as the split goes and removed by the
//    merge-back, so that a start after a crash or power cut finds that run's report files
//    and merges them back (or removes those of a split that never finished);
//  - the day's record (Rozurazi.STP): the stamp (size and hash) of the text as the program
//    last wrote it as the day decoded, unchanged (by the decode, or by a merge-back of an
//    unchanged day), with the size and time of that file, so that an unchanged text is known
//    without reading it; and the stamp of the data file decoded. A start keeps a text holding
//    changes made since (a scratch, a loaded archive) before it decodes the data file over it.
#pragma once

#include "data/text_stamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/text_io.h"

namespace rozurazi {

// The split's file table: a line saying how far the run got, then, once the split is
// complete, the section keys in text order, one line each. While the split runs the text
// on disk is the day as split, so the keys of an unfinished split are those of that text.
class SplitJournal {
 public:
  // Starts the table of a split into `workFolder`, replacing any earlier one.
  explicit SplitJournal(const std::string& workFolder);
  // The split ran to its end: its files hold the day until they are merged back. `known` is
  // the stamp of the text split, when the caller has it (else it is taken from the file).
  void Complete(const std::vector<std::string>& fullKeys, const std::optional<TextStamp>& known = std::nullopt);

 private:
  std::string folder_;
};

// The merge-back put the new text in place: the files it names are only left to delete.
void MarkSplitJournalMerged(const std::string& workFolder, const std::vector<std::string>& fullKeys);
// The report files are gone: the table goes too.
void RemoveSplitJournal(const std::string& workFolder);

// Before anything else touches the report files: a table left by a run that ended without
// its close is acted on and removed, and no report file is deleted before what it holds is
// in the text or in an archive.
//  - A complete split over the text still on disk: the reports are compared with the text.
//    When none was changed the text is the day already and stays as it is (the files go).
//    Otherwise the day is merged back as a close does: every report file that is there, an
//    empty one as empty; a report whose file is missing is taken from the text.
//  - A complete split whose text is gone or was replaced since: unless the text is what
//    those files merge into (the run ended after its merge-back put it in place), the run's
//    report files are kept whole as an archive KeptNNNN.
//  - An unfinished split (the text is the whole day) or a merge-back that had put the text
//    in place: the files are copies of what the text holds, and go.
// Returns what the user is told of what was done, empty when nothing of the user's moved.
std::string RecoverInterruptedRun(const std::string& workFolder);

// What tells the data file a day was decoded from: its size, its day number and the stamp of
// the text it decodes to (so a copy of the same file, or one differing only where the
// decode writes the subscriber's tag, is the same day's file).
struct DataFileStamp {
  std::uint64_t size = 0;
  std::uint16_t day = 0;
  TextStamp text;
};

// Records Rozurazi.TXT as it is now as the day as decoded (no record when there is no text).
void StampCombinedText(const std::string& workFolder);
// The same for a text whose stamp is known (taken as it was written). With `dataFile`, the
// data file it was decoded from is recorded too; without, the one recorded before stays.
void StampCombinedText(const std::string& workFolder, const TextStamp& stamp,
                       const std::optional<DataFileStamp>& dataFile = std::nullopt);
// True when Rozurazi.TXT is the text last stamped (false without a text or a stamp). A text
// whose size and time are those recorded with the stamp is not read.
bool CombinedTextAsStamped(const std::string& workFolder);
// True when the work folder holds a record of the day (a text without one was never decoded
// or merged back by this program, as far as it can tell).
bool DayRecorded(const std::string& workFolder);
// True when Data/Rozurazi.DAT is the data file the recorded day was decoded from, with the
// subscriber tag `tag` (it is decoded without writing a text when its size and day match).
bool DataFileAsDecoded(const std::string& workFolder, std::string_view tag);

// The question a start asks when Rozurazi.TXT holds changes made since it was decoded from
// the data file that is still there: Yes decodes the data file again (the changed text kept
// as an archive first), No keeps the changed day.
std::string DecodeAgainQuestion(const std::string& workFolder);

// The archives of the program's own name kept at most: when a new one makes more, the oldest
// go (and the user is told).
constexpr int kKeptArchives = 10;

// When Rozurazi.TXT exists and is not the text last stamped, copies it into an archive under
// a name of the program's own ("Kept0001", one past the newest) and returns one line that
// says so; a copy that would be byte for byte an archive already there is not written again
// (the line then names that archive). Otherwise returns empty and does nothing.
std::string KeepChangedCombinedText(const std::string& workFolder);

}  // namespace rozurazi
