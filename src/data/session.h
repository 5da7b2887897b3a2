// The start-up and close sequences of the main window, free of any window and system code:
// the window supplies what they show on screen, and the platform services they call (the
// desktop shortcut, the embedded files), through StartupHost.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/catalogue.h"
#include "data/file.h"
#include "data/reports.h"
#include "data/settings.h"

namespace rozurazi {

// Profile + "/BrindlefieldData/Rozurazi/".
std::string WorkFolderOf(const std::string& userProfile);

// ProgramPath + eight blanks + "Build :  " + the build text.
std::string MainCaption(const std::string& programPath, const std::string& buildText);

// What the sequences show and read on the main window.
// The platform services of the sequence's file steps; they touch no window, so they may be
// called from any thread.
class StartupFileHost {
 public:
  virtual ~StartupFileHost() = default;
  // Writes (or replaces) the desktop shortcut `caption` that starts `target`.
  virtual void CreateDesktopShortcut(const std::string& target, const std::string& caption) = 0;
  // Writes the embedded file `resource` to `path`, replacing it.
  virtual void CopyResourceToFile(const std::string& resource, const std::string& path) = 0;
};

class StartupHost : public StartupFileHost {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  // The print mode selector and PRINT button for `printMode` (0..7).
  virtual void ApplyPrintMode(int printMode) = 0;
  virtual void SetArchiveButtonsEnabled(bool enabled) = 0;
  virtual void SetRaceDate(const std::string& date) = 0;
  virtual void WarnIncompleteData(const std::string& warning) = 0;
  virtual void LoadCatalogue(const Catalogue& catalogue) = 0;
  virtual void ApplyDefaultCheckMarks() = 0;
  // Shows the report of the list's first row, when the list has one and its file exists.
  virtual void ShowFirstRowReport() = 0;
  // Shows `text` (UTF-8) in the viewer where a report would be; it names no report file.
  virtual void ShowNotice(const std::string& text) = 0;
  // Asks `question` (UTF-8) before the data file is decoded over a day changed since it was
  // decoded from that file: true to decode it again, false (the answer when nobody is there
  // to give one) to keep the changed day.
  virtual bool AskDecodeAgain(const std::string& question) = 0;
};

// A host with no window: it shows nothing, writes no shortcut or embedded file, and every
// question gets the answer for nobody there. For a close before the window has the day.
class SilentHost : public StartupHost {
 public:
  void CreateDesktopShortcut(const std::string&, const std::string&) override {}
  void CopyResourceToFile(const std::string&, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void ApplyPrintMode(int) override {}
  void SetArchiveButtonsEnabled(bool) override {}
  void SetRaceDate(const std::string&) override {}
  void WarnIncompleteData(const std::string&) override {}
  void LoadCatalogue(const Catalogue&) override {}
  void ApplyDefaultCheckMarks() override {}
  void ShowFirstRowReport() override {}
  void ShowNotice(const std::string&) override {}
  bool AskDecodeAgain(const std::string&) override { return false; }
};

struct StartupInputs {
  std::string programPath;  // the running program file
  std::string userProfile;  // as read at load
  std::string buildText;
};

// What the viewer says at the start that laid out the missing work folder `workFolder`, and
// at a start that finds no data file and lists nothing.
std::string FirstStartNotice(const std::string& workFolder);
std::string NoDataFileNotice(const std::string& workFolder);
// What the viewer says of a day of `reports` reports of which the list options show none,
// naming the report types and track groups they list.
std::string OptionsShowNoneNotice(const SettingsRecord& settings, std::size_t reports);

// The state the start-up sequence fills for the main window.
struct MainState {
  int PrintMode = 0;
  ReportStore Keys;
  ScheduleLines Schedule;
  // Rozurazi.TXT is the text as decoded, and nothing of this run changed the reports
  // (no scratch, no archive loaded): the text the close merges back counts as decoded.
  bool TextUnchanged = false;
  // Report files merged back into the committed text, still to be deleted (or, after a
  // split that stopped part way, the files it wrote).
  std::vector<std::string> MergedFiles;
  // The close's merge-back put the text in place; the store as it was before, for a close
  // whose later step fails and leaves the window open on the same report files.
  bool TextMerged = false;
  ReportStore MergedKeys;
  // The last close merged the reports back before a later step of it failed.
  bool MergedBeforeFailure = false;
  // The text the close's merge-back replaced, held open until the close's second half: its
  // space goes back to the disk then, after the window has gone, not while it waits.
  std::shared_ptr<File> ReplacedText;
};

// The start-up sequence. An error ends it at the failing step (the caller reports it);
// what the earlier steps set stays. A work folder that is missing is laid out first (Exec/,
// Data/, Help/, Archive/); one that exists is used as it is, whatever it lacks. The desktop
// shortcut starts the program in the work folder's Exec/ when it is there, else the
// running program.
void DirtyUp(SettingsRecord& settings, MainState& state, const StartupInputs& inputs, StartupHost& host);

// What the day's steps of the start found.
struct DayRead {
  bool DataFile = false;    // a day's data file was decoded
  bool Listed = false;      // the list shows a report
  std::size_t Reports = 0;  // the reports the split found
};

// The day's steps of the start, from the data file on: a data file under another case of
// its name renamed, a file that is no day's data file refused (not decoded), the decode, the
// split, the list, its default marks and the first report. Part of DirtyUp, and what opening
// another day's file runs again.
DayRead ReadDay(SettingsRecord& settings, MainState& state, StartupHost& host);

// What the viewer says after the day's steps (empty: nothing, the first report shows): the
// options show none of the reports, or there is no data file and nothing is listed.
std::string DayNotice(const DayRead& day, const SettingsRecord& settings);

// The start-up sequence run ahead of its window, on a thread of its own, while the window
// system starts. The file work (options, shortcut, help texts, decode, split, catalogue)
// happens there; what the sequence shows is kept in order and shown when the window takes
// the run over, so the window sees the same calls, in the same order, as from DirtyUp.
// The sequence works on a copy of `settings`; `files` does the shortcut and the embedded
// files on that thread.
class StartupRun {
 public:
  StartupRun(const SettingsRecord& settings, const StartupInputs& inputs, StartupFileHost& files);
  ~StartupRun();
  StartupRun(const StartupRun&) = delete;
  StartupRun& operator=(const StartupRun&) = delete;

  // Waits until the sequence is past the steps that read the environment (the shortcut's
  // folders): whoever changes the environment next, as a window system's start may, must
  // wait for this, since reading and changing it at once is not safe.
  void WaitForEnvironment();

  // Replays on `host` what the sequence showed, as it goes, asks `host` the questions it
  // asks (the sequence waits for each answer), waits for its end and moves what it set into
  // `settings` and `state`; the error that ended it is raised after what came before it.
  // A run destroyed without being taken over answers its question as nobody there would.
  void TakeOver(SettingsRecord& settings, MainState& state, StartupHost& host);

  // The build the sequence was started for (the window's About box names it).
  const std::string& BuildText() const { return buildText_; }

 private:
  class Recorder;
  void Run(const StartupInputs& inputs);
  void EnvironmentRead();

  StartupFileHost& files_;
  std::string buildText_;
  SettingsRecord settings_;
  MainState state_;
  std::vector<std::function<void(StartupHost&)>> shown_;
  std::exception_ptr error_;
  // The sequence and the window meet here for what it shows and what it asks.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> question_;
  std::optional<bool> answer_;
  bool finished_ = false;
  bool abandoned_ = false;      // nobody takes the run over: questions get their default answer
  bool windowAnswers_ = false;  // the sequence runs on its own thread, so the window can answer
  std::mutex environmentMutex_;
  std::condition_variable environmentRead_;
  bool environmentDone_ = false;
  std::thread thread_;
};

// The close sequence: the report files merged back into Rozurazi.TXT (only after a split
// that ran to its end and found a report; after one that stopped part way its files are
// removed first, freeing their space, and the text is left as it is), then the options
// file, and only then are the merged report files deleted. Returns what the user should be
// told of report files that could not be deleted once the text was in place (empty when
// none); the close goes on past them. Any other error ends it (the caller reports it), and
// leaves the report files the window lists in place, named by the store and the file table.
std::string CleanUp(const SettingsRecord& settings, MainState& state);

// The close sequence in two halves, so that the window can leave the screen between them:
// CommitClose merges back, the new text committed (its record refreshed when the day was
// unchanged, from the stamp taken as it was written) and the merged report files left in
// state.MergedFiles; FinishClose writes the options file, then deletes them, and returns
// what CleanUp returns. An error of either ends the close as CleanUp's does; one of
// FinishClose puts the store back as it was before the merge-back, its files unchanged, so
// the window goes on with the same reports. CleanUp is the two in turn.
void CommitClose(const SettingsRecord& settings, MainState& state);
std::string FinishClose(const SettingsRecord& settings, MainState& state);

// The question put after a close that failed with `error`: whether to close anyway, and
// what was done, what was not, and what then stays where. Closing anyway deletes nothing.
std::string CloseAnywayQuestion(const std::string& error, const SettingsRecord& settings, const MainState& state);

}  // namespace rozurazi
