// Program entry: one instance at a time, one writer per work folder, and the start-up
// sequence's file work started before the window system starts; then the window part.
#include <csignal>
#include <exception>
#include <memory>
#include <string>

#include "app/build_text.h"
#include "app/launch.h"
#include "data/session.h"
#include "data/settings.h"
#include "platform/environment.h"
#include "platform/folder_lock.h"
#include "platform/instance_guard.h"
#include "platform/startup_files.h"

int main(int argc, char** argv) {
  using namespace rozurazi;
#ifdef SIGXFSZ
  // A file larger than the system allows then fails its write with the usual error box
  // instead of ending the program with the day's work unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The guard comes first: a refused start creates no window.
  // Then the work folder's lock: one writer per folder, whatever the instance guard saw (a
  // tool command working on the folder, a second copy started with another runtime folder).
  // A lock that cannot be taken refuses the start with the reason.
  Launch launch;
  launch.workFolder = WorkFolderOf(UserProfile());
  try {
    launch.guarded = AcquireInstanceGuard();
    if (launch.guarded) launch.folderLock = FolderLock::Acquire(launch.workFolder);
  } catch (const std::exception& error) {
    launch.refusal = error.what();
  }
  // The start-up sequence's file work (options, help texts, decode, split, list) runs while
  // the window system starts and the splash shows; the main window takes it over
  // once built. The program's own path, the profile read at load, the build; paths are UTF-8.
  const std::string programPath = RunningProgramPath();
  if (launch.guarded && launch.refusal.empty()) {
    launch.startup = std::make_unique<StartupRun>(
        SettingsRecord(), StartupInputs{programPath, UserProfile(), kBuildText}, SystemStartupFiles());
  }
  // The application object may change the environment (it takes the desktop's start-up id
  // out of it) while the sequence reads it for the shortcut: a millisecond or two.
  if (launch.startup) launch.startup->WaitForEnvironment();
  return RunWindow(argc, argv, launch);
}
