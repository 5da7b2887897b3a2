// The report store on arbitrary combined texts: the split into a work folder, the catalogue
// with its E-report limiter, then the merge-back. The first input byte picks the limit (its
// low four bits, 0 and 15 included) and the report types listed; the rest is the text, which
// is also the schedule file.
//
// Checks: the split finds the sections of a plain model of the text (lines end at LF or
// CR LF, 0x1A ends the text, a line holding 0x0C or 0x02 and a key after its first "@"
// starts a section, sections beyond the key table stay in the last report) and gives every
// report its own report and twin file inside the work folder, each holding the section's
// text; the catalogue lists only keys of the split, in columns of 15, checked as they should
// be, and each listed E report holds what the limiter keeps of its twin; the merged text is
// the split text from its first section on (for texts without repeated keys); nothing is ever
// created outside the work folder, and nothing but the combined text and the schedule is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/file.h"
#include "data/reports.h"
#include "data/settings.h"
#include "fuzz_support.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::fuzz;

constexpr std::size_t kKeyTable = 1024;
constexpr std::size_t kKeyLength = 15;

struct ModelSection {
  std::string key;   // the full key
  std::string text;  // its lines, each ended by CR LF
};

struct ModelSplit {
  std::vector<ModelSection> sections;
  std::string merged;  // the text from the first section on, lines ended by CR LF
};

std::string KeyOf(std::string_view line) {
  if (line.find_first_of(std::string_view("\x0c\x02", 2)) == std::string_view::npos) return {};
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos) return {};
  std::size_t end = at + 1;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
  return std::string(line.substr(at + 1, end - at - 1));
}

ModelSplit Model(std::string_view text) {
  text = text.substr(0, text.find('\x1A'));
  ModelSplit split;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    const std::string key = KeyOf(line);
    if (!key.empty() && split.sections.size() < kKeyTable) split.sections.push_back({key, {}});
    if (split.sections.empty()) continue;
    split.sections.back().text.append(line).append("\r\n");
    split.merged.append(line).append("\r\n");
  }
  return split;
}

std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
  return lines;
}

// What the limiter keeps of an E report: each line cut to 127 characters; in a horse block,
// the lines up to its `limit`-th performance line and the block's end line.
std::string ModelLimit(std::string_view twin, int limit) {
  limit = std::clamp(limit, 1, 14);
  static const std::string kStart = "\xDA" + std::string(8, '\xC4') + "\xC2" + std::string(7, '\xC4');
  static const std::string kEnd = "\xC0" + std::string(8, '\xC4') + "\xC1" + std::string(12, '\xC4') + "\xD9";
  std::string kept;
  bool inside = false;
  int count = 0;
  for (std::string line : LinesOf(twin)) {
    if (line.size() > 127) line.resize(127);
    if (line.find(kStart) != std::string::npos) inside = true, count = 0;
    if (line.find(kEnd) != std::string::npos) inside = false, count = 0;
    const bool performance = line.size() >= 64 && line[41] == '\xB3' && line[63] == '\xB3';
    if (inside && performance) ++count;
    if (count > limit || (inside && count == limit && !performance)) continue;
    kept.append(line).append("\r\n");
  }
  return kept;
}

// The scratch folders of the harness: the work folder three levels down, so that a file
// written beside it or above it shows.
struct Folders {
  std::string top;   // ends in the separator
  std::string work;  // top + "a/b/c/work/"
  std::set<std::string> frame;
};

const Folders& TheFolders() {
  static const Folders folders = [] {
    Folders f;
    f.top = HarnessFolder("split");
    f.work = f.top + "a/b/c/work/";
    std::filesystem::create_directories(f.work);
    f.frame = {"a", "a/b", "a/b/c", "a/b/c/work"};
    return f;
  }();
  return folders;
}

// Everything under the top folder other than the folders themselves must be a file directly
// inside the work folder; returns those files' names.
std::set<std::string> WorkFiles(const Folders& f, const std::string& when) {
  std::set<std::string> files;
  for (const std::string& entry : TreeOf(f.top)) {
    if (f.frame.count(entry)) continue;
    const std::string name = entry.substr(std::min(entry.size(), std::string("a/b/c/work/").size()));
    FUZZ_CHECK(entry.rfind("a/b/c/work/", 0) == 0 && name.find('/') == std::string::npos &&
                   !std::filesystem::is_directory(f.work + name),
               when + ": created outside the work folder: " + Show(entry));
    files.insert(name);
  }
  return files;
}

bool Inside(const Folders& f, const std::string& path) {
  return path.size() > f.work.size() && path.compare(0, f.work.size(), f.work) == 0 &&
         path.find('/', f.work.size()) == std::string::npos;
}

// Told of every file operation of the core (through its file seam): each must stay inside
// the work folder, wherever the key points.
class WorkFolderWatch : public FileFaults {
 public:
  explicit WorkFolderWatch(const Folders& f) : f_(f) { previous_ = InstallFileFaults(this); }
  ~WorkFolderWatch() override { InstallFileFaults(previous_); }
  WorkFolderWatch(const WorkFolderWatch&) = delete;
  WorkFolderWatch& operator=(const WorkFolderWatch&) = delete;

  int Check(const FileRequest& request, std::size_t&) override {
    // Putting a rename on the disk syncs the work folder itself.
    const bool workFolder = request.operation == FileOperation::SyncFolder &&
                            request.path == std::string_view(f_.work).substr(0, f_.work.size() - 1);
    FUZZ_CHECK(workFolder || Inside(f_, request.path), "a file outside the work folder: " + Show(request.path));
    if (!request.target.empty())
      FUZZ_CHECK(Inside(f_, request.target), "a rename out of the work folder: " + Show(request.target));
    return 0;
  }

 private:
  const Folders& f_;
  FileFaults* previous_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Folders& f = TheFolders();
  InputCursor in(data, size);
  const std::uint8_t choice = in.Byte();
  const std::string_view text = in.Rest();
  static constexpr const char* kTypes[4] = {"AXEB", "AXE", "E", "BX"};

  const std::string textPath = f.work + "Rozurazi.TXT";
  const std::string schedulePath = f.work + "DezoDump.LST";
  WriteAll(textPath, text);
  WriteAll(schedulePath, text);

  const ModelSplit model = Model(text);
  // Sections whose key repeats an earlier one exactly take over its files: the text of the
  // earlier one is then not merged back, so the round trip holds only without them.
  std::set<std::string> fullKeys;
  std::set<std::string> tableKeys;
  bool repeated = false;
  for (const ModelSection& s : model.sections) {
    repeated |= !fullKeys.insert(s.key).second;
    tableKeys.insert(s.key.substr(0, kKeyLength));
  }

  const WorkFolderWatch watch(f);

  // The split.
  ReportStore keys;
  ScheduleLines schedule;
  try {
    SplitReports(f.work, keys, schedule);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("the split failed: ") + e.what());
  }
  FUZZ_CHECK(keys.Complete(), "the split did not complete");
  FUZZ_CHECK(ReadAll(textPath) == text, "the split changed the combined text");
  FUZZ_CHECK(schedule.Count() <= 511, std::to_string(schedule.Count()));
  for (const std::string& line : schedule.Lines) FUZZ_CHECK(line.size() <= 63, Show(line));

  FUZZ_CHECK(keys.Count() == model.sections.size(),
             std::to_string(keys.Count()) + " keys for " + std::to_string(model.sections.size()) + " sections");
  FUZZ_CHECK(repeated == (keys.RepeatedKeys() > 0), std::to_string(keys.RepeatedKeys()) + " repeated keys");
  std::set<std::string> paths;
  for (std::size_t i = 0; i < keys.Count(); ++i) {
    const std::string& key = keys.Keys[i];
    FUZZ_CHECK(key == model.sections[i].key.substr(0, kKeyLength), "key " + Show(key));
    FUZZ_CHECK(keys.FullKeys()[i] == model.sections[i].key, "full key " + Show(keys.FullKeys()[i]));
    const std::string report = keys.ReportPathAt(i);
    const std::string twin = keys.TwinPathAt(i);
    FUZZ_CHECK(Inside(f, report) && Inside(f, twin), Show(report) + " / " + Show(twin));
    FUZZ_CHECK(report != twin, "a report is its own twin: " + Show(report));
    FUZZ_CHECK(keys.ReportPath(key) == keys.ReportPathAt(keys.IndexOf(key)), "the report of " + Show(key));
    if (repeated) continue;
    FUZZ_CHECK(paths.insert(report).second && paths.insert(twin).second, "files shared: " + Show(report));
    FUZZ_CHECK(ReadAll(report) == model.sections[i].text, "report " + Show(key) + ": " + Show(ReadAll(report)));
    FUZZ_CHECK(ReadAll(twin) == model.sections[i].text, "twin of " + Show(key));
  }
  const std::set<std::string> split = WorkFiles(f, "split");
  // The text, the schedule and the split's file table beside the reports.
  FUZZ_CHECK(split.count("Rozurazi.TXT") && split.count("DezoDump.LST") && split.count("Rozurazi.RUN"), Join(split));
  FUZZ_CHECK(split.size() == 3 + 2 * (keys.Count() - keys.RepeatedKeys()),
             std::to_string(split.size()) + " files for " + std::to_string(keys.Count()) + " reports");

  // The catalogue, limiting every listed E report.
  SettingsRecord settings;
  settings.WorkFolder = f.work;
  settings.SelectedReportTypes = kTypes[(choice >> 4) & 3];
  settings.emax = choice & 0x0F;
  settings.EmaxChanged = true;
  Catalogue catalogue;
  try {
    catalogue = BuildCatalogue(settings, keys);
  } catch (const std::exception& e) {
    FUZZ_CHECK(false, std::string("the catalogue failed: ") + e.what());
  }
  FUZZ_CHECK(catalogue.Rows.size() <= 1023 && (catalogue.Rows.size() % 15 == 0 || catalogue.Rows.size() == 1023),
             std::to_string(catalogue.Rows.size()) + " rows");
  int firstListed = -1;
  std::set<std::string> listed;
  for (std::size_t r = 0; r < catalogue.Rows.size(); ++r) {
    const CatalogueRow& row = catalogue.Rows[r];
    if (row.Text.empty()) {
      FUZZ_CHECK(!row.Checked, "a padding row is checked");
      continue;
    }
    if (firstListed < 0) firstListed = static_cast<int>(r);
    listed.insert(row.Text);
    FUZZ_CHECK(tableKeys.count(row.Text) == 1, "a row that is no key: " + Show(row.Text));
    FUZZ_CHECK(std::string_view(settings.SelectedReportTypes).find(row.Text[0]) != std::string_view::npos,
               "a report type not selected: " + Show(row.Text));
    FUZZ_CHECK(row.Checked == (row.Text[0] != 'X'), "check mark of " + Show(row.Text));
  }
  if (firstListed >= 0) FUZZ_CHECK(catalogue.Selected == firstListed, std::to_string(catalogue.Selected));
  if (!repeated) {
    for (std::size_t i = 0; i < keys.Count(); ++i) {
      const std::string& key = keys.Keys[i];
      if (key[0] != 'E' || !listed.count(key)) continue;
      const std::string limited = ReadAll(keys.ReportPathAt(i));
      const std::string expected = ModelLimit(ReadAll(keys.TwinPathAt(i)), settings.emax);
      FUZZ_CHECK(limited == expected,
                 "E report " + Show(key) + " limited to " + std::to_string(settings.emax) + ": " + Show(limited));
    }
  }
  FUZZ_CHECK(WorkFiles(f, "catalogue") == split, "the catalogue made or removed files");

  // The merge-back, then a second one, as a close retried after the first: it does nothing.
  for (int round = 1; round <= 2; ++round) {
    MergeOutcome outcome;
    try {
      outcome = MergeReports(f.work, keys);
    } catch (const std::exception& e) {
      FUZZ_CHECK(false, std::string("the merge-back failed: ") + e.what());
    }
    FUZZ_CHECK(outcome.Clean(), MergeWarning(outcome));
    FUZZ_CHECK(keys.Count() == 0, "the store still lists reports after the merge-back");
    const std::string merged = ReadAll(textPath);
    static std::string firstMerged;
    if (round == 1) firstMerged = merged;
    FUZZ_CHECK(merged == firstMerged, "the second merge-back changed the text");
    if (!repeated) {
      FUZZ_CHECK(merged == model.merged,
                 "merge-back " + std::to_string(round) + ": " + Show(merged) + ", expected " + Show(model.merged));
    }
    FUZZ_CHECK(ReadAll(schedulePath) == text, "the merge-back changed the schedule");
    const std::set<std::string> left = WorkFiles(f, "merge-back");
    FUZZ_CHECK(left == (std::set<std::string>{"DezoDump.LST", "Rozurazi.TXT"}), "files left: " + Join(left));
  }
  return 0;
}
