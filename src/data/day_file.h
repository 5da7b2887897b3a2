// The day's data file as the user hands it over: whether a file is one (from its header and
// size, before anything is decoded), its copy into the work folder, and a Data/ that holds it
// under another case of its name.
#pragma once

#include <cstdint>
#include <string>

#include "data/decode.h"
#include "data/session.h"

namespace rozurazi {

// What the user is told of the file at `path` that is not a day's data file: no header, or
// a header that both overstates the blocks and names no racing day (LooksLikeDataFile).
// Empty when it looks like one.
std::string NotADataFileMessage(const std::string& path, const DataFileHeader& header, std::int64_t today);
// The same, the header read from `path` (IoError when it cannot be read).
std::string NotADataFileMessage(const std::string& path, std::int64_t today);

// Copies the file at `from` to `to`, replacing it durably: written beside it, put on the disk,
// renamed over it. `to` is left as it was when any step fails. Copying a file onto itself
// changes nothing.
void CopyDataFile(const std::string& from, const std::string& to);

// A Data/ folder of `workFolder` holding the day's file only under another case of its name
// (rozurazi.dat): the file is renamed to the name the program reads. Returns what the user is
// told of it (empty when nothing was renamed: the file is there under its name, or none is).
std::string AdoptDataFileName(const std::string& workFolder);

// Opens the day's file at `path` in place of the day of `state`, as the window's Open, a file
// dropped on it and the command line do. The file is checked first (header and size); one
// that is not a day's data file is refused and nothing changes: the refusal is returned.
// Otherwise it is copied beside Data/Rozurazi.DAT, the current day merged back as a close
// does (report files deleted, options written), the copy renamed into place, and the start's
// day steps run again on `host` (ReadDay, then its notice). Returns empty then.
// An error before the merge-back leaves everything as it was; one after it leaves the day
// read again from what is on disk, so the window and the files agree, and is raised.
std::string OpenDayFile(const std::string& path, SettingsRecord& settings, MainState& state, StartupHost& host);

}  // namespace rozurazi
