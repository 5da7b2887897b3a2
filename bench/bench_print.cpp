// The page composers on the print file of a whole day: the PCL composer against a general
// text-to-PostScript converter on the same file, and the printer-driver composer drawing
// into a printer that only counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/recording_printer.h"
#include "print/driver_compose.h"
#include "print/pcl_compose.h"

#ifdef ROZURAZI_HAVE_SAMPLE_DAY
#include "tools/sample_day.h"
#endif

namespace rozurazi {
namespace {

#ifndef ROZURAZI_HAVE_SAMPLE_DAY
// Without the sample-day generator: a made-up day in the shape of the real ones: per report a section-start line with
// its form feed, a heading, and tables framed in box-drawing characters, in paragraphs.
std::string SyntheticDay(int reports) {
  std::mt19937 rng(7);
  std::string text;
  const std::string rule = "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4";
  for (int r = 0; r < reports; ++r) {
    char key[32];
    std::snprintf(key, sizeof key, "\x0c@%cR%c%03d", "AXEB"[r % 4], 'A' + r % 26, r % 1000);
    text += std::string(key) + "  Race day report\r\n\r\n";
    const int races = 6 + static_cast<int>(rng() % 6);
    for (int race = 1; race <= races; ++race) {
      text += "\xda" + rule + rule + rule + "\xbf\r\n";
      text += "\xb3 RACE " + std::to_string(race) + "   6 FURLONGS   CLAIMING $25,000   PURSE $18,500         \xb3\r\n";
      text += "\xc3" + rule + rule + rule + "\xb4\r\n";
      const int horses = 6 + static_cast<int>(rng() % 7);
      for (int h = 1; h <= horses; ++h) {
        char line[96];
        std::snprintf(line, sizeof line, "\xb3 %2d  HORSE NAME %-12u %3u  %2u-%u  %5.1f  \xdb\xdb\xdb\xdb%-8s \xb3\r\n",
                      h, static_cast<unsigned>(rng() % 100000), static_cast<unsigned>(rng() % 130),
                      static_cast<unsigned>(rng() % 30), static_cast<unsigned>(rng() % 9 + 1),
                      static_cast<double>(rng() % 1000) / 10.0, "");
        text += line;
      }
      text += "\xc0" + rule + rule + rule + "\xd9\r\n\r\n";
    }
  }
  return text;
}
#endif

// The print file of every report of the day: the day's text from its first section-start
// line on.
std::string DayText() {
#ifdef ROZURAZI_HAVE_SAMPLE_DAY
  std::string text = sample::MakeSampleDay({.reports = 1000}).text;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    const std::size_t at = line.find('@');
    if (line.find_first_of("\x0c\x02") != std::string_view::npos && at != std::string_view::npos &&
        at + 1 < line.size() && static_cast<unsigned char>(line[at + 1]) > 0x20)
      return text.substr(start);
    start = end + 1;
  }
  return text;
#else
  return SyntheticDay(1000);
#endif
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

void BM_EnscriptDay(benchmark::State& state) {
  const DayFiles& day = Day();
  if (std::system("command -v enscript > /dev/null 2>&1") != 0) {
    state.SkipWithError("enscript is not installed (scripts/setup installs it)");
    return;
  }
  const std::string command = "enscript -q -p '" + day.Path("day.ps") + "' '" + day.Prn() + "' 2> /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("enscript failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(day.Path("day.ps"));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.size()));
}
BENCHMARK(BM_EnscriptDay)->Unit(benchmark::kMillisecond)->UseRealTime();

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
