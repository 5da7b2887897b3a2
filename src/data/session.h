// The start-up and close sequences of the main window, free of any window and system code:
// the window supplies what they show on screen, and the platform services they call (the
// desktop shortcut, the embedded files), through StartupHost.
#pragma once

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"

namespace rozurazi {

// Profile + "/BrindlefieldData/Rozurazi/".
std::string WorkFolderOf(const std::string& userProfile);

// ProgramPath + eight blanks + "Build :  " + the build text.
std::string MainCaption(const std::string& programPath, const std::string& buildText);

// What the sequences show and read on the main window.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Writes (or replaces) the desktop shortcut `caption` that starts `target`.
  virtual void CreateDesktopShortcut(const std::string& target, const std::string& caption) = 0;
  // Writes the embedded file `resource` to `path`, replacing it.
  virtual void CopyResourceToFile(const std::string& resource, const std::string& path) = 0;
  // The print mode selector and PRINT button for `printMode` (0..7).
  virtual void ApplyPrintMode(int printMode) = 0;
  virtual void SetArchiveButtonsEnabled(bool enabled) = 0;
  virtual void SetRaceDate(const std::string& date) = 0;
  virtual void WarnIncompleteData(const std::string& warning) = 0;
  virtual void LoadCatalogue(const Catalogue& catalogue) = 0;
  virtual void ApplyDefaultCheckMarks() = 0;
  // The text of the first row, or nothing (false) for an empty list.
  virtual bool FirstRowText(std::string& text) const = 0;
  virtual void ShowReportFile(const std::string& name) = 0;
};

struct StartupInputs {
  std::string programPath;  // the running program file
  std::string userProfile;  // as read at load
  std::string buildText;
};

// The state the start-up sequence fills for the main window.
struct MainState {
  int PrintMode = 0;
  ReportKeys Keys;
  ScheduleLines Schedule;
};

// The start-up sequence. An error ends it at the failing step (the caller reports it);
// what the earlier steps set stays.
void DirtyUp(SettingsRecord& settings, MainState& state, const StartupInputs& inputs, StartupHost& host);

// The close sequence: the report files merged back into Rozurazi.TXT, then the options
// file. An error ends it (the caller reports it and keeps the window open).
void CleanUp(const SettingsRecord& settings, const MainState& state);

}  // namespace rozurazi
