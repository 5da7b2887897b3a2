/*
 * Checks a candidate day's data file, copies it through a replacing writer, and swaps the open day
 * for the one it holds. Opening runs in a fixed order: check the header, write the copy
 * uncommitted, close the current day, commit the copy, then read the new day into a fresh state. A
 * failure between the close and the commit is answered by reading the day again from disk before
 * the error goes on to the caller.
 */
#include "data/day_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "data/file.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

// ASCII letters alike in either case: the day's file name is plain ASCII.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has, and would run past the end of a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The constant is the folder followed by the file name, so cutting off the folder's length leaves
// the bare name that a directory listing gives.
std::string_view DataFileName() { return names::kDataFile.substr(names::kDataFolder.size()); }

// The whole file at `from` into `out`, piece by piece.
void WriteFileInto(const std::string& from, ReplacingWriter& out) {
  File in = File::OpenForReading(from);
  constexpr std::size_t kPiece = std::size_t{256} * 1024;
  const std::unique_ptr<char[]> buffer(new char[kPiece]);
  for (;;) {
    // A read may fill only part of the buffer, so just the bytes got are written; zero ends the
    // loop, and an empty source writes nothing.
    const std::size_t got = in.Read(buffer.get(), kPiece);
    if (got == 0) break;
    out.Write(std::string_view(buffer.get(), got));
  }
  in.Close();
}

}  // namespace

std::string NotADataFileMessage(const std::string& path, const DataFileHeader& header, std::int64_t today) {
  std::string why;
  if (!header.HasHeader) {
    why = "it is shorter than the " + std::to_string(kDataBlockSize) + "-byte header every day's file begins with";
  } else if (!LooksLikeDataFile(header.Found, today)) {
    why = "its header announces " + std::to_string(header.Found.AnnouncedBlocks) + " text blocks where it holds " +
          std::to_string(header.Found.FoundBlocks) + ", and a date (" + header.Found.RaceDate +
          ") that is no racing day";
  } else {
    return {};
  }
  return "This file is not a day's data file from the service: \"" + path + "\" (" + why +
         "). Rozurazi cannot read the day's reports from it. Download the day's file again to get a fresh copy.";
}

std::string NotADataFileMessage(const std::string& path, std::int64_t today) {
  return NotADataFileMessage(path, ReadDataFileHeader(path), today);
}

void CopyDataFile(const std::string& from, const std::string& to) {
  if (SameFile(from, to)) return;
  ReplacingWriter out(to);
  WriteFileInto(from, out);
  out.Commit();
}

std::string AdoptDataFileName(const std::string& workFolder) {
  const std::string wanted = workFolder + std::string(names::kDataFile);
  if (FileExists(wanted)) return {};
  const std::string folder = workFolder + std::string(names::kDataFolder);
  std::vector<std::string> found = FileNamesIn(folder);  // sorted: one rule when several cases stand side by side
  // Only names that differ from the wanted one in letter case alone stay; if several do, the first
  // in sorted order is renamed and the others are left alone.
  std::erase_if(found, [](const std::string& name) { return !SameNameIgnoringCase(name, DataFileName()); });
  if (found.empty()) return {};
  RenameFile(folder + found.front(), wanted);
  return "The day's data file was named " + found.front() + " in \"" + folder + "\": Rozurazi renamed it " +
         std::string(DataFileName()) + ", the name it reads the day from, and read it.";
}

std::string OpenDayFile(const std::string& path, SettingsRecord& settings, MainState& state, StartupHost& host) {
  const std::string source = AbsolutePath(path);
  std::string refusal = NotADataFileMessage(source, TodayDayNumber());
  if (!refusal.empty()) return refusal;
  const std::string target = settings.WorkFolder + std::string(names::kDataFile);
  if (!FolderExists(settings.WorkFolder + std::string(names::kDataFolder)))
    CreateFolders(settings.WorkFolder + std::string(names::kDataFolder));
  // The copy is on the disk before the day changes: a full disk refuses it with the day intact.
  std::optional<ReplacingWriter> copy;
  // When the user opens the work folder's own data file, copy stays empty and the file is read
  // where it is.
  if (!SameFile(source, target)) {
    copy.emplace(target);
    WriteFileInto(source, *copy);
  }
  CommitClose(settings, state);
  std::string left;
  // Saved because assigning a fresh MainState would reset it; both the normal path and the
  // recovery put it back.
  const int printMode = state.PrintMode;
  try {
    left = FinishClose(settings, state);
    if (copy) copy->Commit();
  } catch (...) {
    // The day was merged back: it is read again as it now stands, then the error is told.
    state = MainState{};
    state.PrintMode = printMode;
    try {
      ReadDay(settings, state, host);
    } catch (...) {
      // the first error is the one to tell
    }
    // The inner handler has ended by now, so this rethrows the close or commit error, not one from
    // the second read.
    throw;
  }
  if (!left.empty()) host.WarnIncompleteData(left);
  state = MainState{};
  state.PrintMode = printMode;
  const DayRead day = ReadDay(settings, state, host);
  // Tested after ReadDay, so the buttons follow the combined text as the new day leaves it.
  host.SetArchiveButtonsEnabled(FileExists(settings.WorkFolder + std::string(names::kCombinedText)));
  const std::string notice = DayNotice(day, settings);
  if (!notice.empty()) host.ShowNotice(notice);
  return {};
}

}  // namespace rozurazi
