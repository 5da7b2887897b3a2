// Start-up of a 1,000-report day until the first report shows, against the core's split
// and catalogue of the same day, each from a work folder as the last close leaves it (no
// report files in it); and one click on a row until the 200 KB report it shows is painted.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/session.h"
#include "data/settings.h"
#include "platform/embedded_files.h"
#include "platform/error_report.h"
#include "sample_day.h"
#include "viewer/main_form.h"

using namespace rozurazi;

namespace {

// A user profile with the work folder laid out, removed at the end.
class BenchProfile {
 public:
  BenchProfile() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("rozurazi-bench-" + std::to_string(rd()));
    work_ = WorkFolderOf(root_.string());
    for (const char* sub : {"Exec", "Data", "Help", "Archive"}) std::filesystem::create_directories(work_ + sub);
    std::filesystem::create_directories(root_ / "home");
    qputenv("HOME", QByteArray::fromStdString((root_ / "home").string()));
  }
  ~BenchProfile() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& work() const { return work_; }
  StartupInputs Inputs() const { return {"/opt/rozurazi/Exec/Rozurazi", root_.string(), "0000000000"}; }

 private:
  std::filesystem::path root_;
  std::string work_;
};

// Empties the work folder as a close does: the report and twin files go, the combined
// text, the data file, the options file and the help texts stay.
// What a close leaves: the text and its stamp (so the next start sees the text unchanged).
void RemoveReportFiles(const BenchProfile& profile) {
  for (const auto& entry : std::filesystem::directory_iterator(profile.work())) {
    const auto name = entry.path().filename();
    if (entry.is_regular_file() && name != "Rozurazi.TXT" && name != "Rozurazi.STP")
      std::filesystem::remove(entry.path());
  }
}

// The 1,000-report day, decoded once into the work folder's Rozurazi.TXT.
// The settings of the core benchmarks: those of a start in `profile`'s work folder.
SettingsRecord SettingsOf(const BenchProfile& profile) {
  SettingsRecord settings;
  settings.WorkFolder = profile.work();
  return settings;
}

void PrepareLargeDay(const BenchProfile& profile, bool keepDataFile) {
  sample::Options options;
  options.reports = 1000;
  sample::WriteSampleDay(profile.work() + "Data", options);
  DecodeDataFile(SettingsOf(profile));
  CopyResourceToFile("Z", profile.work() + "DezoDump.LST");
  if (!keepDataFile) std::filesystem::remove(profile.work() + "Data/Rozurazi.DAT");
}

void BM_CoreSplitAndCatalogue(benchmark::State& state) {
  BenchProfile profile;
  PrepareLargeDay(profile, false);
  SettingsRecord settings = SettingsOf(profile);
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveReportFiles(profile);
    CopyResourceToFile("Z", profile.work() + "DezoDump.LST");
    state.ResumeTiming();
    ReportStore keys;
    ScheduleLines schedule;
    SplitReports(settings.WorkFolder, keys, schedule);
    settings.EmaxChanged = true;
    Catalogue catalogue = BuildCatalogue(settings, keys);
    rows = catalogue.Rows.size();
    benchmark::DoNotOptimize(catalogue);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CoreSplitAndCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CoreDecodeSplitAndCatalogue(benchmark::State& state) {
  BenchProfile profile;
  PrepareLargeDay(profile, true);
  SettingsRecord settings = SettingsOf(profile);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveReportFiles(profile);
    CopyResourceToFile("Z", profile.work() + "DezoDump.LST");
    state.ResumeTiming();
    DecodeDataFile(settings);
    ReportStore keys;
    ScheduleLines schedule;
    SplitReports(settings.WorkFolder, keys, schedule);
    settings.EmaxChanged = true;
    benchmark::DoNotOptimize(BuildCatalogue(settings, keys));
  }
}
BENCHMARK(BM_CoreDecodeSplitAndCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main window's creation: the whole start-up sequence, the list filled and the
// first report in the viewer.
void StartUp(benchmark::State& state, bool fromDataFile) {
  BenchProfile profile;
  PrepareLargeDay(profile, fromDataFile);
  bool shown = false;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveReportFiles(profile);
    state.ResumeTiming();
    auto form = std::make_unique<TMainForm>(profile.Inputs());
    shown = !form->CurrentReportPath().empty();
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  if (!shown) state.SkipWithError("no report shown at start-up");
}
void BM_StartUpFromText(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpFromDataFile(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartUpFromText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpFromDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Tells when the widget it watches has been painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

// Two 200 KB reports, clicked in turn: each iteration puts a different text in the viewer
// and runs the event loop until the viewer has painted it. The floor beside it: the same
// two texts, already read and converted, put straight into the viewer and painted, which is
// what Qt alone costs for the click.
void ClickOrFloor(benchmark::State& state, bool click) {
  BenchProfile profile;
  std::string text;
  for (const char* key : {"A01Tam", "A02Tam"}) {
    text += std::string("\x0C@") + key + " a large report\r\n";
    for (int line = 0; text.size() < 200 * 1024 * (key[2] == '1' ? 1 : 2); ++line) {
      std::string l = "\xB3 " + std::to_string(line) + " ";
      while (l.size() < 78) l += static_cast<char>(0xB0 + (l.size() + line) % 48);
      text += l + "\xB3\r\n";
    }
  }
  std::FILE* f = std::fopen((profile.work() + "Rozurazi.TXT").c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  TMainForm form(profile.Inputs());
  form.show();
  QApplication::processEvents();
  QListWidget* list = form.ReportListBox;
  int rows[2] = {-1, -1};
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == "A01Tam") rows[0] = i;
    if (list->item(i)->text() == "A02Tam") rows[1] = i;
  }
  if (rows[0] < 0 || rows[1] < 0) {
    state.SkipWithError("reports not listed");
    return;
  }
  QString texts[2];
  for (int i = 0; i < 2; ++i) {
    list->setCurrentRow(rows[i]);
    texts[i] = form.MainMemo->toPlainText();
  }
  PaintWatch watch(form.MainMemo->viewport());
  int next = 1;
  for (auto _ : state) {
    watch.painted = false;
    if (click) {
      list->setCurrentRow(rows[next]);  // the selection change runs the click handler
    } else {
      form.MainMemo->setPlainText(texts[next]);
    }
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    next ^= 1;
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(form.CurrentReportPath()));
}
void BM_ClickShowsLargeReport(benchmark::State& state) { ClickOrFloor(state, true); }
void BM_PaintSameTextFloor(benchmark::State& state) { ClickOrFloor(state, false); }
BENCHMARK(BM_ClickShowsLargeReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintSameTextFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("ROZURAZI_UNATTENDED", "1");
  GuardedApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
