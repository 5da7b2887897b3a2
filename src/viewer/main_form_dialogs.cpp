// The main window's options dialog, archive and scratch editor handlers. They gather what
// the window shows, hand it to the core, and put the results back.
#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>

#include "data/archive.h"
#include "data/file.h"
#include "data/list_choice.h"
#include "data/scratch.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "data/viewer_limit.h"
#include "platform/error_report.h"
#include "platform/qt_text.h"
#include "viewer/cp437_text.h"
#include "viewer/edit_form.h"
#include "viewer/main_form.h"
#include "viewer/options_form.h"
#include "viewer/print_dialogs.h"

namespace rozurazi {

namespace {

// Asks for an archive name until the answer is a valid one or empty (Cancel gives empty);
// an invalid answer brings the box back, empty, without a word. `offers` fill the box's
// list, which the user may pick from or type over.
std::string AskArchiveName(QWidget* parent, const char* caption, const char* prompt,
                           const std::vector<std::string>& offers) {
  for (;;) {
    QInputDialog box(parent);
    box.setObjectName("ArchiveNameBox");
    box.setWindowTitle(QString::fromLatin1(caption));
    box.setLabelText(QString::fromLatin1(prompt));
    box.setInputMode(QInputDialog::TextInput);
    if (!offers.empty()) {
      QStringList items;
      for (const std::string& name : offers) items << FromUtf8(name);
      box.setComboBoxItems(items);
      box.setComboBoxEditable(true);
    }
    box.setTextValue(QString());
    if (box.exec() != QDialog::Accepted) return {};
    const std::string name = ToUtf8(box.textValue());
    if (name.empty() || IsValidArchiveName(name)) return name;
  }
}

}  // namespace

TOptionsForm& TMainForm::OptionsDialog() {
  if (optionsForm_ == nullptr) optionsForm_ = new TOptionsForm(this);
  return *optionsForm_;
}

TEditForm& TMainForm::EditDialog() {
  if (editForm_ == nullptr) editForm_ = new TEditForm(this);
  return *editForm_;
}

void TMainForm::ApplyRebuiltList(Catalogue catalogue, const std::vector<CatalogueRow>& saved,
                                 const std::string& selected) {
  CarryCheckMarks(saved, catalogue.Rows);
  const int row = CarrySelection(catalogue.Rows, selected, catalogue.Selected);
  SetRows(catalogue.Rows);
  SelectRowQuietly(row);
}

// --- the options dialog ----------------------------------------------------------------

void TMainForm::OptionsMenuClick() {
  TOptionsForm& dialog = OptionsDialog();
  const int openedEmax = settings_.emax;
  dialog.Fill(OptionsFromSettings(settings_));
  // Without OK nothing of the dialog applies, emax included.
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<CatalogueRow> saved = Rows();
  const int current = ReportListBox->currentRow();
  const std::string selected = current >= 0 ? saved[static_cast<std::size_t>(current)].Text : std::string();
  ApplyOptionsChoice(settings_, dialog.Choice(), openedEmax);
  const Catalogue catalogue = BuildCatalogue(settings_, state_.Keys);
  ApplyRebuiltList(catalogue, saved, selected);
  const int row = ReportListBox->currentRow();
  if (row >= 0) ShowRow(row);
  ReportListBox->setFocus();
  const std::string full = ListCapacityWarning(catalogue);
  if (!full.empty()) WarnIncompleteData(full);
}

// --- archives --------------------------------------------------------------------------

void TMainForm::SaveButtonClick() {
  for (;;) {
    const std::string name = AskArchiveName(this, "Save File", "Save Rozurazi.TXT as: ", {});
    if (name.empty()) return;
    const std::string path = ArchivePath(settings_.WorkFolder, name);
    // An archive of that name is replaced only when the user says so; No asks for a name again.
    if (FileExists(path) &&
        !AskQuestion(QString("An archive named \"%1\" exists already.\nReplace it?").arg(FromUtf8(name)))) {
      continue;
    }
    SaveArchive(path, ArchiveSources(state_.Keys, Rows()));
    return;
  }
}

void TMainForm::LoadButtonClick() {
  const std::string name =
      AskArchiveName(this, "Load File", "Load Rozurazi.TXT from: ", ArchiveNames(settings_.WorkFolder));
  if (name.empty()) return;
  const std::vector<CatalogueRow> saved = Rows();
  const int current = ReportListBox->currentRow();
  const std::string selected = current >= 0 ? saved[static_cast<std::size_t>(current)].Text : std::string();
  ArchiveLoad load;
  try {
    LoadArchive(ArchivePath(settings_.WorkFolder, name), settings_, state_.Keys, state_.Schedule, load);
  } catch (...) {
    // The day is back: its list with the user's marks, so the list and the files agree.
    if (load.Rebuilt) ApplyRebuiltList(load.Catalogue, saved, selected);
    throw;
  }
  if (!load.Found) return;
  state_.TextUnchanged = false;  // the text is the archive's now
  SetRows(load.Catalogue.Rows);  // the default check marks
  SelectRowQuietly(load.Catalogue.Selected);
  if (ReportListBox->count() > 0) ShowRow(0);
  const std::string merged = MergeWarning(load.Merged);
  if (!merged.empty()) WarnIncompleteData(merged);
  for (const std::string& warning : DayWarnings(state_.Keys, state_.Schedule, load.Catalogue))
    WarnIncompleteData(warning);
}

// --- the scratch editor ----------------------------------------------------------------

void TMainForm::MenuEditClick() {
  const int row = ReportListBox->currentRow();
  if (row < 0) return;  // an empty list
  const CatalogueRow listed = Rows()[static_cast<std::size_t>(row)];
  if (listed.Text.empty()) return;  // a padding row
  const std::string shown = RowReportPath(state_.Keys, listed);
  if (shown.empty()) return;
  // An E report's file is the copy limited to emax performances, and the day keeps the full
  // report in its twin: the editor works on the twin, so what the user changes is what the
  // close merges back, and the limited copy is made again from it.
  const std::size_t index = listed.Report != kNoReport ? listed.Report : state_.Keys.IndexOf(listed.Text);
  const bool fromTwin = index != kNoReport && MergesFromTwin(state_.Keys.Keys[index]);
  const std::string path = fromTwin ? state_.Keys.TwinPathAt(index) : shown;
  // A report too large to lay out is not read: the editor says so and does not open.
  if (const std::string refusal = EditorRefusal(path); !refusal.empty()) {
    ShowWarningBox(FromUtf8(refusal));
    return;
  }
  TEditForm& editor = EditDialog();
  editor.EditMemo->setPlainText(Cp437ToText(ReadWholeFile(path)));
  editor.EditMemo->moveCursor(QTextCursor::Start);
  editor.EditMemo->document()->setModified(false);
  // A character the report cannot store is named, and the editor opens again on the text
  // as the user left it: nothing is written until every character can be stored. A text
  // left unchanged goes back byte for byte, whatever it holds.
  for (;;) {
    if (editor.exec() != QDialog::Accepted) return;
    if (!editor.EditMemo->document()->isModified()) break;
    const QString unstorable = UnstorableCharacters(editor.EditMemo->document()->toRawText());
    if (unstorable.isEmpty()) break;
    ShowErrorBox(unstorable);
  }
  // From here the text the close merges back holds the user's changes.
  state_.TextUnchanged = false;
  {
    ReplacingWriter out(path);
    out.Write(EditorBytes(*editor.EditMemo));
    out.Commit();
  }
  const std::vector<UnscaledOddsBlock> unscaled = ScratchRecalc(path);
  if (fromTwin) LimitPerformanceLines(state_.Keys, index, settings_.emax);
  // The view shows the rewritten report and names it, so "PRINT Current View  Only" prints
  // what is on the screen.
  ShowRow(row);
  ReportListBox->setFocus();
  if (!unscaled.empty()) ShowWarningBox(Cp437ToText(UnscaledOddsMessage(unscaled)));
}

}  // namespace rozurazi
