#include "data/archive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/device_names.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr std::size_t kMaxNameCharacters = 12;
constexpr std::size_t kMaxExtensionCharacters = 3;
constexpr char kForbidden[] = "\"*+,/:;<=>?\\|";

// Beside the day's text while a load runs: the archive's copy, and the day's own text
// until the archive has been split. Both hold a blank, which no report key can hold.
constexpr std::string_view kStagedSuffix = " (archive)";
constexpr std::string_view kKeptSuffix = " (before load)";

std::filesystem::path FsPath(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(FsPath(path), ec);
}

// The files a split that did not complete has created; the text stays as it is.
void RemoveSplitFiles(const std::string& folder, ReportStore& keys) {
  if (!keys.Complete()) MergeReports(folder, keys);
  keys.Reset(folder);
}

void EnsureFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(FsPath(folder), ec)) return;
  std::filesystem::create_directory(FsPath(folder), ec);
  if (ec) throw IoError("Cannot create folder", folder, ec.message());
}

}  // namespace

bool IsValidArchiveName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t characters = 0;
  std::size_t dots = 0;
  std::size_t afterDot = 0;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32) return false;
    if (u < 0x80 && std::strchr(kForbidden, c) != nullptr) return false;
    if (IsContinuationByte(c)) continue;  // part of the character before
    ++characters;
    if (c == '.') {
      if (characters == 1 || ++dots > 1) return false;
    } else if (dots == 1) {
      ++afterDot;
    }
  }
  return characters <= kMaxNameCharacters && afterDot <= kMaxExtensionCharacters && !IsDeviceName(name);
}

std::string ArchivePath(const std::string& workFolder, std::string_view name) {
  return workFolder + std::string(names::kArchiveFolder) + std::string(name);
}

std::vector<std::string> ArchiveNames(const std::string& workFolder) {
  std::vector<std::string> found = FileNamesIn(workFolder + std::string(names::kArchiveFolder));
  std::erase_if(found, [](const std::string& name) { return !IsValidArchiveName(name); });
  return found;
}

std::vector<std::string> ArchiveSources(const ReportStore& keys, const std::vector<CatalogueRow>& rows) {
  std::vector<std::string> sources;
  for (std::string& path : CheckedReportPaths(keys, rows))
    if (FileExists(path)) sources.push_back(std::move(path));
  return sources;
}

void SaveArchive(const std::string& archivePath, const std::vector<std::string>& sources) {
  const std::size_t slash = archivePath.find_last_of('/');
  if (slash != std::string::npos) EnsureFolder(archivePath.substr(0, slash + 1));
  ReplacingWriter out(archivePath);
  for (const std::string& source : sources) CopyLines(source, out);
  out.Commit();
}

void LoadArchive(const std::string& archivePath, SettingsRecord& settings, ReportStore& keys, ScheduleLines& schedule,
                 ArchiveLoad& result) {
  result = ArchiveLoad();
  if (!FileExists(archivePath)) return;
  result.Found = true;
  const std::string& folder = settings.WorkFolder;
  const std::string text = folder + std::string(names::kCombinedText);
  const std::string staged = text + std::string(kStagedSuffix);
  const std::string kept = text + std::string(kKeptSuffix);

  // Splits the text in place again and rebuilds its list. When that fails too, the list
  // shows the reports the split completed, whose files exist.
  auto splitAndList = [&] {
    result.Rebuilt = true;
    result.Catalogue = rozurazi::Catalogue();
    keys.Reset(folder);
    if (!FileExists(text)) return;
    try {
      SplitReports(folder, keys, schedule);
      settings.EmaxChanged = true;
      result.Catalogue = BuildCatalogue(settings, keys);
    } catch (const Error&) {
      try {
        result.Catalogue = BuildCatalogue(settings, keys);
      } catch (const Error&) {
        result.Catalogue = rozurazi::Catalogue();
      }
      throw;
    }
  };
  // After a failure: the day's text back in place, split again; the first error goes on.
  auto restoreDay = [&](bool hadText) {
    if (hadText && FileExists(kept)) {
      try {
        RenameFile(kept, text);
      } catch (const Error&) {
      }
    }
    if (!hadText) RemoveQuietly(text);
    try {
      splitAndList();
    } catch (const Error&) {
    }
  };

  // 1. The archive's copy, complete before anything of the day changes.
  {
    ReplacingWriter copy(staged);
    CopyLines(archivePath, copy);
    copy.Commit();
  }
  // 2. The day's reports back into its text; a failure here changes nothing.
  try {
    result.Merged = MergeReports(folder, keys);
  } catch (...) {
    RemoveQuietly(staged);
    throw;
  }
  // 3. The copy in place of the text, the day's text kept until the archive is split.
  const bool hadText = FileExists(text);
  try {
    if (hadText) RenameFile(text, kept);
    RenameFile(staged, text);
  } catch (...) {
    RemoveQuietly(staged);
    restoreDay(hadText);
    throw;
  }
  // 4. The archive split and listed.
  try {
    SplitReports(folder, keys, schedule);
    settings.EmaxChanged = true;
    result.Rebuilt = true;
    result.Catalogue = BuildCatalogue(settings, keys);
  } catch (...) {
    try {
      RemoveSplitFiles(folder, keys);
    } catch (const Error&) {
    }
    restoreDay(hadText);
    throw;
  }
  if (hadText) DeleteFile(kept);
}

void RecoverInterruptedLoad(const std::string& workFolder) {
  const std::string text = workFolder + std::string(names::kCombinedText);
  const std::string staged = text + std::string(kStagedSuffix);
  const std::string kept = text + std::string(kKeptSuffix);
  // A copy of the archive cut off before it was complete.
  RemoveQuietly(ReplacingWriter::TemporaryName(staged));
  const bool hasText = FileExists(text), hasStaged = FileExists(staged), hasKept = FileExists(kept);
  if (hasKept && !hasText) {
    // Cut off between the two renames: the day's text, merged back whole, goes back.
    RenameFile(kept, text);
    RemoveQuietly(staged);
  } else if (hasKept && !hasStaged) {
    // The archive's text was in place: the load is finished.
    DeleteFile(kept);
  } else if (hasStaged && !hasText) {
    // A day without a text of its own: the archive's complete copy is the load's text.
    RenameFile(staged, text);
  } else if (hasStaged) {
    // The day's text had not moved yet: the load is undone.
    RemoveQuietly(staged);
  }
}

}  // namespace rozurazi
