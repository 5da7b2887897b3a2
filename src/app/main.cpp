// Program entry: one instance at a time, one writer per work folder, and the start-up
// sequence's file work started before the window system starts; then the window part.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "app/build_text.h"
#include "app/launch.h"
#include "data/session.h"
#include "data/settings.h"
#include "platform/close_watch.h"
#include "platform/environment.h"
#include "platform/folder_lock.h"
#include "platform/instance_guard.h"
#include "platform/startup_files.h"

namespace {

// The run, for a close of the process before its window has taken the day over; the start
// of its file work and a close exclude each other.
rozurazi::Launch* launchToClose = nullptr;
std::mutex startOrClose;
bool closing = false;  // no file work starts from here on

}  // namespace

// The close box's file work without a window: waits for the start-up sequence's file work,
// then merges the day back, deletes the report files and writes the options. Shows nothing;
// its errors are dropped (what stays on disk is what a failed close leaves, for the next
// start to take back).
void rozurazi::CloseBeforeTheWindow() {
  using namespace rozurazi;
  {
    std::lock_guard<std::mutex> lock(startOrClose);
    closing = true;
    if (launchToClose == nullptr || !launchToClose->startup) return;
  }
  SettingsRecord settings;
  MainState state;
  SilentHost host;
  try {
    launchToClose->startup->TakeOver(settings, state, host);
  } catch (...) {
    // The sequence stopped at a step: the close does what it does after such a start.
  }
  if (settings.WorkFolder.empty()) return;
  try {
    CleanUp(settings, state);
  } catch (...) {
  }
}

namespace {

void CloseTheDay() { rozurazi::CloseBeforeTheWindow(); }

// A close signal before the window has the day, on the watch's thread (which holds the
// signals meanwhile): the day is closed and the process ends, as after the close box.
void CloseAtSignalBeforeTheWindow() {
  CloseTheDay();
  std::fflush(nullptr);
  std::_Exit(0);
}

// Run by exit() and at main's end: the day is closed here unless the window took it over (a
// window system that ended the process while it started, a display that went away while the
// window was built).
extern "C" void CloseAtExitBeforeTheWindow() {
  if (rozurazi::HandOverCloseSignals()) CloseTheDay();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rozurazi;
  // From here to the window, a shutdown, a logout, `kill` or Ctrl+C waits for the start-up's
  // file work and then closes the day as the close box does; so does an exit of the process.
  Launch launch;
  launchToClose = &launch;
  CatchCloseSignals(CloseAtSignalBeforeTheWindow);
  std::atexit(CloseAtExitBeforeTheWindow);
#ifdef SIGXFSZ
  // A file larger than the system allows then fails its write with the usual error box
  // instead of ending the program with the day's work unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The guard comes first: a refused start creates no window.
  // Then the work folder's lock: one writer per folder, whatever the instance guard saw (a
  // tool command working on the folder, a second copy started with another runtime folder).
  // A lock that cannot be taken refuses the start with the reason.
  launch.workFolder = WorkFolderOf(UserProfile());
  try {
    launch.guarded = AcquireInstanceGuard();
    if (launch.guarded) launch.folderLock = FolderLock::Acquire(launch.workFolder);
  } catch (const std::exception& error) {
    launch.refusal = error.what();
  }
  // The start-up sequence's file work (options, help texts, decode, split, list) runs while
  // the window system loads and starts and the splash shows; the main window takes it over
  // once built. The program's own path, the profile read at load, the build; paths are UTF-8.
  const std::string programPath = RunningProgramPath();
  if (std::lock_guard<std::mutex> lock(startOrClose); !closing && launch.guarded && launch.refusal.empty()) {
    launch.startup = std::make_unique<StartupRun>(
        SettingsRecord(), StartupInputs{programPath, UserProfile(), kBuildText}, SystemStartupFiles());
  }
  // The application object may change the environment (it takes the desktop's start-up id
  // out of it) while the sequence reads it for the shortcut: a millisecond or two.
  if (launch.startup) launch.startup->WaitForEnvironment();
  const int status = RunWindow(argc, argv, launch);
  // The launch ends here: an exit handler must not find it.
  CloseAtExitBeforeTheWindow();
  return status;
}
