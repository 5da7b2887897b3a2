// The main window's options dialog, archive and scratch editor handlers. They gather what
// the window shows, hand it to the core, and put the results back.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "data/archive.h"
#include "data/day_file.h"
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
#include "viewer/find_bar.h"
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
    std::string name = ToUtf8(box.textValue());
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

// --- a day's data file from outside the work folder --------------------------------------

namespace {

// The one local file a drag carries, or empty.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void TMainForm::OpenDayFileClick() {
  QFileDialog box(this, "Open Day File");
  box.setObjectName("OpenDayFileBox");
  box.setOption(QFileDialog::DontUseNativeDialog);
  box.setFileMode(QFileDialog::ExistingFile);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setNameFilters({"Day's data files (*.DAT *.dat)", "All files (*)"});
  // The day's file usually comes from the service's download.
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!downloads.isEmpty() && QFileInfo(downloads).isDir()) box.setDirectory(downloads);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return;
  OpenDayFileAt(box.selectedFiles().front());
}

void TMainForm::OpenDayFileAt(const QString& path) {
  if (Printing()) {
    ShowWarningBox("A print is running. Open the day's file once it has ended.");
    return;
  }
  RunGuarded([&] {
    const std::string refusal = OpenDayFile(ToUtf8(path), settings_, state_, *this);
    if (!refusal.empty()) {
      ShowErrorBox(FromUtf8(refusal));
      return;
    }
    // The report shown before, and what a find found, belong to the day that went.
    if (findResults_ != nullptr) findResults_->hide();
    if (ReportListBox->count() == 0) {
      currentReportPath_.clear();
      shownKey_.clear();
    }
  });
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Once the drag has ended: the open may ask and tell in boxes of its own.
  QTimer::singleShot(0, this, [this, path] { OpenDayFileAt(path); });
}

// --- the scratch editor ----------------------------------------------------------------

void TMainForm::MenuEditClick() {
  const int row = ReportListBox->currentRow();
  if (row < 0) return;  // an empty list
  const CatalogueRow listed = Rows()[static_cast<std::size_t>(row)];
  if (listed.Text.empty()) return;  // a padding row
  // An E report is edited in full, in its twin: what the user changes is what the close keeps.
  const RowEdit edit = RowEditTarget(state_.Keys, listed);
  if (edit.path.empty()) return;
  // A report too large to lay out is not read: the editor says so and does not open.
  if (const std::string refusal = EditorRefusal(edit.path); !refusal.empty()) {
    ShowWarningBox(FromUtf8(refusal));
    return;
  }
  TEditForm& editor = EditDialog();
  editor.EditMemo->setPlainText(Cp437ToText(ReadWholeFile(edit.path)));
  editor.EditMemo->moveCursor(QTextCursor::Start);
  editor.EditMemo->document()->setModified(false);
  // While the editor is open on the report, an end of the process keeps its changes.
  openEdit_ = edit;
  auto closed = qScopeGuard([this] { openEdit_ = RowEdit(); });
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
  openEdit_ = RowEdit();
  const std::vector<UnscaledOddsBlock> unscaled =
      SaveRowEdit(state_.Keys, edit, EditorBytes(*editor.EditMemo), settings_.emax);
  // The view shows the rewritten report and names it, so "PRINT Current View  Only" prints
  // what is on the screen.
  ShowRow(row);
  ReportListBox->setFocus();
  if (!unscaled.empty()) ShowWarningBox(Cp437ToText(UnscaledOddsMessage(unscaled)));
}

void TMainForm::KeepOpenEdit() noexcept {
  if (editForm_ == nullptr || openEdit_.path.empty() || !editForm_->EditMemo->document()->isModified()) return;
  const RowEdit edit = std::exchange(openEdit_, RowEdit());
  try {
    state_.TextUnchanged = false;
    // What the report cannot store becomes "?" (the text end too, which would cut it there):
    // nobody is left to ask, and the rest of the edit is kept.
    std::string bytes = EditorBytes(*editForm_->EditMemo);
    std::replace(bytes.begin(), bytes.end(), '\x1A', '?');
    SaveRowEdit(state_.Keys, edit, bytes, settings_.emax);
  } catch (...) {
    // The report stays as it was; the process ends either way.
  }
}

}  // namespace rozurazi
