#include "data/reports.h"

#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <utility>

#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

namespace {

constexpr char kFormFeed = 0x0C;
constexpr char kSectionMark = 0x02;
constexpr char kTwinMark = '~';
constexpr std::size_t kTwinPosition = 2;  // the third character

// Names Windows takes for devices whatever the folder, also with an extension.
constexpr std::array<std::string_view, 4> kDeviceNames = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDeviceNames = {"COM", "LPT"};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  for (std::string_view device : kDeviceNames) {
    if (EqualIgnoringCase(stem, device)) return true;
  }
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
    for (std::string_view device : kNumberedDeviceNames) {
      if (EqualIgnoringCase(stem.substr(0, 3), device)) return true;
    }
  }
  return false;
}

bool HoldsSectionMark(std::string_view line) {
  return std::memchr(line.data(), kFormFeed, line.size()) != nullptr ||
         std::memchr(line.data(), kSectionMark, line.size()) != nullptr;
}

void LoadSchedule(const std::string& path, ScheduleLines& schedule) {
  schedule.Lines.clear();
  schedule.Dropped = 0;
  LineReader in(path);
  std::string line;
  while (!in.AtEnd()) {
    in.ReadLine(line, kScheduleLineLength);
    if (schedule.Lines.size() < kScheduleCapacity) {
      schedule.Lines.push_back(line);
    } else {
      ++schedule.Dropped;
    }
  }
  in.Close();
}

// Cuts the combined text into report files. One report is open at a time: its report
// file and its twin file receive every line until the next section starts.
class Splitter {
 public:
  Splitter(const std::string& workFolder, ReportKeys& keys) : folder_(workFolder), keys_(keys) {}

  void StartReport(std::string_view key) {
    CloseReport();
    // The files are named by the key as the table holds it, so the list, the files, the
    // limiter and the merge-back all agree on one name.
    const std::string_view name = key.substr(0, kReportKeyLength);
    const std::string reportPath = folder_ + std::string(name);
    const std::string reason = InvalidKeyReason(name);
    if (!reason.empty()) throw IoError("Cannot create file", reportPath, "invalid file name: " + reason);
    report_.emplace(reportPath);
    twin_.emplace(folder_ + TwinName(name));
    keys_.Keys.emplace_back(name);
  }

  void WriteLine(std::string_view line) {
    if (!report_) return;
    report_->WriteLine(line);
    twin_->WriteLine(line);
  }

  void CloseReport() {
    if (report_) {
      report_->Close();
      twin_->Close();
      report_.reset();
      twin_.reset();
    }
  }

 private:
  const std::string& folder_;
  ReportKeys& keys_;
  std::optional<LineWriter> report_;
  std::optional<LineWriter> twin_;
};

}  // namespace

std::string ReportKeys::ReportPath(std::string_view key) const {
  for (const std::string& k : Keys) {
    if (k == key) return Folder + k;
  }
  return {};
}

std::string ReportKeys::TwinPath(std::string_view key) const {
  for (const std::string& k : Keys) {
    if (k == key) return Folder + TwinName(k);
  }
  return {};
}

std::string SectionStartKey(std::string_view line) {
  if (!HoldsSectionMark(line)) return {};
  const std::size_t at = line.find('@');
  if (at == std::string_view::npos) return {};
  std::size_t end = at + 1;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
  return std::string(line.substr(at + 1, end - at - 1));
}

std::string TwinName(std::string_view key) {
  std::string twin(key);
  if (twin.size() <= kTwinPosition) twin.resize(kTwinPosition + 1, kTwinMark);
  twin[kTwinPosition] = kTwinMark;
  return twin;
}

std::string InvalidKeyReason(std::string_view key) {
  if (key.empty()) return "the key is empty";
  if (key == "." || key == "..") return "the key names a folder";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':') return "the key holds a path separator or drive mark";
    if (u < 32 || u == 0x7F) return "the key holds a control character";
    // Characters that no Windows file name may hold: the same day must split alike everywhere.
    if (std::strchr("<>\"|?*", c) != nullptr) return "the key holds a character no file name may hold";
  }
  // Windows drops a trailing dot or blank, so the file would be another one.
  if (key.back() == '.' || key.back() == ' ') return "the key ends in a dot";
  if (key.size() > kTwinPosition && key[kTwinPosition] == kTwinMark)
    return "the key's twin file would be its own report file";
  // a report of one of the program's own names would overwrite it, or be overwritten by it
  for (std::string_view name : names::kOwnNames) {
    if (EqualIgnoringCase(key, name)) return "the key is the name of one of the program's own files";
  }
  if (IsDeviceName(key)) return "the key is the name of a device";
  return {};
}

void SplitReports(const std::string& workFolder, ReportKeys& keys, ScheduleLines& schedule) {
  LoadSchedule(workFolder + std::string(names::kSchedule), schedule);

  keys.Keys.clear();
  keys.ExtraSections = 0;
  keys.Folder = workFolder;
  keys.SplitComplete = false;
  LineReader text(workFolder + std::string(names::kCombinedText));
  Splitter splitter(workFolder, keys);
  std::string line;
  while (text.ReadLine(line)) {
    if (HoldsSectionMark(line)) {
      const std::string key = SectionStartKey(line);
      if (!key.empty()) {
        if (keys.Count() < kReportKeyCapacity) {
          splitter.StartReport(key);
        } else {
          // The table is full: the section stays in the last report, so the merge-back
          // still restores its lines.
          ++keys.ExtraSections;
        }
      }
    }
    splitter.WriteLine(line);
  }
  splitter.CloseReport();
  text.Close();
  keys.SplitComplete = true;
}

std::string SplitCapacityWarning(const ReportKeys& keys, const ScheduleLines& schedule) {
  std::string warning;
  if (keys.ExtraSections > 0) {
    warning = std::to_string(keys.ExtraSections) + " report(s) beyond the first " + std::to_string(kReportKeyCapacity) +
              " are not listed on their own: their text stays in the last report.";
  }
  if (schedule.Dropped > 0) {
    if (!warning.empty()) warning += " ";
    warning += std::to_string(schedule.Dropped) + " schedule line(s) beyond the first " +
               std::to_string(kScheduleCapacity) + " are not loaded.";
  }
  return warning;
}

void MergeReports(const std::string& workFolder, const ReportKeys& keys) {
  const std::string textPath = workFolder + std::string(names::kCombinedText);
  if (!FileExists(textPath)) return;

  // The merged text replaces the old one only when complete, and the report files go only
  // after that: a failure part way loses neither.
  ReplacingWriter out(textPath);
  std::vector<std::pair<std::string, std::string>> merged;  // source, companion
  std::unordered_set<std::string> seen;
  std::string line;
  for (const std::string& key : keys.Keys) {
    if (!InvalidKeyReason(key).empty()) continue;  // names no file of the work folder
    // A key found twice names one pair of files, which holds the later section.
    if (!seen.insert(key).second) continue;
    std::string report = workFolder + key;
    std::string twin = workFolder + TwinName(key);
    // E reports are rewritten by the limiter; their twins keep the full text.
    if (key.front() == 'E') std::swap(report, twin);
    if (!FileExists(report)) continue;
    LineReader in(report);
    while (in.ReadLine(line)) out.WriteLine(line);
    in.Close();
    merged.emplace_back(std::move(report), std::move(twin));
  }
  out.Commit();

  for (const auto& [source, companion] : merged) {
    DeleteFile(source);
    if (FileExists(companion)) DeleteFile(companion);
  }
}

}  // namespace rozurazi
