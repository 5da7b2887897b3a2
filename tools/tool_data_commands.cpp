// The data commands of rozurazi-tool: decoding, dates, splitting and merging, the
// catalogue, the line limiter, the options file and the sample day.
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "tools/sample_day.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

// Wrong arguments: the command prints its usage and exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments of one command: positional ones, options with a value, and flags.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& name) const { return values.count(name) > 0; }
  const std::string& Value(const std::string& name) const { return values.at(name); }
};

Arguments Parse(const std::vector<std::string>& args, std::size_t positionalCount,
                const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions) {
  Arguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (valueOptions.count(a)) {
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        out.values[a] = args[++i];
      } else if (flagOptions.count(a)) {
        out.flags.insert(a);
      } else {
        throw UsageError("unknown option " + a);
      }
    } else {
      out.positional.push_back(a);
    }
  }
  if (out.positional.size() != positionalCount) {
    throw UsageError("expected " + std::to_string(positionalCount) + " argument" + (positionalCount == 1 ? "" : "s"));
  }
  return out;
}

// A decimal integer within [lo, hi], nothing else in the text.
long long Integer(const std::string& text, long long lo, long long hi, const std::string& what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    throw UsageError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not \"" + text + "\"");
  }
  return value;
}

// The work folder form of a directory argument: ending in the separator.
std::string Folder(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

int Guarded(const char* usage, const std::vector<std::string>& args, int (*impl)(const std::vector<std::string>&)) {
  try {
    return impl(args);
  } catch (const UsageError& e) {
    std::cerr << "rozurazi-tool: " << e.what() << "\nusage: rozurazi-tool " << usage << "\n";
    return 2;
  }
}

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
  if (!result.Complete()) std::cerr << IncompleteDataWarning(result) << "\n";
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
    if (!reason.empty()) throw std::runtime_error("merge: report key \"" + line + "\": " + reason);
    if (line.size() > kReportKeyLength) {
      throw std::runtime_error("merge: report key \"" + line + "\" is longer than " + std::to_string(kReportKeyLength) +
                               " characters");
    }
    if (keys.Keys.size() == kReportKeyCapacity) {
      throw std::runtime_error("merge: more than " + std::to_string(kReportKeyCapacity) + " report keys");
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
      {"decode", kDecodeUsage, [](const std::vector<std::string>& a) { return Guarded(kDecodeUsage, a, Decode); }},
      {"date", kDateUsage, [](const std::vector<std::string>& a) { return Guarded(kDateUsage, a, Date); }},
      {"split", kSplitUsage, [](const std::vector<std::string>& a) { return Guarded(kSplitUsage, a, Split); }},
      {"merge", kMergeUsage, [](const std::vector<std::string>& a) { return Guarded(kMergeUsage, a, Merge); }},
      {"catalogue", kCatalogueUsage,
       [](const std::vector<std::string>& a) { return Guarded(kCatalogueUsage, a, CatalogueCommand); }},
      {"limit", kLimitUsage, [](const std::vector<std::string>& a) { return Guarded(kLimitUsage, a, Limit); }},
      {"options", kOptionsUsage, [](const std::vector<std::string>& a) { return Guarded(kOptionsUsage, a, Options); }},
      {"sample-day", kSampleDayUsage,
       [](const std::vector<std::string>& a) { return Guarded(kSampleDayUsage, a, SampleDayCommand); }},
  };
}

}  // namespace rozurazi::tool
