// Printing the checked reports of the 1,000-report day, from the print file on, as whole
// processes side by side with the system's own tools on the same input:
//   PCL mode 6 into a queue of a private CUPS scheduler   vs  lp -o raw with the same PCL bytes
//   WIN mode 2 into a PDF file                            vs  enscript | ps2pdf on the print file
// and the PCL print inside a running program (what PRINT costs in the window). Needs root for
// the scheduler's capture backend; the PDF pair runs without it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/work_folder.h"
#include "platform/system_spooler.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "print/print_request.h"
#include "support/recording_printer.h"
#include "tools/sample_day.h"

namespace rozurazi {
namespace {

constexpr const char* kQueue = "rozurazi-raw";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class Setup {
 public:
  Setup() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("rozurazi-bench-print-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "day");
    MakePrintFile();
    // The scheduler's folder must be short: its socket's path has to fit a socket address.
    cups_ = "/tmp/rzbench-" + std::to_string(rd() % 100000);
    const std::string start = "sh " + Quote(ROZURAZI_CUPS_FIXTURE) + " start " + Quote(cups_) + " > /dev/null 2>&1";
    if (std::system(start.c_str()) == 0 && std::filesystem::exists(cups_ + "/cups.sock")) {
      setenv("CUPS_SERVER", (cups_ + "/cups.sock").c_str(), 1);
      scheduler_ = true;
    }
  }
  ~Setup() {
    if (!cups_.empty()) std::system(("sh " + Quote(ROZURAZI_CUPS_FIXTURE) + " stop " + Quote(cups_)).c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool scheduler() const { return scheduler_; }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Prn() const { return Path("day.prn"); }
  std::string Pcl() const { return Path("day.pcl"); }

 private:
  // The print file PRINT writes for the day's default check marks, and its PCL stream.
  void MakePrintFile() {
    const sample::Day day = sample::MakeSampleDay({.reports = 1000});
    const std::string folder = (dir_ / "day").string() + "/";
    std::ofstream(folder + std::string(names::kCombinedText), std::ios::binary)
        << sample::WithSubscriberTag(day.text, SettingsRecord().SubscriberTag.str());
    std::ofstream(folder + std::string(names::kSchedule), std::ios::binary) << day.schedule;
    ReportStore keys;
    ScheduleLines schedule;
    SplitReports(folder, keys, schedule);
    SettingsRecord settings;
    settings.WorkFolder = folder;
    settings.EmaxChanged = true;
    std::vector<std::string> sources;
    for (const CatalogueRow& row : BuildCatalogue(settings, keys).Rows)
      if (row.Checked) sources.push_back(keys.ReportPath(row.Text));
    BuildPrintFile(Prn(), sources);
    MergeReports(folder, keys);
    PclCompose(Prn(), Pcl(), 'H', false, false);
  }

  std::filesystem::path dir_;
  std::string cups_;
  bool scheduler_ = false;
};

const Setup& Day() {
  static Setup setup;
  return setup;
}

void RunCommand(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system((command + " > /dev/null 2>&1").c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(Day().Prn())));
}

void BM_ToolPclPrintToQueue(benchmark::State& state) {
  if (!Day().scheduler()) return state.SkipWithError("no private CUPS scheduler (it needs root)");
  RunCommand(state, Quote(ROZURAZI_TOOL) + " print-file " + Quote(Day().Prn()) + " --mode 6 --printer " + kQueue);
}
BENCHMARK(BM_ToolPclPrintToQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LpRawToQueue(benchmark::State& state) {
  if (!Day().scheduler()) return state.SkipWithError("no private CUPS scheduler (it needs root)");
  RunCommand(state, "lp -o raw -d " + std::string(kQueue) + " " + Quote(Day().Pcl()));
}
BENCHMARK(BM_LpRawToQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

// PRINT in PCL mode inside the running program: compose and spool, no process start.
void BM_InProgramPclPrintToQueue(benchmark::State& state) {
  if (!Day().scheduler()) return state.SkipWithError("no private CUPS scheduler (it needs root)");
  RecordingPrinter printer;
  printer.set_printer_names({kQueue});
  auto spooler = MakeSystemSpooler();
  PrintRequest request;
  request.printMode = 6;
  for (auto _ : state) PrintPrintFile(request, Day().Prn(), Day().Path("in-program.pcl"), printer, *spooler);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(Day().Prn())));
}
BENCHMARK(BM_InProgramPclPrintToQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToolWinPrintToPdf(benchmark::State& state) {
  RunCommand(state, "QT_QPA_PLATFORM=offscreen " + Quote(ROZURAZI_TOOL) + " print-file " + Quote(Day().Prn()) +
                        " --mode 2 --pdf " + Quote(Day().Path("tool.pdf")));
}
BENCHMARK(BM_ToolWinPrintToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnscriptPs2pdf(benchmark::State& state) {
  if (std::system("command -v enscript > /dev/null && command -v ps2pdf > /dev/null") != 0)
    return state.SkipWithError("enscript or ps2pdf is missing (scripts/setup installs them)");
  RunCommand(state, "sh -c \"enscript -q -p - " + Quote(Day().Prn()) + " | ps2pdf - " +
                        Quote(Day().Path("enscript.pdf")) + "\"");
}
BENCHMARK(BM_EnscriptPs2pdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rozurazi
