/*
 * Turns raw argument text into checked numbers, letters, folder paths, locks and list settings,
 * with UsageError for a number, letter or missing mode that does not fit. Both public lock
 * functions end in one helper, which passes the directory through Folder, looks up the work folder
 * it belongs to and returns a default-constructed lock when there is nothing to take.
 */
#include "tools/tool_args.h"

#include <charconv>
#include <cstdint>

#include "data/file.h"
#include "data/work_folder.h"

namespace rozurazi::tool {

long long Integer(const std::string& text, long long lo, long long hi, const std::string& what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot read, so "12x" leaves ptr short of end; a
  // leading blank or plus sign fails, and overflow comes back in ec.
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    throw UsageError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not \"" + text + "\"");
  }
  return value;
}

std::string Folder(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  // A command works on one folder: no write below it follows a link.
  GuardFolder(dir);
  return dir;
}

namespace {

FolderLock LockWorkFolderBesides(const std::string& dir, const std::string& held) {
  const std::string workFolder = WorkFolderHolding(Folder(dir));
  // The system would let one process wait on its own lock: the one it holds is not taken again.
  if (workFolder.empty() || (!held.empty() && SameFile(workFolder, held))) return FolderLock();
  return FolderLock::Acquire(workFolder);
}

}  // namespace

FolderLock LockWorkFolderHolding(const std::string& dir) { return LockWorkFolderBesides(dir, {}); }

FolderLock LockWorkFolderOfFile(const std::string& path, const std::string& held) {
  const std::size_t cut = path.find_last_of("/\\");
  // A bare file name gives an empty folder, which Folder turns into "./"; keeping the separator
  // makes "/x" give "/" and not that empty case.
  return LockWorkFolderBesides(cut == std::string::npos ? std::string() : path.substr(0, cut + 1), held);
}

char LayoutLetter(const std::string& text) {
  if (text.size() != 1 || text[0] < 'G' || text[0] > 'J') {
    throw UsageError("the layout is one letter (G, H, I or J), not \"" + text + "\"");
  }
  return text[0];
}

int PrintMode(const Arguments& a) {
  if (!a.Has("--mode")) throw UsageError("--mode is needed (0-3 print through the printer driver, 4-7 as PCL)");
  return static_cast<int>(Integer(a.Value("--mode"), 0, 7, "the print mode"));
}

SettingsRecord ListSettings(const std::string& dir, const Arguments& a) {
  SettingsRecord settings;
  settings.WorkFolder = Folder(dir);
  if (a.Has("--types")) settings.SelectedReportTypes = a.Value("--types");
  if (a.Has("--groups")) settings.SelectedGroups = a.Value("--groups");
  if (a.Has("--emax")) settings.emax = static_cast<std::uint16_t>(Integer(a.Value("--emax"), 0, 0xFFFF, "emax"));
  // Set without --emax too, so the default emax also limits; CatalogueCommand overrides it for
  // --no-limit.
  settings.EmaxChanged = true;
  return settings;
}

}  // namespace rozurazi::tool
