// The data commands of rozurazi-tool: decoding, dates, splitting and merging, the
// catalogue, the line limiter, the options file and the sample day.
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "tools/sample_day.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

constexpr const char* kDecodeUsage = "decode DAT TXT [--tag T]";
constexpr const char* kDateUsage = "date N";
constexpr const char* kSplitUsage = "split DIR";
constexpr const char* kMergeUsage = "merge DIR  (report keys on standard input, one a line)";
constexpr const char* kCatalogueUsage = "catalogue DIR [--types T] [--groups G] [--emax N] [--no-limit]";
constexpr const char* kLimitUsage = "limit TWIN OUT N";
constexpr const char* kOptionsUsage = "options FILE";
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

void WarnAboutCapacities(const ReportKeys& keys, const ScheduleLines& schedule) {
  const std::string warning = SplitCapacityWarning(keys, schedule);
  if (!warning.empty()) std::cerr << "rozurazi-tool: " << warning << "\n";
}

int Split(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
  ReportKeys keys;
  ScheduleLines schedule;
  SplitReports(Folder(a.positional[0]), keys, schedule);
  for (const std::string& key : keys.Keys) std::cout << key << "\n";
  std::cout << "schedule " << schedule.Count() << "\n";
  WarnAboutCapacities(keys, schedule);
  return 0;
}

int Merge(const std::vector<std::string>& args) {
  Arguments a = Parse(args, 1, {}, {});
  ReportKeys keys;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The "schedule N" line of split's output, and empty lines, name no report.
    if (line.empty() || line.rfind("schedule ", 0) == 0) continue;
    // The keys become file names in the folder: refuse anything that is not a report key.
    std::string reason = InvalidKeyReason(line);
    if (!reason.empty()) throw Error("Cannot merge", "", "report key \"" + line + "\": " + reason);
    if (line.size() > kReportKeyLength) {
      throw Error("Cannot merge", "",
                  "report key \"" + line + "\" is longer than " + std::to_string(kReportKeyLength) + " characters");
    }
    if (keys.Keys.size() == kReportKeyCapacity) {
      throw Error("Cannot merge", "", "more than " + std::to_string(kReportKeyCapacity) + " report keys");
    }
    keys.Keys.push_back(line);
  }
  MergeReports(Folder(a.positional[0]), keys);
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
  ReportKeys keys;
  ScheduleLines schedule;
  SplitReports(settings.WorkFolder, keys, schedule);
  WarnAboutCapacities(keys, schedule);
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
      {"options", kOptionsUsage, Options},
      {"sample-day", kSampleDayUsage, SampleDayCommand},
  };
}

}  // namespace rozurazi::tool
