// The scratch recalculation of a 1 MB report full of odds blocks, against copying the
// same file line by line with the same reader and writer (read, write a temporary file,
// rename it over the report): the recalculation's own work is the difference.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/scratch.h"
#include "data/text_io.h"

namespace rozurazi {
namespace {

namespace fs = std::filesystem;

std::string OddsLine(int horse, bool scratched) {
  std::string line(80, ' ');
  line[0] = '\xB3';
  if (scratched) line[1] = '!';
  const std::string name = "Horse number " + std::to_string(horse);
  line.replace(6, name.size(), name);
  char a[8];
  char b[8];
  std::snprintf(a, sizeof a, "%4.1f", 1.5 + horse * 1.3);
  std::snprintf(b, sizeof b, "%4.1f", 2.0 + horse * 0.9);
  line.replace(69, 4, a);
  line[73] = '\xB3';
  line.replace(74, 4, b);
  line[79] = '\xB3';
  return line;
}

// About 1 MB: blocks of ten horses, one of them scratched, between lines of comment.
std::string OddsReport() {
  std::string header(80, '\xC4');
  header[0] = '\xDA';
  header[71] = header[76] = '\xC2';
  header[79] = '\xBF';
  std::string closing(80, '\xC4');
  closing[0] = '\xC0';
  closing[71] = closing[76] = '\xC1';
  closing[79] = '\xD9';
  std::string text = "\x0C@ARAAqu1128 odds\r\n";
  for (int block = 0; text.size() < (1u << 20); ++block) {
    text += header + "\r\n";
    for (int horse = 1; horse <= 10; ++horse) text += OddsLine(horse, horse == 1 + block % 10) + "\r\n";
    text += closing + "\r\n";
    text += " Pace: E 3,5  E/P 1  P 2,4,6  S 7,8,9,10\r\n Top choices: 3, 5, 1\r\n\r\n";
  }
  return text;
}

class ReportFile {
 public:
  ReportFile() : folder_(fs::temp_directory_path() / ("rozurazi-bench-scratch-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    path_ = (folder_ / "ARAAqu1128").string();
    text_ = OddsReport();
  }
  ~ReportFile() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The report as the day holds it, before any scratch.
  void Reset() const {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f || std::fwrite(text_.data(), 1, text_.size(), f) != text_.size() || std::fclose(f) != 0)
      throw std::runtime_error("cannot write " + path_);
  }
  const std::string& path() const { return path_; }
  std::size_t size() const { return text_.size(); }

 private:
  fs::path folder_;
  std::string path_;
  std::string text_;
};

void CopyLineByLine(const std::string& path) {
  LineReader in(path, TextEnd::Ordinary);
  ReplacingWriter out(path);
  std::string line;
  while (in.ReadLine(line)) out.WriteLine(line);
  in.Close();
  out.Commit();
}

void BM_ScratchRecalc1MB(benchmark::State& state) {
  ReportFile report;
  for (auto _ : state) {
    state.PauseTiming();
    report.Reset();
    state.ResumeTiming();
    ScratchRecalc(report.path());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_ScratchRecalc1MB)->Unit(benchmark::kMillisecond);

// Baseline: the same file through the same reader and writer, unchanged.
void BM_CopyLineByLine1MB(benchmark::State& state) {
  ReportFile report;
  for (auto _ : state) {
    state.PauseTiming();
    report.Reset();
    state.ResumeTiming();
    CopyLineByLine(report.path());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_CopyLineByLine1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rozurazi
