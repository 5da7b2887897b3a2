// The commands of rozurazi-tool that need the core alone: decoding, dates, splitting and
// merging, the catalogue, the line limiter, the odds scratch, the options file, the sample day
// and the PCL composer.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/scratch.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/folder_lock.h"
#include "print/pcl_compose.h"
#include "tools/sample_day.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

constexpr int kMaxSampleReports = 20000;

int Decode(const Arguments& a) {
  std::string tag = a.Has("--tag") ? a.Value("--tag") : std::string(SettingsRecord().SubscriberTag.str());
  // The decoder writes four tag characters at every tag span.
  if (tag.size() < 4) throw UsageError("the tag needs at least four characters");
  const FolderLock lock = LockWorkFolderOfFile(a.positional[1]);
  DecodeResult result = DecodeDataFile(a.positional[0], a.positional[1], ShortString<15>(tag).str());
  std::cout << result.RaceDate << "\n";
  const std::string warning = DataFileWarning(result, TodayDayNumber());
  if (!warning.empty()) std::cerr << warning << "\n";
  return 0;
}

int Date(const Arguments& a) {
  auto day = static_cast<std::uint16_t>(Integer(a.positional[0], 0, 0xFFFF, "the day number"));
  std::cout << FormatDayNumber(day) << "\n";
  return 0;
}

void Warn(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) std::cerr << "rozurazi-tool: " << warning << "\n";
}

// Ends the key list of a split that stopped part way; holds a blank, so no key reads so.
constexpr std::string_view kIncompleteLine = "split incomplete";
constexpr std::string_view kScheduleLine = "schedule ";

int Split(const Arguments& a) {
  const FolderLock lock = FolderLock::Acquire(Folder(a.positional[0]));
  ReportStore keys;
  ScheduleLines schedule;
  try {
    SplitReports(Folder(a.positional[0]), keys, schedule);
  } catch (...) {
    // The keys whose files were written, so that a merge can remove them.
    for (const std::string& key : keys.FullKeys()) std::cout << key << "\n";
    if (!keys.FullKeys().empty()) std::cout << kIncompleteLine << "\n";
    std::cout.flush();
    throw;
  }
  // The keys as the text holds them: merge names the files from them as split did.
  for (const std::string& key : keys.FullKeys()) std::cout << key << "\n";
  std::cout << kScheduleLine << schedule.Count() << "\n";
  Warn(SplitWarnings(keys, schedule));
  return 0;
}

int Merge(const Arguments& a) {
  const std::string folder = Folder(a.positional[0]);
  const FolderLock lock = FolderLock::Acquire(folder);
  std::vector<std::string> fullKeys;
  bool incomplete = false;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The "schedule N" line of split's output, and empty lines, name no report.
    if (line.empty() || line.rfind(kScheduleLine, 0) == 0) continue;
    if (line == kIncompleteLine) {
      incomplete = true;
      continue;
    }
    if (SectionStartKey("\x0C@" + line) != line) {
      throw Error("Cannot merge", "", "\"" + line + "\" is not a report key (it holds a blank or a control character)");
    }
    if (fullKeys.size() == kReportKeyCapacity) {
      throw Error("Cannot merge", "", "more than " + std::to_string(kReportKeyCapacity) + " report keys");
    }
    fullKeys.push_back(line);
  }
  ReportStore keys = ReportStore::Named(folder, fullKeys);
  // What a failed split wrote is only part of the day: the merge removes it, the split's file
  // table with it, and keeps the text.
  if (incomplete) {
    keys.SetComplete(false);
    keys.NoteCreated(std::string(names::kSplitJournal));
  }
  // A merge that would leave an empty text of a day is a mistake (keys of another folder, a
  // merge already done, nothing piped in): refused unless asked for.
  const std::string textPath = folder + std::string(names::kCombinedText);
  std::error_code ec;
  const bool textHoldsSomething = FileExists(textPath) && !std::filesystem::is_empty(textPath, ec);
  if (!incomplete && textHoldsSomething && !a.Flag("--allow-empty")) {
    if (fullKeys.empty()) {
      throw Error("Cannot merge", textPath,
                  "no report keys on standard input; the text is left as it is (--allow-empty merges an empty list)");
    }
    bool anySource = false;
    for (std::size_t i = 0; i < keys.Count() && !anySource; ++i) {
      anySource = FileExists(keys.MergeSourcePathAt(i));
    }
    if (!anySource) {
      throw Error("Cannot merge", textPath,
                  "none of the " + std::to_string(keys.Count()) +
                      " report keys names a report file in the folder; the text is left as it is (--allow-empty "
                      "merges anyway)");
    }
  }
  // A list that leaves out reports of the text (a list cut short, another day's keys) would
  // rewrite the day without them: refused unless asked for.
  if (!incomplete && textHoldsSomething && !fullKeys.empty() && !a.Flag("--partial")) {
    const std::set<std::string> listed(fullKeys.begin(), fullKeys.end());
    std::size_t sections = 0, missing = 0;
    LineReader text(textPath);
    for (std::string textLine; text.ReadLine(textLine);) {
      const std::string key = SectionStartKey(textLine);
      if (key.empty()) continue;
      ++sections;
      if (listed.count(key) == 0) ++missing;
    }
    if (missing > 0) {
      throw Error("Cannot merge", textPath,
                  std::to_string(missing) + " of the text's " + std::to_string(sections) +
                      " reports are not in the key list; the text is left as it is (--partial merges only the "
                      "reports listed)");
    }
  }
  const MergeOutcome outcome = MergeReports(folder, keys);
  const std::string warning = MergeWarning(outcome);
  if (!warning.empty()) std::cerr << "rozurazi-tool: " << warning << "\n";
  return 0;
}

int CatalogueCommand(const Arguments& a) {
  SettingsRecord settings = ListSettings(a.positional[0], a);
  settings.EmaxChanged = !a.Flag("--no-limit");
  const FolderLock lock = FolderLock::Acquire(settings.WorkFolder);
  ReportStore keys;
  ScheduleLines schedule;
  // As the window's start does: the listed E reports written limited by the split.
  if (settings.EmaxChanged) {
    SplitReportsLimited(settings, keys, schedule);
  } else {
    SplitReports(settings.WorkFolder, keys, schedule);
  }
  const Catalogue catalogue = BuildCatalogue(settings, keys, EReports::LimitedBySplit);
  Warn(DayWarnings(keys, schedule, catalogue));
  for (const CatalogueRow& row : catalogue.Rows) std::cout << (row.Checked ? "[x] " : "[ ] ") << row.Text << "\n";
  std::cout << "selected " << catalogue.Selected << "\n";
  return 0;
}

int Limit(const Arguments& a) {
  auto limit = static_cast<int>(
      Integer(a.positional[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "the limit"));
  const FolderLock lock = LockWorkFolderOfFile(a.positional[1]);
  LimitPerformanceLinesBetween(a.positional[0], a.positional[1], limit);
  return 0;
}

int Options(const Arguments& a) {
  SettingsRecord settings;
  ReadOptions(settings, a.positional[0]);
  std::cout << "ReservedOptionsLine=" << settings.ReservedOptionsLine.str() << "\n"
            << "SelectedReportTypes=" << settings.SelectedReportTypes.str() << "\n"
            << "SelectedGroups=" << settings.SelectedGroups.str() << "\n"
            << "OptionFlags=" << settings.OptionFlags << "\n"
            << "emax=" << settings.emax << "\n";
  return 0;
}

int Scratch(const Arguments& a) {
  // A report file of a work folder lies in the work folder itself.
  const FolderLock lock = LockWorkFolderOfFile(a.positional[0]);
  const std::string unscaled = UnscaledOddsMessage(ScratchRecalc(a.positional[0]));
  if (!unscaled.empty()) std::cout << unscaled << "\n";
  return 0;
}

int Pcl(const Arguments& a) {
  const char letter = LayoutLetter(a.positional[2]);
  const FolderLock lock = LockWorkFolderOfFile(a.positional[1]);
  PclCompose(a.positional[0], a.positional[1], letter, a.Flag("--legal"), a.Flag("--duplex"));
  return 0;
}

int SampleDayCommand(const Arguments& a) {
  sample::Options options;
  if (a.Has("--seed"))
    options.seed = static_cast<std::uint32_t>(Integer(a.Value("--seed"), 0, 0xFFFFFFFFLL, "the seed"));
  if (a.Has("--reports")) {
    options.reports = static_cast<int>(Integer(a.Value("--reports"), 0, kMaxSampleReports, "the number of reports"));
  }
  // Into a work folder itself or into its Data/.
  const FolderLock lock = LockWorkFolderHolding(a.positional[0]);
  sample::WriteSampleDay(a.positional[0], options);
  return 0;
}

}  // namespace

std::vector<Implementation> CoreCommands() {
  return {
      {"decode", Decode},
      {"date", Date},
      {"split", Split},
      {"merge", Merge},
      {"catalogue", CatalogueCommand},
      {"limit", Limit},
      {"scratch", Scratch},
      {"options", Options},
      {"sample-day", SampleDayCommand},
      {"pcl", Pcl},
  };
}

}  // namespace rozurazi::tool
