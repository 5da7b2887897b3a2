// A small process for the kill test: it runs one of the operations that replace the day's
// files, and is killed by the test at a random moment.
//
//   kill_helper merge FOLDER    splits the folder's text, says "ready", merges it back
//   kill_helper split FOLDER    says "ready", splits the folder's text, says "done" and waits
//                               to be killed, as a run that never reaches its close
//   kill_helper decode FOLDER   says "ready", then decodes the data file over and over,
//                               with the tag "AAAA" and "BBBB" in turn
//   kill_helper options FOLDER  says "ready", then writes the options file over and over,
//                               with the report types "AXE" and "B" in turn
//   kill_helper start PROFILE   says "ready", runs the program's start-up sequence on the
//                               profile's work folder (recovery, decode, split, list), says
//                               "done" and waits to be killed, as a run that never closes; a
//                               question the start asks is answered as nobody there would, and
//                               the file "asked" in PROFILE says it was asked
//
// "done" follows the first complete operation, so the test can time one.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "data/decode.h"
#include "data/reports.h"
#include "data/session.h"
#include "data/settings.h"
#include "data/text_io.h"

namespace {

void Say(const char* word) {
  std::fputs(word, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The start-up sequence's window and platform: nothing is shown; the embedded files are
// written as small stand-ins.
class QuietHost : public rozurazi::SilentHost {
 public:
  explicit QuietHost(std::string profile) : profile_(std::move(profile)) {}
  void CopyResourceToFile(const std::string& resource, const std::string& path) override {
    rozurazi::ReplacingWriter out(path, rozurazi::Replacement::Atomic);
    out.WriteLine("embedded " + resource);
    out.Commit();
  }
  bool AskDecodeAgain(const std::string& question) override {
    rozurazi::LineWriter out(profile_ + "/asked");
    out.WriteLine(question);
    out.Close();
    return false;
  }

 private:
  std::string profile_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace rozurazi;
  if (argc != 3) return 2;
  const std::string_view operation = argv[1];
  SettingsRecord settings;
  settings.WorkFolder = argv[2];
  try {
    if (operation == "merge") {
      ReportStore keys;
      ScheduleLines schedule;
      SplitReports(settings.WorkFolder, keys, schedule);
      Say("ready");
      MergeReports(settings.WorkFolder, keys);
      Say("done");
      return 0;
    }
    if (operation == "split") {
      ReportStore keys;
      ScheduleLines schedule;
      Say("ready");
      SplitReports(settings.WorkFolder, keys, schedule);
      Say("done");
      for (;;) std::getchar();
    }
    if (operation == "start") {
      MainState state;
      QuietHost host(argv[2]);
      Say("ready");
      DirtyUp(settings, state, StartupInputs{"/opt/rozurazi/Exec/Rozurazi", argv[2], "0"}, host);
      Say("done");
      for (;;) std::getchar();
    }
    if (operation == "decode" || operation == "options") {
      Say("ready");
      for (int round = 0;; ++round) {
        if (operation == "decode") {
          settings.SubscriberTag = round % 2 == 0 ? "AAAA" : "BBBB";
          DecodeDataFile(settings);
        } else {
          settings.SelectedReportTypes = round % 2 == 0 ? "AXE" : "B";
          WriteOptions(settings);
        }
        if (round == 0) Say("done");
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kill_helper: %s\n", e.what());
    return 1;
  }
  return 2;
}
