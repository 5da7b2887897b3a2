// The program's start and close as the user sees them, against a trivial Qt program of the
// same shape (bench/trivial_viewer.cpp: a checked list of as many rows and a viewer showing
// one report), both whole processes on one private virtual display, interleaved in one run:
//   start: from the process's start until its main window is first drawn (the list filled);
//   close: from the window system's close request until the window is off the screen;
//   exit:  from the close request until the process has ended.
// The window system tells when each window is drawn (the X damage extension), so neither
// program reports on itself. The program starts on the 1,000-report day from its data file
// each time: decode, split, list, first report, and at close the merge-back. It also starts
// on a work folder without a day, in the same iterations: what the window part costs on its
// own (the splash, the main window built, an empty list and viewer drawn), the part of the
// start that no file work can take away (no_day_*).
//
// BM_WholeProcessCloseOfTheLargestDayVsDurableMerge starts and closes the program on the
// largest day the header can announce (65,535 blocks, 256 MiB of text) and sets its close
// beside its floor, measured in the same iterations: a durable merge of the same report files
// (each merge-back source read and written into a new file, put on the disk, renamed over the
// text, the folder put on the disk) by a program that does nothing else. Before the close
// request and before the floor's merge everything written so far is put on the disk, so that
// each starts on an idle disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/decode.h"
#include "data/reports.h"
#include "data/work_folder.h"
#include "sample_day.h"

#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kMainWidth = 900;  // windows at least this wide are main windows, not the splash
constexpr auto kPatience = std::chrono::seconds(30);

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (overrides.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// A private Xvfb, ended with the benchmark.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    pid_ = Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {});
    close(fds[1]);
    if (pid_ > 0) {
      char number[16] = {};
      std::size_t got = 0;
      pollfd p{fds[0], POLLIN, 0};
      while (got < sizeof number - 1 && poll(&p, 1, 10000) > 0) {
        const ssize_t n = read(fds[0], number + got, 1);
        if (n <= 0 || number[got] == '\n') break;
        got += static_cast<std::size_t>(n);
      }
      number[got] = '\0';
      if (got > 0) name_ = std::string(":") + number;
    }
    close(fds[0]);
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Figures {
  double startMs = 0;
  double closeMs = 0;
  double exitMs = 0;
  long maxRssKiB = 0;
};

// Watches the display's top-level windows: when each is created, mapped, drawn, unmapped.
class Watcher {
 public:
  explicit Watcher(const std::string& display) {
    if (display.empty()) return;  // never the caller's own display
    conn_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(conn_)) return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(conn_, &xcb_damage_id);
    if (damage == nullptr || !damage->present) return;
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(conn_, xcb_damage_query_version(conn_, 1, 1), nullptr));
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    protocols_ = Atom("WM_PROTOCOLS");
    deleteWindow_ = Atom("WM_DELETE_WINDOW");
    xcb_flush(conn_);
    ok_ = true;
  }
  ~Watcher() {
    if (conn_ != nullptr) xcb_disconnect(conn_);
  }
  bool ok() const { return ok_; }

  // Starts `argv` and measures it; nothing when it did not get as far as a drawn window.
  // `beforeClose`, when given, runs between the settling and the close request.
  std::optional<Figures> Measure(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                 const std::function<void()>& beforeClose = {}) {
    mapped_.clear();
    main_ = XCB_NONE;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(argv, env);
    if (pid < 0) return std::nullopt;
    Figures f;
    bool drawn = Wait(start, [&](xcb_generic_event_t* e) { return Drawn(e); });
    if (drawn) {
      f.startMs = Ms(Clock::now() - start);
      // Let the start settle, then ask the window to close as a window manager would.
      usleep(300 * 1000);
      if (beforeClose) beforeClose();
      Drain();
      xcb_client_message_event_t close{};
      close.response_type = XCB_CLIENT_MESSAGE;
      close.format = 32;
      close.window = main_;
      close.type = protocols_;
      close.data.data32[0] = deleteWindow_;
      close.data.data32[1] = XCB_CURRENT_TIME;
      const Clock::time_point asked = Clock::now();
      xcb_send_event(conn_, 0, main_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
      xcb_flush(conn_);
      const bool gone = Wait(asked, [&](xcb_generic_event_t* e) {
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_UNMAP_NOTIFY) return reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == main_;
        if (type == XCB_DESTROY_NOTIFY) return reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == main_;
        return false;
      });
      f.closeMs = Ms(Clock::now() - asked);
      int status = 0;
      rusage usage{};
      if (gone && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        f.exitMs = Ms(Clock::now() - asked);
        f.maxRssKiB = usage.ru_maxrss;
        Drain();
        return f;
      }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    Drain();
    return std::nullopt;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
  }

  // Follows the windows; true once a main window is mapped and drawn.
  bool Drawn(xcb_generic_event_t* e) {
    const uint8_t type = e->response_type & 0x7F;
    if (type == XCB_CREATE_NOTIFY) {
      // Watched from its creation, before anything can be drawn in it.
      const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
      xcb_damage_create(conn_, xcb_generate_id(conn_), c->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      xcb_flush(conn_);
    } else if (type == XCB_MAP_NOTIFY) {
      mapped_.insert(reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
    } else if (type == damageEvent_) {
      const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
      if (mapped_.count(d->drawable) > 0 && d->geometry.width >= kMainWidth) {
        main_ = d->drawable;
        return true;
      }
      xcb_damage_subtract(conn_, d->damage, XCB_NONE, XCB_NONE);
      xcb_flush(conn_);
    }
    return false;
  }

  template <typename Done>
  bool Wait(Clock::time_point since, Done done) {
    const int fd = xcb_get_file_descriptor(conn_);
    while (Clock::now() - since < kPatience) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        const bool finished = done(e);
        free(e);
        if (finished) return true;
      }
      if (xcb_connection_has_error(conn_)) return false;
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 100);
    }
    return false;
  }

  void Drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) free(e);
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t main_ = XCB_NONE;
  xcb_atom_t protocols_ = XCB_NONE;
  xcb_atom_t deleteWindow_ = XCB_NONE;
  uint8_t damageEvent_ = 0;
  std::set<xcb_window_t> mapped_;
  bool ok_ = false;
};

// The virtual display the whole-process benchmarks start the programs on, and the watcher
// that sees their windows drawn there.
struct WatchedDisplay {
  VirtualDisplay display;
  Watcher watcher{display.name()};
  // Why a benchmark cannot run on it, for its skip; nullptr when it can.
  const char* Missing() const {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return "Xvfb is not installed";
    if (display.name().empty()) return "no virtual display";
    if (!watcher.ok()) return "the virtual display has no damage extension";
    return nullptr;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

enum class DayKind { None, Thousand, Largest };

// A profile with the work folder laid out and the 1,000-report day in Data/ (or the largest
// day, or no day at all), removed at the end.
class Profile {
 public:
  explicit Profile(bool withDay = true) : Profile(withDay ? DayKind::Thousand : DayKind::None) {}
  explicit Profile(DayKind day) {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("rozurazi-bench-start-" + std::to_string(rd()));
    work_ = root_ / "BrindlefieldData" / "Rozurazi";
    for (const char* sub : {"Exec", "Data", "Help", "Archive"}) std::filesystem::create_directories(work_ / sub);
    for (const char* sub : {"home", "runtime", "cache"}) std::filesystem::create_directories(root_ / sub);
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    if (day == DayKind::Thousand) {
      rozurazi::sample::Options options;
      options.reports = 1000;
      rozurazi::sample::WriteSampleDay((work_ / "Data").string(), options);
    } else if (day == DayKind::Largest) {
      // The 1,000-report day's text over and over, in as many blocks as the header can count.
      rozurazi::sample::WriteRepeatedDataFile((work_ / "Data" / "Rozurazi.DAT").string(),
                                              rozurazi::sample::MakeSampleDay({.reports = 1000}).text, 0xFFFF);
    }
    // The trivial program shows a report of the day's size.
    std::string report;
    while (report.size() < 8 * 1024)
      report += "\xB3 a line of the first report, as wide as the viewer's eighty columns ... \xB3\r\n";
    std::FILE* f = std::fopen((root_ / "report.txt").c_str(), "wb");
    std::fwrite(report.data(), 1, report.size(), f);
    std::fclose(f);
  }
  ~Profile() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::map<std::string, std::string> Env(const std::string& display) const {
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"USERPROFILE", root_.string()},
            {"HOME", (root_ / "home").string()},
            {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
            {"XDG_CACHE_HOME", (root_ / "cache").string()},
            {"ROZURAZI_UNATTENDED", "1"}};
  }
  std::string Report() const { return (root_ / "report.txt").string(); }
  std::string Root() const { return root_.string() + "/"; }
  std::string Work() const { return work_.string() + "/"; }
  // Archives the program kept (there should be none: nothing was changed).
  bool KeptAnything() const { return !std::filesystem::is_empty(work_ / "Archive"); }
  // Report files left behind (there should be none after a close; the program's own files stay).
  std::size_t Leftovers() const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(work_)) {
      const std::string name = e.path().filename().string();
      const auto& own = rozurazi::names::kOwnNames;
      if (e.is_regular_file() && std::find(own.begin(), own.end(), name) == own.end()) {
        std::fprintf(stderr, "left after the close: %s\n", name.c_str());
        ++n;
      }
    }
    return n;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path work_;
};

// Each iteration starts and closes both programs (and the baseline, when named), in turn,
// so the machine's load falls on each alike; the figures are medians over the iterations.
void BM_WholeProcessStartAndCloseVsTrivial(benchmark::State& state) {
  WatchedDisplay screen;
  if (const char* missing = screen.Missing()) {
    state.SkipWithError(missing);
    return;
  }
  const VirtualDisplay& display = screen.display;
  Watcher& watcher = screen.watcher;
  Profile profile;
  const auto env = profile.Env(display.name());
  Profile noDay(false);
  const auto noDayEnv = noDay.Env(display.name());
  // ROZURAZI_BENCH_PROGRAM measures another build of the program instead (a baseline).
  const char* other = std::getenv("ROZURAZI_BENCH_PROGRAM");
  const std::vector<std::string> program = {other != nullptr && *other != '\0' ? other : ROZURAZI_APP};
  const std::vector<std::string> trivial = {ROZURAZI_TRIVIAL, profile.Report()};
  // ROZURAZI_BENCH_BASELINE names an earlier build of the program, measured in the same
  // iterations: the figures then name their baseline themselves (baseline_*).
  const char* baselineProgram = std::getenv("ROZURAZI_BENCH_BASELINE");
  const bool withBaseline = baselineProgram != nullptr && *baselineProgram != '\0';
  const std::vector<std::string> baseline = {withBaseline ? baselineProgram : ""};
  // One start of each first: the font and plug-in caches filled, as on a used machine.
  watcher.Measure(program, env);
  watcher.Measure(program, noDayEnv);
  watcher.Measure(trivial, env);
  if (withBaseline) watcher.Measure(baseline, env);
  std::vector<Figures> ours, floor, earlier, empty;
  struct Run {
    const std::vector<std::string>* argv;
    const std::map<std::string, std::string>* env;
    const Profile* profile;
    std::vector<Figures>* figures;
  };
  std::size_t turn = 0;
  for (auto _ : state) {
    // The order turns with each iteration, so the machine's load falls on each alike.
    std::vector<Run> runs = {
        {&program, &env, &profile, &ours}, {&trivial, &env, &profile, &floor}, {&program, &noDayEnv, &noDay, &empty}};
    if (withBaseline) runs.push_back({&baseline, &env, &profile, &earlier});
    std::rotate(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(turn++ % runs.size()), runs.end());
    for (const Run& run : runs) {
      const std::optional<Figures> f = watcher.Measure(*run.argv, *run.env);
      if (!f) {
        state.SkipWithError(run.argv == &trivial ? "the trivial program did not start and close"
                                                 : "the program did not start and close");
        return;
      }
      if (run.profile->Leftovers() != 0) {
        state.SkipWithError("report files left after the close");
        return;
      }
      run.figures->push_back(*f);
    }
    state.SetIterationTime(ours.back().startMs / 1000.0);
  }
  auto median = [](const std::vector<Figures>& runs, double Figures::*field) {
    std::vector<double> v;
    for (const Figures& f : runs) v.push_back(f.*field);
    return Median(v);
  };
  auto counter = [&](const char* name, double value) { state.counters[name] = benchmark::Counter(value); };
  counter("start_ms", median(ours, &Figures::startMs));
  counter("start_trivial_ms", median(floor, &Figures::startMs));
  counter("start_x_trivial", median(ours, &Figures::startMs) / median(floor, &Figures::startMs));
  counter("close_ms", median(ours, &Figures::closeMs));
  counter("close_trivial_ms", median(floor, &Figures::closeMs));
  counter("exit_ms", median(ours, &Figures::exitMs));
  counter("exit_trivial_ms", median(floor, &Figures::exitMs));
  counter("no_day_start_ms", median(empty, &Figures::startMs));
  counter("no_day_start_x_trivial", median(empty, &Figures::startMs) / median(floor, &Figures::startMs));
  if (withBaseline) {
    counter("baseline_start_ms", median(earlier, &Figures::startMs));
    counter("baseline_start_x_trivial", median(earlier, &Figures::startMs) / median(floor, &Figures::startMs));
    counter("baseline_close_ms", median(earlier, &Figures::closeMs));
  }
  std::vector<double> rss, rssFloor;
  for (const Figures& f : ours) rss.push_back(static_cast<double>(f.maxRssKiB));
  for (const Figures& f : floor) rssFloor.push_back(static_cast<double>(f.maxRssKiB));
  counter("rss_MiB", Median(rss) / 1024.0);
  counter("rss_trivial_MiB", Median(rssFloor) / 1024.0);
}
BENCHMARK(BM_WholeProcessStartAndCloseVsTrivial)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// The output of `command` (a shell line), or nothing when it failed.
std::optional<std::string> Output(const std::string& command) {
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  return pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// The floor of the close: the day's data file in the work folder `work` decoded and split by
// the tool into `folder`
// (the program's start makes the same files), then the report files merged back as a
// program that does nothing else writes them durably. Its time in milliseconds, or nothing.
std::optional<double> DurableMergeMs(const std::string& work, const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(work + "DezoDump.LST", folder + "DezoDump.LST", ec);  // the split reads the schedule
  const std::string text = folder + "Rozurazi.TXT";
  const std::string decode =
      "'" + std::string(ROZURAZI_TOOL) + "' decode '" + work + "Data/Rozurazi.DAT' '" + text + "' >/dev/null";
  if (ec || std::system(decode.c_str()) != 0) return std::nullopt;
  const std::optional<std::string> split = Output("'" + std::string(ROZURAZI_TOOL) + "' split '" + folder + "'");
  if (!split) return std::nullopt;
  std::vector<std::string> keys;
  for (std::size_t at = 0, end; (end = split->find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = split->substr(at, end - at);
    if (!line.empty() && line.rfind("schedule ", 0) != 0) keys.push_back(line);
  }
  const rozurazi::ReportStore store = rozurazi::ReportStore::Named(folder, keys);
  std::vector<std::string> sources;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < store.Count(); ++i)
    if (seen.insert(store.FilesAt(i).Report).second) sources.push_back(store.MergeSourcePathAt(i));
  std::vector<char> buffer(std::size_t{1} << 20);
  ::sync();  // as before the program's close: what the split wrote is on the disk
  const Clock::time_point start = Clock::now();
  const std::string fresh = text + ".new";
  const int out = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = out >= 0;
  for (const std::string& source : sources) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;
    for (ssize_t n; ok && (n = read(in, buffer.data(), buffer.size())) > 0;)
      ok = write(out, buffer.data(), static_cast<std::size_t>(n)) == n;
    close(in);
  }
  ok = ok && fdatasync(out) == 0;
  if (out >= 0) close(out);
  ok = ok && rename(fresh.c_str(), text.c_str()) == 0;
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  const double ms = Ms(Clock::now() - start);
  std::filesystem::remove_all(folder, ec);
  if (!ok) return std::nullopt;
  return ms;
}

// The close of the largest day against its floor, and the program's start of it; with
// ROZURAZI_BENCH_BASELINE, an earlier build's close beside them.
void BM_WholeProcessCloseOfTheLargestDayVsDurableMerge(benchmark::State& state) {
  WatchedDisplay screen;
  if (const char* missing = screen.Missing()) {
    state.SkipWithError(missing);
    return;
  }
  const VirtualDisplay& display = screen.display;
  Watcher& watcher = screen.watcher;
  Profile profile(DayKind::Largest);
  const auto env = profile.Env(display.name());
  const char* other = std::getenv("ROZURAZI_BENCH_PROGRAM");
  const std::vector<std::string> program = {other != nullptr && *other != '\0' ? other : ROZURAZI_APP};
  const char* baselineProgram = std::getenv("ROZURAZI_BENCH_BASELINE");
  const bool withBaseline = baselineProgram != nullptr && *baselineProgram != '\0';
  const std::vector<std::string> baseline = {withBaseline ? baselineProgram : ""};
  const std::string floorFolder = profile.Root() + "floor/";
  watcher.Measure(program, env);  // the caches filled, the day's text left by a close
  std::vector<Figures> ours, earlier;
  std::vector<double> merges;
  std::size_t turn = 0;
  for (auto _ : state) {
    // The order turns with each iteration, so the machine's load falls on each alike.
    std::vector<int> runs = {0, 1};
    if (withBaseline) runs.push_back(2);
    std::rotate(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(turn++ % runs.size()), runs.end());
    for (int run : runs) {
      if (run == 1) {
        const std::optional<double> ms = DurableMergeMs(profile.Work(), floorFolder);
        if (!ms) {
          state.SkipWithError("the durable merge of the tool's split failed");
          return;
        }
        merges.push_back(*ms);
        continue;
      }
      // The start's files go to the disk before the close is asked for, as before the floor's
      // merge: neither waits for the other's writing.
      const std::optional<Figures> f = watcher.Measure(run == 0 ? program : baseline, env, [] { ::sync(); });
      if (!f) {
        state.SkipWithError("the program did not start and close");
        return;
      }
      if (profile.Leftovers() != 0 || profile.KeptAnything()) {
        state.SkipWithError("report files left, or an archive kept, after the close");
        return;
      }
      (run == 0 ? ours : earlier).push_back(*f);
    }
    state.SetIterationTime(ours.back().closeMs / 1000.0);
  }
  auto median = [](const std::vector<Figures>& runs, double Figures::*field) {
    std::vector<double> v;
    for (const Figures& f : runs) v.push_back(f.*field);
    return Median(v);
  };
  auto counter = [&](const char* name, double value) { state.counters[name] = benchmark::Counter(value); };
  counter("start_ms", median(ours, &Figures::startMs));
  counter("close_ms", median(ours, &Figures::closeMs));
  counter("durable_merge_ms", Median(merges));
  counter("close_x_merge", median(ours, &Figures::closeMs) / Median(merges));
  if (withBaseline) {
    counter("baseline_start_ms", median(earlier, &Figures::startMs));
    counter("baseline_close_ms", median(earlier, &Figures::closeMs));
    counter("baseline_close_x_merge", median(earlier, &Figures::closeMs) / Median(merges));
  }
}
BENCHMARK(BM_WholeProcessCloseOfTheLargestDayVsDurableMerge)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif

BENCHMARK_MAIN();
