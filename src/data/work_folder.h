// The names of the program's files and folders inside the work folder, each spelled once.
// Paths inside the program use "/" and UTF-8; the work folder itself ends in the separator.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace rozurazi::names {

// The work folder inside the user profile.
inline constexpr std::string_view kProfileSubfolder = "BrindlefieldData/Rozurazi/";

// Folders of the work folder, each with its trailing separator.
inline constexpr std::string_view kExecFolder = "Exec/";
inline constexpr std::string_view kDataFolder = "Data/";
inline constexpr std::string_view kHelpFolder = "Help/";
inline constexpr std::string_view kArchiveFolder = "Archive/";

// Files, relative to the work folder.
inline constexpr std::string_view kCombinedText = "Rozurazi.TXT";
inline constexpr std::string_view kSchedule = "DezoDump.LST";
// The schedule lines of the checked tracks that the last schedule print printed; the day's
// schedule above stays whole.
inline constexpr std::string_view kSchedulePrint = "DezoPrint.LST";
inline constexpr std::string_view kPrintFile = "Rozurazi.PRN";
inline constexpr std::string_view kPclFile = "Rozurazi.PCL";
inline constexpr std::string_view kScratchFile = "Rozurazi.TMP";
// Held by the one process that may write the work folder (the program, or a tool command).
inline constexpr std::string_view kLockFile = "Rozurazi.LCK";
// The file table of the day's split, kept until the merge-back (for a start after a crash).
inline constexpr std::string_view kSplitJournal = "Rozurazi.RUN";
// The size and hash of the combined text as decoded (to see changes made since).
inline constexpr std::string_view kTextStamp = "Rozurazi.STP";
inline constexpr std::string_view kDataFile = "Data/Rozurazi.DAT";
inline constexpr std::string_view kOptionsFile = "Exec/Rozurazi.OPT";
// The viewer's preferences that the options file has no line for (its four lines stay as
// older readers know them).
inline constexpr std::string_view kViewFile = "Exec/Rozurazi.INI";
inline constexpr std::string_view kHelpA = "Help/A-Report.HLP";
inline constexpr std::string_view kHelpX = "Help/X-Report.HLP";
inline constexpr std::string_view kHelpE = "Help/E-Report.HLP";
inline constexpr std::string_view kHelpB = "Help/B-Report.HLP";
inline constexpr std::string_view kHelpMenu = "Help/@-Report.HLP";  // shown when the "?" menu opens, if present

// The program file in Exec/, which the desktop shortcut starts.
#ifdef _WIN32
inline constexpr std::string_view kProgramFile = "Rozurazi.EXE";
#else
inline constexpr std::string_view kProgramFile = "Rozurazi";
#endif

// The desktop shortcut that starts the program.
inline constexpr std::string_view kShortcutCaption = "Brindlefield DEVEROZI";

// The names directly inside the work folder that belong to the program: no report may take one.
inline constexpr std::array<std::string_view, 13> kOwnNames = {
    kCombinedText, kSchedule,  kSchedulePrint, kPrintFile, kPclFile, kScratchFile, kLockFile,
    kSplitJournal, kTextStamp, "Exec",         "Data",     "Help",   "Archive",
};

// The files built into the program: the resource name, where it is written at start (in
// this order), and the file under resources/ it carries ("X" carries the bytes of "A"). The
// build reads this list to embed them: one entry a line, as it stands.
struct EmbeddedTarget {
  std::string_view resource;
  std::string_view path;
  std::string_view source;
};
inline constexpr std::array<EmbeddedTarget, 5> kEmbeddedTargets = {{
    {"A", kHelpA, "A-Report.HLP"},
    {"X", kHelpX, "A-Report.HLP"},
    {"E", kHelpE, "E-Report.HLP"},
    {"B", kHelpB, "B-Report.HLP"},
    {"Z", kSchedule, "DezoDump.LST"},
}};

}  // namespace rozurazi::names

namespace rozurazi {

// The work folder that the folder `folder` (ending in the separator) belongs to: `folder`
// itself when it is a work folder, else the work folder whose Exec/, Data/, Help/ or
// Archive/ it is (made absolute); empty when it lies in no work folder. A work folder is
// known by its lock file (which every run of the program and every tool command that
// writes the folder leaves there) or by its combined text.
std::string WorkFolderHolding(const std::string& folder);

}  // namespace rozurazi
