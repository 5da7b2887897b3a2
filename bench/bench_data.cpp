// The day's data on its way in: decoding a data file against a plain copy of the same
// file (in this process, and as whole processes: rozurazi-tool decode against cat),
// splitting a day of 1,000 reports with its catalogue and E-report limiter against writing
// the same bytes twice, finding a text in all its listed reports against reading them,
// the peak memory of decoding a small and a large file, and searching a report far too
// large for the viewer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/file.h"
#include "data/report_search.h"
#include "data/reports.h"
#include "data/settings.h"

#include "tools/sample_day.h"
#include "whole_process.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#define ROZURAZI_BENCH_FORK 1
#endif

namespace rozurazi {
namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBlock = kDataBlockSize;
constexpr std::size_t kMiB = 1 << 20;

struct DayFiles {
  std::string text;
  std::string schedule;
};

DayFiles ThousandReportDay() {
  sample::Day day = sample::MakeSampleDay({.reports = 1000});
  return {std::move(day.text), std::move(day.schedule)};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    throw std::runtime_error("cannot write " + path);
}

// Empties `folder` (creating it when needed) except for the files named in `keep`.
void RemoveAllBut(const std::string& folder, const std::vector<std::string>& keep) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) fs::remove(entry.path());
  }
}

// One folder for the whole run, removed at exit.
class Workspace {
 public:
  static Workspace& Get() {
    static Workspace w;
    return w;
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const std::string& Folder() const { return folder_; }
  const DayFiles& Day() const { return day_; }
  std::string Path(const std::string& name) const { return folder_ + name; }

  // The data file of about `mib` MiB of text, written on first use.
  std::string DataFile(int mib) {
    const std::string path = Path("Rozurazi-" + std::to_string(mib) + ".DAT");
    if (!fs::exists(path))
      sample::WriteRepeatedDataFile(path, day_.text, static_cast<std::uint16_t>(mib * (kMiB / kBlock)));
    return path;
  }

 private:
  Workspace() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("rozurazi-bench-" + std::to_string(rd()));
    fs::create_directories(dir_);
    folder_ = dir_.string() + "/";
    day_ = ThousandReportDay();
  }
  fs::path dir_;
  std::string folder_;
  DayFiles day_;
};

void BM_DecodeDataFile(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string text = w.Path("Rozurazi.TXT");
  for (auto _ : state) {
    DecodeResult r = DecodeDataFile(data, text, "0000");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_DecodeDataFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for decoding in this process: the same file read and written through user
// space, unbuffered, in pieces of 128 KiB (the size cat uses when it copies through user
// space), into a file truncated each time. The decoder reads 256 KiB at a time and also
// puts its text on the disk before it renames it into place; this copy does neither.
void BM_CopyDataFile(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string copy = w.Path("copy.bin");
  constexpr std::size_t kCatPiece = 128 * 1024;
  std::vector<char> piece(kCatPiece);
  for (auto _ : state) {
    std::FILE* in = std::fopen(data.c_str(), "rb");
    std::FILE* out = std::fopen(copy.c_str(), "wb");
    if (!in || !out) {
      state.SkipWithError("cannot open the copy's files");
      break;
    }
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::size_t got;
    while ((got = std::fread(piece.data(), 1, kCatPiece, in)) > 0) std::fwrite(piece.data(), 1, got, out);
    std::fclose(in);
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_CopyDataFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// As the user or a script feels it: `rozurazi-tool decode DAT TXT` as a whole process,
// against `cat DAT > copy` as a whole process (cat started directly, its output opened for
// it, no shell), on the same file. Run them side by side: --benchmark_filter=WholeProcess.
// cat copies inside the system (copy_file_range) and leaves the copy in the cache; the
// decoder must pass every byte through its own memory, and waits for the disk before it
// renames its text into place. The durable copy is the yardstick for that: cat into a new
// file, sync -d on it, mv over the old copy (three processes under one shell).
// The sizes: a large day and the largest the header can announce (65,535 blocks of 4 KiB).
void BM_WholeProcessDecode(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string text = w.Path("whole.TXT");
  for (auto _ : state) {
    if (bench::RunProcess({ROZURAZI_TOOL, "decode", data, text}) != 0) {
      state.SkipWithError("rozurazi-tool decode failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_WholeProcessDecode)->Arg(64)->Arg(255)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeProcessCat(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string copy = w.Path("whole.copy");
  for (auto _ : state) {
    if (bench::RunProcess({"cat", data}, copy) != 0) {
      state.SkipWithError("cat failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_WholeProcessCat)->Arg(64)->Arg(255)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeProcessDurableCat(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string copy = w.Path("durable.copy");
  const std::string script =
      "cat '" + data + "' > '" + copy + ".new' && sync -d '" + copy + ".new' && mv '" + copy + ".new' '" + copy + "'";
  for (auto _ : state) {
    if (bench::RunProcess({"sh", "-c", script}) != 0) {
      state.SkipWithError("the durable copy failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_WholeProcessDurableCat)->Arg(64)->Arg(255)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitCatalogueLimit(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string folder = w.Path("day/");
  fs::create_directories(folder);
  WriteWhole(folder + "Rozurazi.TXT", w.Day().text);
  WriteWhole(folder + "DezoDump.LST", w.Day().schedule);
  SettingsRecord settings;
  settings.WorkFolder = folder;
  settings.emax = 3;
  settings.EmaxChanged = true;
  ReportStore keys;
  ScheduleLines schedule;
  std::size_t rows = 0;
  for (auto _ : state) {
    // The program splits into a folder that the last merge-back emptied.
    state.PauseTiming();
    RemoveAllBut(folder, {"Rozurazi.TXT", "DezoDump.LST"});
    state.ResumeTiming();
    SplitReports(folder, keys, schedule);
    Catalogue c = BuildCatalogue(settings, keys);
    rows = c.Rows.size();
    benchmark::DoNotOptimize(c);
  }
  state.counters["reports"] = static_cast<double>(keys.Count());
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.Day().text.size()));
}
BENCHMARK(BM_SplitCatalogueLimit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the above on their own: the split into fresh files, and the catalogue
// with the limiter over a split day.
void BM_SplitOnly(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string folder = w.Path("split/");
  RemoveAllBut(folder, {});
  WriteWhole(folder + "Rozurazi.TXT", w.Day().text);
  WriteWhole(folder + "DezoDump.LST", w.Day().schedule);
  ReportStore keys;
  ScheduleLines schedule;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveAllBut(folder, {"Rozurazi.TXT", "DezoDump.LST"});
    state.ResumeTiming();
    SplitReports(folder, keys, schedule);
  }
  state.counters["reports"] = static_cast<double>(keys.Count());
}
BENCHMARK(BM_SplitOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueAndLimit(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string folder = w.Path("catalogue/");
  RemoveAllBut(folder, {});
  WriteWhole(folder + "Rozurazi.TXT", w.Day().text);
  WriteWhole(folder + "DezoDump.LST", w.Day().schedule);
  ReportStore keys;
  ScheduleLines schedule;
  SplitReports(folder, keys, schedule);
  SettingsRecord settings;
  settings.WorkFolder = folder;
  settings.emax = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) {
    Catalogue c = BuildCatalogue(settings, keys);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CatalogueAndLimit)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Find in all reports" over the listed reports of a day of 1,000 reports, a horse's name
// found in many of them and a text found in none, against its floor: reading every listed
// report's file whole, as the search does, without looking into it.
struct ListedDay {
  ReportStore keys;
  std::vector<CatalogueRow> rows;
};

ListedDay& SearchDay() {
  static ListedDay day = [] {
    Workspace& w = Workspace::Get();
    const std::string folder = w.Path("search/");
    RemoveAllBut(folder, {});
    WriteWhole(folder + "Rozurazi.TXT", w.Day().text);
    WriteWhole(folder + "DezoDump.LST", w.Day().schedule);
    ListedDay listed;
    ScheduleLines schedule;
    SplitReports(folder, listed.keys, schedule);
    SettingsRecord settings;
    settings.WorkFolder = folder;
    settings.SelectedReportTypes = "AXEB";
    listed.rows = BuildCatalogue(settings, listed.keys).Rows;
    return listed;
  }();
  return day;
}

void BM_SearchAllReports(benchmark::State& state) {
  ListedDay& day = SearchDay();
  const std::string needle = state.range(0) == 0 ? "charm" : "no such horse";
  std::size_t reports = 0;
  for (auto _ : state) {
    const ReportSearch found = SearchReports(day.keys, day.rows, needle);
    reports = found.Reports;
    benchmark::DoNotOptimize(found);
  }
  state.counters["listed"] = static_cast<double>(day.rows.size());
  state.counters["holding"] = static_cast<double>(reports);
}
BENCHMARK(BM_SearchAllReports)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAllListedReports(benchmark::State& state) {
  ListedDay& day = SearchDay();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const CatalogueRow& row : day.rows) {
      if (!row.Text.empty()) bytes += ReadWholeFile(RowReportPath(day.keys, row)).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadAllListedReports)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the file system alone costs for the split: the same reports written into the same
// number of files, cut beforehand.
void BM_WriteReportFilesFloor(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string folder = w.Path("floor/");
  std::vector<std::pair<std::string, std::string>> sections;  // file name, bytes
  const std::string& text = w.Day().text;
  for (std::size_t at = text.find('\x0C'); at != std::string::npos;) {
    const std::size_t next = text.find('\x0C', at + 1);
    sections.emplace_back("r" + std::to_string(sections.size()), text.substr(at, next - at));
    at = next;
  }
  for (auto _ : state) {
    state.PauseTiming();
    RemoveAllBut(folder, {});
    state.ResumeTiming();
    for (const auto& [name, bytes] : sections) {
      WriteWhole(folder + name, bytes);
      WriteWhole(folder + name + "~", bytes);
    }
  }
  state.counters["files"] = static_cast<double>(2 * sections.size());
}
BENCHMARK(BM_WriteReportFilesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for splitting: the day's bytes written twice (report files and twins hold it twice).
void BM_WriteDayTwice(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string& text = w.Day().text;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveAllBut(w.Path("twice/"), {});
    state.ResumeTiming();
    WriteWhole(w.Path("twice/1"), text);
    WriteWhole(w.Path("twice/2"), text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteDayTwice)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef ROZURAZI_BENCH_FORK
// Runs `work` in a child process; its peak resident memory in KiB, or -1 when the child
// failed (`work` returned false or threw).
template <typename Work>
long PeakKiBOfChild(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      _exit(work() ? 0 : 1);
    } catch (...) {
      _exit(1);
    }
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

// Peak resident memory of a child process that decodes a file of `mib` MiB: the decoder
// holds one piece of 256 KiB in and one out, so the figure must not grow with the file.
void BM_DecodePeakMemory(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  const std::string data = w.DataFile(static_cast<int>(state.range(0)));
  const std::string text = w.Path("peak.TXT");
  long peakKiB = 0;
  for (auto _ : state) {
    peakKiB = PeakKiBOfChild([&] {
      DecodeDataFile(data, text, "0000");
      return true;
    });
    if (peakKiB < 0) {
      state.SkipWithError("the decoding child failed");
      break;
    }
  }
  state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
}
BENCHMARK(BM_DecodePeakMemory)->Arg(1)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One listed report of `mib` MiB (the day's text over and over, 80-column lines), written
// once: the report too large for the viewer that "Find in all reports" still searches.
ListedDay& LargeReport(int mib) {
  static std::vector<std::pair<int, std::unique_ptr<ListedDay>>> made;
  for (auto& [size, day] : made)
    if (size == mib) return *day;
  Workspace& w = Workspace::Get();
  const std::string folder = w.Path("large" + std::to_string(mib) + "/");
  RemoveAllBut(folder, {});
  auto listed = std::make_unique<ListedDay>();
  listed->keys = ReportStore::Named(folder, {"A01Big"});
  const std::string& text = w.Day().text;
  std::FILE* f = std::fopen(listed->keys.ReportPath("A01Big").c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create the large report");
  for (std::size_t written = 0; written < static_cast<std::size_t>(mib) * kMiB; written += text.size())
    std::fwrite(text.data(), 1, text.size(), f);
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write the large report");
  listed->rows = {{"A01Big", true, 0}};
  made.emplace_back(mib, std::move(listed));
  return *made.back().second;
}

// Time and peak resident memory of a child process that searches one report of `mib` MiB
// for a horse's name: the search reads a block at a time, so the memory must not grow with
// the report (the whole-file read it replaced held the report and more).
void BM_SearchLargeReport(benchmark::State& state) {
  ListedDay& day = LargeReport(static_cast<int>(state.range(0)));
  long peakKiB = 0;
  for (auto _ : state) {
    peakKiB = PeakKiBOfChild([&] { return SearchReports(day.keys, day.rows, "charm").Reports == 1; });
    if (peakKiB < 0) {
      state.SkipWithError("the searching child failed");
      break;
    }
  }
  state.counters["peak_rss_KiB"] = static_cast<double>(peakKiB);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) *
                          static_cast<std::int64_t>(kMiB));
}
BENCHMARK(BM_SearchLargeReport)->Arg(8)->Arg(240)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace rozurazi
