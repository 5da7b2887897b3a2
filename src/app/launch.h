// What the program's start does before the window system is loaded, handed to the window
// part: the instance guard, the work folder's lock and the start-up sequence's file work,
// already running, so the day is decoded and split while the window system starts.
#pragma once

#include <memory>
#include <string>

#include "data/session.h"
#include "platform/folder_lock.h"

namespace rozurazi {

struct Launch {
  // The instance guard was taken. Without it, or with a refusal, the window part says why
  // and ends.
  bool guarded = false;
  std::string refusal;  // why the work folder's lock could not be taken
  std::string workFolder;
  FolderLock folderLock;
  // The start-up sequence's file work, running ahead of the window (none when refused).
  std::unique_ptr<StartupRun> startup;
};

// The window part (window_main.cpp): the splash, the main window and the message loop;
// returns the process's exit status.
int RunWindow(int argc, char** argv, Launch& launch);

// The close box's file work for a run whose window never took the day over (main.cpp): waits
// for the start-up sequence's file work, merges the day back and writes the options, showing
// nothing; no file work starts after it.
void CloseBeforeTheWindow();

}  // namespace rozurazi
