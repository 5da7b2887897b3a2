// The page composers on the print file of a whole day: the PCL composer in this process;
// the PCL composer as a whole process (rozurazi-tool pcl) against a general text-to-
// PostScript converter as a whole process (enscript), both started directly on the same
// file; and the printer-driver composer drawing into a printer that only counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data/reports.h"
#include "print/driver_compose.h"
#include "print/pcl_compose.h"
#include "support/recording_printer.h"

#include "tools/sample_day.h"
#include "whole_process.h"

namespace rozurazi {
namespace {

// The print file of every report of the day: the day's text from its first section-start
// line on.
std::string DayText() {
  std::string text = sample::MakeSampleDay({.reports = 1000}).text;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!SectionStartKey(std::string_view(text).substr(start, end - start)).empty()) return text.substr(start);
    start = end + 1;
  }
  return text;
}

class DayFiles {
 public:
  DayFiles() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("rozurazi-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    const std::string text = DayText();
    size_ = text.size();
    std::ofstream(Prn(), std::ios::binary) << text;
  }
  ~DayFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Prn() const { return (dir_ / "Rozurazi.PRN").string(); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::size_t size() const { return size_; }

 private:
  std::filesystem::path dir_;
  std::size_t size_ = 0;
};

const DayFiles& Day() {
  static DayFiles day;
  return day;
}

void BM_PclComposeDay(benchmark::State& state) {
  const DayFiles& day = Day();
  const char letter = static_cast<char>(state.range(0));
  const std::string pcl = day.Path("Rozurazi.PCL");
  for (auto _ : state) {
    PclCompose(day.Prn(), pcl, letter, false, false);
    // A print request deletes its PCL file once spooled: every composition writes a new file.
    state.PauseTiming();
    std::filesystem::remove(pcl);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.size()));
  state.SetLabel(std::string("layout ") + letter + ", " + std::to_string(day.size() / 1024) + " KiB");
}
BENCHMARK(BM_PclComposeDay)->Arg('J')->Arg('H')->Arg('G')->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole processes, side by side: --benchmark_filter=WholeProcess.
void BM_WholeProcessPcl(benchmark::State& state) {
  const DayFiles& day = Day();
  const std::string letter(1, static_cast<char>(state.range(0)));
  const std::string pcl = day.Path("whole.PCL");
  for (auto _ : state) {
    if (bench::RunProcess({ROZURAZI_TOOL, "pcl", day.Prn(), pcl, letter}) != 0) {
      state.SkipWithError("rozurazi-tool pcl failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(pcl);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.size()));
  state.SetLabel("layout " + letter);
}
BENCHMARK(BM_WholeProcessPcl)->Arg('J')->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeProcessEnscript(benchmark::State& state) {
  const DayFiles& day = Day();
  if (!bench::ProgramExists("enscript")) {
    state.SkipWithError("enscript is not installed (scripts/setup installs it)");
    return;
  }
  for (auto _ : state) {
    if (bench::RunProcess({"enscript", "-q", "-p", day.Path("day.ps"), day.Prn()}) != 0) {
      state.SkipWithError("enscript failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(day.Path("day.ps"));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.size()));
}
BENCHMARK(BM_WholeProcessEnscript)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DriverComposeDay(benchmark::State& state) {
  const DayFiles& day = Day();
  const char letter = static_cast<char>(state.range(0));
  RecordingPrinter printer;
  printer.set_store_calls(false);
  bool legal = false;
  for (auto _ : state) DriverCompose(printer, day.Prn(), letter, legal);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(printer.text_out_count()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DriverComposeDay)->Arg('J')->Arg('H')->Arg('G')->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rozurazi
