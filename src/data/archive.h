// Archives: copies of chosen reports kept under a name the user types, in the work
// folder's Archive folder, and loaded back in place of the day's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"

namespace rozurazi {

// An archive name: 1 to 12 characters (UTF-8, counted as characters), each above the
// blank; none of " * + , / : ; < = > ? \ |; at most one ".", not first, with at most
// three characters after it; not a name Windows keeps for a device (CON, NUL.TXT, ...).
bool IsValidArchiveName(std::string_view name);

// WorkFolder + "Archive/" + name.
std::string ArchivePath(const std::string& workFolder, std::string_view name);

// The names of the archives in the archive folder (valid names of regular files only),
// sorted; none when the folder is missing.
std::vector<std::string> ArchiveNames(const std::string& workFolder);

// The report files of the checked rows in list order, those that exist (padding rows and
// missing reports are left out).
std::vector<std::string> ArchiveSources(const ReportStore& keys, const std::vector<CatalogueRow>& rows);

// Writes the lines of `sources` one after another into the archive at `archivePath`,
// creating the archive folder when it is missing. The archive replaces any earlier one of
// that name only once it is complete; a failure leaves the earlier one as it was.
void SaveArchive(const std::string& archivePath, const std::vector<std::string>& sources);

struct ArchiveLoad {
  bool Found = false;             // an archive of that name exists
  bool Rebuilt = false;           // the report files and the list changed: load `Catalogue`
  MergeOutcome Merged;            // files of the day the merge-back could not delete
  rozurazi::Catalogue Catalogue;  // the list after the load, or the day's list again after a failure
};

// Loads the archive at `archivePath` in place of the day: the report files are merged
// back, Rozurazi.TXT becomes a copy of the archive, it is split, EmaxChanged is set and
// the list is rebuilt (with the default check marks). Nothing is touched when there is no
// archive of that name.
//
// A failure part way leaves the day as it was: up to the merge-back nothing has changed;
// after it the day's text is put back and split again. The error then propagates, with
// `result` describing the list that agrees with the report files.
void LoadArchive(const std::string& archivePath, SettingsRecord& settings, ReportStore& keys, ScheduleLines& schedule,
                 ArchiveLoad& result);

// After a load that was cut off (the process killed or the power lost part way), what its
// staging files beside Rozurazi.TXT in `workFolder` say: a load that had not yet put the
// archive in place is undone (the day's text back as "Rozurazi.TXT"), one that had is
// finished; the staging files are removed either way. Nothing to do when there are none.
void RecoverInterruptedLoad(const std::string& workFolder);

}  // namespace rozurazi
