#include "data/session.h"

#include <optional>
#include <system_error>
#include <utility>

#include "data/archive.h"
#include "data/day_file.h"
#include "data/day_record.h"
#include "data/decode.h"
#include "data/file.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

std::string WorkFolderOf(const std::string& userProfile) {
  return userProfile + "/" + std::string(names::kProfileSubfolder);
}

std::string MainCaption(const std::string& programPath, const std::string& buildText) {
  return programPath + "        Build :  " + buildText;
}

std::string FirstStartNotice(const std::string& workFolder) {
  return "Welcome to Rozurazi.\n\nYour work folder has been set up:\n    " + workFolder +
         "\n\nThe day's data file goes into its Data folder, as\n    " + workFolder + std::string(names::kDataFile) +
         "\n\nPut it there and start Rozurazi again:\nthe day's reports are then listed on the left.\n";
}

std::string OptionsShowNoneNotice(const SettingsRecord& settings, std::size_t reports) {
  auto letters = [](std::string_view chosen, std::string_view none) {
    std::string named;
    for (const char c : chosen) {
      if (c == ' ' || named.find(c) != std::string::npos) continue;
      if (!named.empty()) named += ", ";
      named += c;
    }
    return named.empty() ? std::string(none) : named;
  };
  return "The options show none of the day's reports.\n\nThe day holds " + std::to_string(reports) +
         (reports == 1 ? " report" : " reports") +
         ", and the options list only\n    report types: " + letters(settings.SelectedReportTypes.str(), "none") +
         "\n    track groups: " + letters(settings.SelectedGroups.str(), "none") +
         "\n\nChoose the report types and track groups to list under Options.\n";
}

std::string NoDataFileNotice(const std::string& workFolder) {
  return "No data file for the day.\n\nRozurazi reads the day's reports from\n    " + workFolder +
         std::string(names::kDataFile) + "\n\nPut the data file there and start Rozurazi again.\n";
}

void DirtyUp(SettingsRecord& settings, MainState& state, const StartupInputs& inputs, StartupHost& host) {
  settings.ProgramPath = inputs.programPath;
  host.SetCaption(MainCaption(settings.ProgramPath, inputs.buildText));
  settings.WorkFolder = WorkFolderOf(inputs.userProfile);
  // Its folders are the program's: a link planted in their place is never written through.
  GuardFolder(settings.WorkFolder);

  // A user's first start: the folders an installer lays out on Windows.
  const bool laidOut = !FolderExists(settings.WorkFolder);
  if (laidOut) {
    for (std::string_view folder : {names::kExecFolder, names::kDataFolder, names::kHelpFolder, names::kArchiveFolder})
      CreateFolders(settings.WorkFolder + std::string(folder));
  }
  // An archive load the last run did not finish is finished or undone before the day is read.
  RecoverInterruptedLoad(settings.WorkFolder);

  const std::string optionsPath = OptionsFilePath(settings);
  if (FileExists(optionsPath)) {
    ReadOptions(settings, optionsPath);
  } else {
    WriteOptions(settings, optionsPath);
  }

  // A package installs the program outside the work folder: the shortcut then starts it there.
  const std::string execProgram =
      settings.WorkFolder + std::string(names::kExecFolder) + std::string(names::kProgramFile);
  host.CreateDesktopShortcut(
      FileExists(execProgram) || settings.ProgramPath.empty() ? execProgram : settings.ProgramPath,
      std::string(names::kShortcutCaption));

  state.PrintMode = settings.OptionFlags & kOptionPrintModeMask;
  settings.LegalFlag = (settings.OptionFlags & kOptionLegal) != 0;
  settings.DuplexFlag = (settings.OptionFlags & kOptionDuplex) != 0;
  host.ApplyPrintMode(state.PrintMode);

  const std::string textPath = settings.WorkFolder + std::string(names::kCombinedText);
  host.SetArchiveButtonsEnabled(FileExists(textPath));

  for (const names::EmbeddedTarget& target : names::kEmbeddedTargets) {
    host.CopyResourceToFile(std::string(target.resource), settings.WorkFolder + std::string(target.path));
  }

  // The report files of a run that ended without its close go back into the text first.
  const std::string recovered = RecoverInterruptedRun(settings.WorkFolder);
  if (!recovered.empty()) host.WarnIncompleteData(recovered);

  const DayRead day = ReadDay(settings, state, host);
  const std::string notice = laidOut ? FirstStartNotice(settings.WorkFolder) : DayNotice(day, settings);
  if (!notice.empty()) host.ShowNotice(notice);
}

DayRead ReadDay(SettingsRecord& settings, MainState& state, StartupHost& host) {
  const std::string textPath = settings.WorkFolder + std::string(names::kCombinedText);
  // A Data/ holding the day's file under another case of its name reads it all the same.
  const std::string renamed = AdoptDataFileName(settings.WorkFolder);
  if (!renamed.empty()) host.WarnIncompleteData(renamed);
  const std::string dataPath = settings.WorkFolder + std::string(names::kDataFile);
  bool dataFile = FileExists(dataPath);
  // A file that is not a day's data file is not decoded over the day's text: the date stays
  // unset and the text, if any, is read as it is.
  if (dataFile) {
    const std::string refusal = NotADataFileMessage(dataPath, TodayDayNumber());
    if (!refusal.empty()) host.WarnIncompleteData(refusal);
    dataFile = refusal.empty();
  }
  bool listed = false;
  std::optional<TextStamp> decodedText;  // the stamp of the text this start decoded
  bool decode = dataFile;
  // Known without reading the text when the text file is the one the record was taken of.
  const bool asStamped = CombinedTextAsStamped(settings.WorkFolder);
  const bool changed = !asStamped && FileExists(textPath);
  if (dataFile && changed && DataFileAsDecoded(settings.WorkFolder, settings.SubscriberTag.str())) {
    // The day was changed since it was decoded from this very file (a scratch, an archive
    // loaded): a decode would only put the changes away. The user says which day to go on with.
    decode = host.AskDecodeAgain(DecodeAgainQuestion(settings.WorkFolder));
  }
  if (decode) {
    // A text holding the user's changes is kept before the decode replaces it.
    if (changed) {
      const std::string kept = KeepChangedCombinedText(settings.WorkFolder);
      if (!kept.empty()) host.WarnIncompleteData(kept);
    }
    // The date shows as soon as the header is read, even if the text cannot be written.
    DecodeResult decoded = DecodeDataFile(settings, [&host](const std::string& date) { host.SetRaceDate(date); });
    StampCombinedText(settings.WorkFolder, decoded.Text.value(),
                      DataFileStamp{FileSize(dataPath), decoded.DayNumber, decoded.Text.value()});
    decodedText = decoded.Text;
    state.TextUnchanged = true;
    const std::string warning = DataFileWarning(decoded, TodayDayNumber());
    if (!warning.empty()) host.WarnIncompleteData(warning);
  } else if (dataFile) {
    // The changed day goes on; its date is the data file's.
    host.SetRaceDate(ReadDataFileHeader(dataPath).Found.RaceDate);
    state.TextUnchanged = false;
  } else {
    state.TextUnchanged = asStamped;
  }

  if (FileExists(textPath)) {
    // The listed E reports are written limited by the split itself: no second pass over them.
    SplitReportsLimited(settings, state.Keys, state.Schedule, decodedText);
    settings.EmaxChanged = true;
    const Catalogue catalogue = BuildCatalogue(settings, state.Keys, EReports::LimitedBySplit);
    host.LoadCatalogue(catalogue);
    listed = !catalogue.Rows.empty();
    // A day larger than the tables: say what is not shown on its own, then go on.
    for (const std::string& warning : DayWarnings(state.Keys, state.Schedule, catalogue))
      host.WarnIncompleteData(warning);
  }

  host.ApplyDefaultCheckMarks();

  host.ShowFirstRowReport();
  return {dataFile, listed, state.Keys.Count()};
}

std::string DayNotice(const DayRead& day, const SettingsRecord& settings) {
  if (day.Listed) return {};
  if (day.Reports > 0) return OptionsShowNoneNotice(settings, day.Reports);
  return day.DataFile ? std::string() : NoDataFileNotice(settings.WorkFolder);
}

// What the sequence shows, kept for the window; the file steps done at once.
class StartupRun::Recorder : public StartupHost {
 public:
  explicit Recorder(StartupRun& run) : run_(run) {}

  void SetCaption(const std::string& caption) override {
    Keep([caption](StartupHost& h) { h.SetCaption(caption); });
  }
  void CreateDesktopShortcut(const std::string& target, const std::string& caption) override {
    run_.files_.CreateDesktopShortcut(target, caption);
    run_.EnvironmentRead();  // the later steps read only files
  }
  void CopyResourceToFile(const std::string& resource, const std::string& path) override {
    run_.files_.CopyResourceToFile(resource, path);
  }
  void ApplyPrintMode(int printMode) override {
    Keep([printMode](StartupHost& h) { h.ApplyPrintMode(printMode); });
  }
  void SetArchiveButtonsEnabled(bool enabled) override {
    Keep([enabled](StartupHost& h) { h.SetArchiveButtonsEnabled(enabled); });
  }
  void SetRaceDate(const std::string& date) override {
    Keep([date](StartupHost& h) { h.SetRaceDate(date); });
  }
  void WarnIncompleteData(const std::string& warning) override {
    Keep([warning](StartupHost& h) { h.WarnIncompleteData(warning); });
  }
  void LoadCatalogue(const Catalogue& catalogue) override {
    Keep([catalogue](StartupHost& h) { h.LoadCatalogue(catalogue); });
  }
  void ApplyDefaultCheckMarks() override {
    Keep([](StartupHost& h) { h.ApplyDefaultCheckMarks(); });
  }
  void ShowFirstRowReport() override {
    Keep([](StartupHost& h) { h.ShowFirstRowReport(); });
  }
  void ShowNotice(const std::string& text) override {
    Keep([text](StartupHost& h) { h.ShowNotice(text); });
  }
  // The window asks, with what came before shown; the sequence waits for the answer.
  bool AskDecodeAgain(const std::string& question) override {
    std::unique_lock<std::mutex> lock(run_.mutex_);
    if (run_.abandoned_ || !run_.windowAnswers_) return false;
    run_.question_ = question;
    run_.changed_.notify_all();
    run_.changed_.wait(lock, [this] { return run_.answer_.has_value() || run_.abandoned_; });
    const bool answer = run_.answer_.value_or(false);
    run_.answer_.reset();
    return answer;
  }

 private:
  void Keep(std::function<void(StartupHost&)> call) {
    std::lock_guard<std::mutex> lock(run_.mutex_);
    run_.shown_.push_back(std::move(call));
    run_.changed_.notify_all();
  }
  StartupRun& run_;
};

StartupRun::StartupRun(const SettingsRecord& settings, const StartupInputs& inputs, StartupFileHost& files)
    : files_(files), buildText_(inputs.buildText), settings_(settings) {
  try {
    windowAnswers_ = true;
    thread_ = std::thread(&StartupRun::Run, this, inputs);
  } catch (const std::system_error&) {
    // No thread to be had: the sequence runs here, before the window takes it, and a
    // question it asks gets the answer given when nobody is there.
    windowAnswers_ = false;
    Run(inputs);
  }
}

StartupRun::~StartupRun() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void StartupRun::Run(const StartupInputs& inputs) {
  Recorder recorder(*this);
  try {
    DirtyUp(settings_, state_, inputs, recorder);
  } catch (...) {
    error_ = std::current_exception();
  }
  EnvironmentRead();
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void StartupRun::EnvironmentRead() {
  std::lock_guard<std::mutex> lock(environmentMutex_);
  environmentDone_ = true;
  environmentRead_.notify_all();
}

void StartupRun::WaitForEnvironment() {
  std::unique_lock<std::mutex> lock(environmentMutex_);
  environmentRead_.wait(lock, [this] { return environmentDone_; });
}

void StartupRun::TakeOver(SettingsRecord& settings, MainState& state, StartupHost& host) {
  auto replay = [&host](std::vector<std::function<void(StartupHost&)>>& shown) {
    for (const auto& call : shown) call(host);
    shown.clear();
  };
  for (;;) {
    std::vector<std::function<void(StartupHost&)>> shown;
    std::optional<std::string> question;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return finished_ || question_.has_value(); });
      if (!question_) break;  // finished
      shown = std::move(shown_);
      shown_.clear();
      question = std::exchange(question_, std::nullopt);
      // The sequence waits for the answer: what it set so far is the window's while it asks.
      settings = settings_;
      state = state_;
    }
    replay(shown);
    const bool answer = host.AskDecodeAgain(*question);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answer_ = answer;
    }
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  settings = settings_;
  state = std::move(state_);
  std::vector<std::function<void(StartupHost&)>> shown = std::move(shown_);
  shown_.clear();
  replay(shown);
  if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
}

std::string CleanUp(const SettingsRecord& settings, MainState& state) {
  CommitClose(settings, state);
  return FinishClose(settings, state);
}

void CommitClose(const SettingsRecord& settings, MainState& state) {
  // A text without a single section (a note, another program's file) makes no report: a
  // merge-back would replace it with nothing. It stays as it is.
  if (state.Keys.Complete() && state.Keys.Count() == 0) state.Keys.SetComplete(false);
  ReportStore before = state.Keys;
  std::optional<TextStamp> written;
  File replaced;
  MergeReportsDeferred(settings.WorkFolder, state.Keys, state.MergedFiles, &written, &replaced);
  if (replaced.IsOpen()) state.ReplacedText = std::make_shared<File>(std::move(replaced));
  // The merge-back forgets the store once the new text is in place.
  state.TextMerged = before.Complete() && !state.Keys.Complete();
  if (state.TextMerged) state.MergedKeys = std::move(before);
  state.MergedBeforeFailure = false;
  // Merged back unchanged, the text still counts as decoded, whatever the round trip did to
  // it; its stamp was taken as it was written.
  if (state.TextUnchanged && written) StampCombinedText(settings.WorkFolder, *written);
}

std::string FinishClose(const SettingsRecord& settings, MainState& state) {
  // The old text's space is free again before anything more is written.
  state.ReplacedText.reset();
  if (!state.TextMerged) {
    // The files of a split that stopped part way are copies of what the text holds: they go
    // first, so that on a full disk their space is free for what is written next.
    const MergeOutcome removed = DeleteReportFiles(state.MergedFiles);
    state.MergedFiles.clear();
    WriteOptions(settings, OptionsFilePath(settings));
    return MergeWarning(removed);
  }
  try {
    WriteOptions(settings, OptionsFilePath(settings));
  } catch (...) {
    // The window stays open on the same report files: the store and the file table name
    // them again, over the text just written (which is what they merge into).
    state.Keys = std::move(state.MergedKeys);
    state.MergedKeys.Reset(settings.WorkFolder);
    state.MergedFiles.clear();
    state.TextMerged = false;
    state.MergedBeforeFailure = true;
    try {
      SplitJournal(settings.WorkFolder).Complete(state.Keys.FullKeys());
    } catch (const Error&) {
      // The table still says the text is in place: a start after a crash then only deletes
      // the files, and the next close merges them back again.
    }
    throw;
  }
  const MergeOutcome deleted = DeleteReportFiles(state.MergedFiles);
  state.MergedFiles.clear();
  state.TextMerged = false;
  return MergeWarning(deleted);
}

std::string CloseAnywayQuestion(const std::string& error, const SettingsRecord& settings, const MainState& state) {
  const std::string text(names::kCombinedText);
  std::string question = error + "\n\nClose Rozurazi anyway? Nothing is deleted if you do.\n\n";
  bool reportsLeft = false;
  for (std::size_t i = 0; state.Keys.Complete() && i < state.Keys.Count() && !reportsLeft; ++i) {
    reportsLeft = FileExists(state.Keys.ReportPathAt(i)) || FileExists(state.Keys.TwinPathAt(i));
  }
  if (reportsLeft && state.MergedBeforeFailure) {
    question += "The reports are merged back into " + text +
                ", with the changes made to them in this run; their files stay in the work folder (" +
                settings.WorkFolder + ") as copies, which the next start removes. ";
  } else if (reportsLeft) {
    // The report files hold the day as the run left it, and the file table names them.
    question += "The report files stay in the work folder (" + settings.WorkFolder +
                ") as they are now, and the next start merges the reports changed in this run back into " + text +
                " before anything else, so changes made to the reports in this run are kept. ";
  }
  question += "The options of this run are not saved; the next start uses those saved before.";
  return question;
}

}  // namespace rozurazi
