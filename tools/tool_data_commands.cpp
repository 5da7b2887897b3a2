// The data commands of rozurazi-tool: decoding, dates, splitting and merging, the
// catalogue, the line limiter, the options file and the sample day.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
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
#include "tools/sample_day.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

constexpr const char* kDecodeUsage = "decode DAT TXT [--tag T]";
constexpr const char* kDateUsage = "date N";
constexpr const char* kSplitUsage = "split DIR";
constexpr const char* kMergeUsage = "merge DIR [--allow-empty]  (report keys on standard input, as split prints them)";
constexpr const char* kCatalogueUsage = "catalogue DIR [--types T] [--groups G] [--emax N] [--no-limit]";
constexpr const char* kLimitUsage = "limit TWIN OUT N";
constexpr const char* kOptionsUsage = "options FILE";
constexpr const char* kScratchUsage = "scratch FILE  (rewrites the report file in place)";
constexpr const char* kSampleDayUsage = "sample-day DIR [--seed S] [--reports N]";

constexpr int kMaxSampleReports = 20000;

int Decode(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 2, {"--tag"}, {});
  std::string tag = a.Has("--tag") ? a.Value("--tag") : std::string(SettingsRecord().SubscriberTag.str());
  // The decoder writes four tag characters at every tag span.
  if (tag.size() < 4) throw UsageError("the tag needs at least four characters");
  DecodeResult result = DecodeDataFile(a.positional[0], a.positional[1], ShortString<15>(tag).str());
  std::cout << result.RaceDate << "\n";
  const std::string warning = DataFileWarning(result, TodayDayNumber());
  if (!warning.empty()) std::cerr << warning << "\n";
  return 0;
}

int Date(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
  auto day = static_cast<std::uint16_t>(Integer(a.positional[0], 0, 0xFFFF, "the day number"));
  std::cout << FormatDayNumber(day) << "\n";
  return 0;
}

void WarnAboutSplit(const ReportStore& keys, const ScheduleLines& schedule) {
  for (const std::string& warning : {SplitCapacityWarning(keys, schedule), SplitNamingWarning(keys)}) {
    if (!warning.empty()) std::cerr << "rozurazi-tool: " << warning << "\n";
  }
}

// Ends the key list of a split that stopped part way; holds a blank, so no key reads so.
constexpr std::string_view kIncompleteLine = "split incomplete";
constexpr std::string_view kScheduleLine = "schedule ";

int Split(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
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
  WarnAboutSplit(keys, schedule);
  return 0;
}

int Merge(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {"--allow-empty"});
  const std::string folder = Folder(a.positional[0]);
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
  // What a failed split wrote is only part of the day: the merge removes it and keeps the text.
  if (incomplete) keys.SetComplete(false);
  // A merge that would leave an empty text of a day is a mistake (keys of another folder, a
  // merge already done, nothing piped in): refused unless asked for.
  const std::string textPath = folder + std::string(names::kCombinedText);
  std::error_code ec;
  const bool textHoldsSomething = FileExists(textPath) && !std::filesystem::is_empty(textPath, ec);
  if (!incomplete && textHoldsSomething && a.flags.count("--allow-empty") == 0) {
    if (fullKeys.empty()) {
      throw Error("Cannot merge", textPath,
                  "no report keys on standard input; the text is left as it is (--allow-empty merges an empty list)");
    }
    bool anySource = false;
    for (std::size_t i = 0; i < keys.Count() && !anySource; ++i) {
      anySource = FileExists(keys.Keys[i].front() == 'E' ? keys.TwinPathAt(i) : keys.ReportPathAt(i));
    }
    if (!anySource) {
      throw Error("Cannot merge", textPath,
                  "none of the " + std::to_string(keys.Count()) +
                      " report keys names a report file in the folder; the text is left as it is (--allow-empty "
                      "merges anyway)");
    }
  }
  const MergeOutcome outcome = MergeReports(folder, keys);
  const std::string warning = MergeWarning(outcome);
  if (!warning.empty()) std::cerr << "rozurazi-tool: " << warning << "\n";
  return 0;
}

int CatalogueCommand(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {"--types", "--groups", "--emax"}, {"--no-limit"});
  SettingsRecord settings;
  settings.WorkFolder = Folder(a.positional[0]);
  if (a.Has("--types")) settings.SelectedReportTypes = a.Value("--types");
  if (a.Has("--groups")) settings.SelectedGroups = a.Value("--groups");
  if (a.Has("--emax")) settings.emax = static_cast<std::uint16_t>(Integer(a.Value("--emax"), 0, 0xFFFF, "emax"));
  settings.EmaxChanged = a.flags.count("--no-limit") == 0;
  ReportStore keys;
  ScheduleLines schedule;
  SplitReports(settings.WorkFolder, keys, schedule);
  WarnAboutSplit(keys, schedule);
  Catalogue catalogue = BuildCatalogue(settings, keys);
  for (const CatalogueRow& row : catalogue.Rows) std::cout << (row.Checked ? "[x] " : "[ ] ") << row.Text << "\n";
  std::cout << "selected " << catalogue.Selected << "\n";
  const std::string full = ListCapacityWarning(catalogue);
  if (!full.empty()) std::cerr << "rozurazi-tool: " << full << "\n";
  return 0;
}

int Limit(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 3, {}, {});
  auto limit = static_cast<int>(
      Integer(a.positional[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "the limit"));
  LimitPerformanceLinesBetween(a.positional[0], a.positional[1], limit);
  return 0;
}

int Options(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
  SettingsRecord settings;
  ReadOptions(settings, a.positional[0]);
  std::cout << "ReservedOptionsLine=" << settings.ReservedOptionsLine.str() << "\n"
            << "SelectedReportTypes=" << settings.SelectedReportTypes.str() << "\n"
            << "SelectedGroups=" << settings.SelectedGroups.str() << "\n"
            << "OptionFlags=" << settings.OptionFlags << "\n"
            << "emax=" << settings.emax << "\n";
  return 0;
}

int Scratch(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
  const std::string unscaled = UnscaledOddsMessage(ScratchRecalc(a.positional[0]));
  if (!unscaled.empty()) std::cout << unscaled << "\n";
  return 0;
}

int SampleDayCommand(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {"--seed", "--reports"}, {});
  sample::Options options;
  if (a.Has("--seed"))
    options.seed = static_cast<std::uint32_t>(Integer(a.Value("--seed"), 0, 0xFFFFFFFFLL, "the seed"));
  if (a.Has("--reports")) {
    options.reports = static_cast<int>(Integer(a.Value("--reports"), 0, kMaxSampleReports, "the number of reports"));
  }
  sample::WriteSampleDay(a.positional[0], options);
  return 0;
}

}  // namespace

std::vector<Command> DataCommands() {
  return {
      {"decode", kDecodeUsage, Decode},
      {"date", kDateUsage, Date},
      {"split", kSplitUsage, Split},
      {"merge", kMergeUsage, Merge},
      {"catalogue", kCatalogueUsage, CatalogueCommand},
      {"limit", kLimitUsage, Limit},
      {"scratch", kScratchUsage, Scratch},
      {"options", kOptionsUsage, Options},
      {"sample-day", kSampleDayUsage, SampleDayCommand},
  };
}

}  // namespace rozurazi::tool
