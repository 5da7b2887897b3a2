#include "data/session.h"

#include "data/day_record.h"
#include "data/decode.h"
#include "data/text_io.h"
#include "data/work_folder.h"

namespace rozurazi {

std::string WorkFolderOf(const std::string& userProfile) {
  return userProfile + "/" + std::string(names::kProfileSubfolder);
}

std::string MainCaption(const std::string& programPath, const std::string& buildText) {
  return programPath + "        Build :  " + buildText;
}

void DirtyUp(SettingsRecord& settings, MainState& state, const StartupInputs& inputs, StartupHost& host) {
  settings.ProgramPath = inputs.programPath;
  host.SetCaption(MainCaption(settings.ProgramPath, inputs.buildText));
  settings.WorkFolder = WorkFolderOf(inputs.userProfile);

  const std::string optionsPath = OptionsFilePath(settings);
  if (FileExists(optionsPath)) {
    ReadOptions(settings, optionsPath);
  } else {
    WriteOptions(settings, optionsPath);
  }

  host.CreateDesktopShortcut(settings.WorkFolder + std::string(names::kExecFolder) + std::string(names::kProgramFile),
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

  if (FileExists(settings.WorkFolder + std::string(names::kDataFile))) {
    // A text holding the user's changes is kept before the decode replaces it.
    const std::string kept = KeepChangedCombinedText(settings.WorkFolder);
    if (!kept.empty()) host.WarnIncompleteData(kept);
    // The date shows as soon as the header is read, even if the text cannot be written.
    DecodeResult decoded = DecodeDataFile(settings, [&host](const std::string& date) { host.SetRaceDate(date); });
    StampCombinedText(settings.WorkFolder);
    state.TextUnchanged = true;
    const std::string warning = DataFileWarning(decoded, TodayDayNumber());
    if (!warning.empty()) host.WarnIncompleteData(warning);
  } else {
    state.TextUnchanged = CombinedTextAsStamped(settings.WorkFolder);
  }

  if (FileExists(textPath)) {
    SplitReports(settings.WorkFolder, state.Keys, state.Schedule);
    settings.EmaxChanged = true;
    const Catalogue catalogue = BuildCatalogue(settings, state.Keys);
    host.LoadCatalogue(catalogue);
    // A day larger than the tables: say what is not shown on its own, then go on.
    for (const std::string& warning : {SplitNamingWarning(state.Keys), SplitCapacityWarning(state.Keys, state.Schedule),
                                       ListCapacityWarning(catalogue)})
      if (!warning.empty()) host.WarnIncompleteData(warning);
  }

  host.ApplyDefaultCheckMarks();

  host.ShowFirstRowReport();
}

std::string CleanUp(const SettingsRecord& settings, MainState& state) {
  const MergeOutcome merged = MergeReports(settings.WorkFolder, state.Keys);
  // Merged back unchanged, the text still counts as decoded, whatever the round trip did to it.
  if (state.TextUnchanged) StampCombinedText(settings.WorkFolder);
  WriteOptions(settings, OptionsFilePath(settings));
  return MergeWarning(merged);
}

std::string CloseAnywayQuestion(const std::string& error, const SettingsRecord& settings, const MainState& state) {
  const std::string text(names::kCombinedText);
  std::string question = error + "\n\nClose Rozurazi anyway? Nothing is deleted if you do.\n\n";
  bool reportsLeft = false;
  for (std::size_t i = 0; state.Keys.Complete() && i < state.Keys.Count() && !reportsLeft; ++i) {
    reportsLeft = FileExists(state.Keys.ReportPathAt(i)) || FileExists(state.Keys.TwinPathAt(i));
  }
  if (reportsLeft) {
    // The merge-back failed: the day is in two places, each whole.
    question += "The report files stay in the work folder (" + settings.WorkFolder + ") as they are now, and " + text +
                " keeps the text it had when Rozurazi started. At the next start the data file (" +
                std::string(names::kDataFile) + ") is decoded again, or without one " + text +
                " is split again, so changes made to the reports in this run are not kept. ";
  }
  question += "The options of this run are not saved; the next start uses those saved before.";
  return question;
}

}  // namespace rozurazi
