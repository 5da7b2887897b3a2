// Program entry: one instance at a time, one writer per work folder, and the start-up
// sequence's file work started before the window system is loaded; then the window part.
#include <csignal>
#include <cstdio>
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

#ifdef ROZURAZI_WINDOW_MODULE
#include <dlfcn.h>
#endif

namespace {

using RunWindowEntry = int (*)(int, char**, rozurazi::Launch*);

#ifdef ROZURAZI_WINDOW_MODULE

// Loads the window part (the window system's libraries with it); null, having said why on
// standard error, when it cannot be.
RunWindowEntry LoadWindowPart() {
  // Beside the program in a build, else in the package's private library folder.
  const std::string path = rozurazi::ProgramFilePath(ROZURAZI_WINDOW_MODULE, ROZURAZI_WINDOW_MODULE_DIR);
  if (path.empty()) {
    std::fprintf(stderr, "Rozurazi: cannot load its window part: the program's own folder is not known\n");
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  void* entry = module != nullptr ? dlsym(module, ROZURAZI_RUN_WINDOW_ENTRY) : nullptr;
  if (entry == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "Rozurazi: cannot load its window part %s: %s\n", path.c_str(),
                 why != nullptr ? why : "no entry point");
    return nullptr;
  }
  return reinterpret_cast<RunWindowEntry>(entry);
}
#endif

}  // namespace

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
  // the window system loads and starts and the splash shows; the main window takes it over
  // once built. The program's own path, the profile read at load, the build; paths are UTF-8.
  const std::string programPath = RunningProgramPath();
  if (launch.guarded && launch.refusal.empty()) {
    launch.startup = std::make_unique<StartupRun>(
        SettingsRecord(), StartupInputs{programPath, UserProfile(), kBuildText}, SystemStartupFiles());
  }
#ifdef ROZURAZI_WINDOW_MODULE
  const RunWindowEntry runWindow = LoadWindowPart();
  // Without its window the run ends here; the report files the sequence writes go back into
  // the day's text at the next start.
  if (runWindow == nullptr) return 1;
#else
  const RunWindowEntry runWindow = &rozurazi_run_window;
#endif
  // The application object may change the environment (it takes the desktop's start-up id
  // out of it) while the sequence reads it for the shortcut: a millisecond or two.
  if (launch.startup) launch.startup->WaitForEnvironment();
  return runWindow(argc, argv, &launch);
}
