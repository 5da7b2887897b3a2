// What the work folder records about the day's text beyond the text itself, so that nothing
// of the user's is lost by a start:
//  - the split's file table (Rozurazi.RUN), written as the split goes and removed by the
//    merge-back, so that a start after a crash or power cut finds that run's report files
//    and merges them back (or removes those of a split that never finished);
//  - a stamp of the text as decoded (Rozurazi.STP: its size and hash), so that a start
//    keeps a text holding changes made since (a scratch, a loaded archive) before it
//    decodes the data file over it.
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
// its close is acted on and removed. A complete split's files are merged back into
// Rozurazi.TXT; an unfinished split's files, or those of a merge-back that stopped after
// the text was in place, are deleted. Returns one line for the user when reports were
// merged back, else empty.
std::string RecoverInterruptedRun(const std::string& workFolder);

// Records Rozurazi.TXT as it is now as the text as decoded (no record when there is no text).
void StampCombinedText(const std::string& workFolder);
// The same for a text whose stamp is known (taken as it was written).
void StampCombinedText(const std::string& workFolder, const TextStamp& stamp);
// True when Rozurazi.TXT is the text last stamped (false without a text or a stamp).
bool CombinedTextAsStamped(const std::string& workFolder);

// When Rozurazi.TXT exists and is not the text last stamped, copies it into an archive under
// a name of the program's own ("Kept0001", the first one free) and returns one line that
// says so; otherwise returns empty and does nothing.
std::string KeepChangedCombinedText(const std::string& workFolder);

}  // namespace rozurazi
