// The main window: race date, report list and print controls on the left, the
// 80-column viewer on the right, the menu bar across the top.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/list_rules.h"
#include "data/session.h"
#include "viewer/print_devices.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QFrame;
class QScrollArea;

namespace rozurazi {

class UpDown;
class TOptionsForm;
class TEditForm;
class ClickLabel;
class TPrinterXForm;
class TPrintSetupForm;
class TDezoOpts;
class FindBar;
class FindResults;
class ViewerZoomer;
class TUserGuide;
struct PrintRequest;
class PrintRun;
struct ReportHit;

// The client area's design size.
constexpr int kMainClientWidth = 984;
constexpr int kMainClientHeight = 542;

// The memo's design content: the 80-column ruler.
extern const char* const kRuler;

class TMainForm : public QMainWindow, private StartupHost {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up sequence for `inputs`; a failing step is
  // reported and the window opens with what the earlier steps set.
  explicit TMainForm(const StartupInputs& inputs, QWidget* parent = nullptr);
  // Builds the window while `startup` runs, then takes the start-up sequence over from it.
  // `built` is called in between: the window is whole, the start's warnings not yet shown.
  explicit TMainForm(StartupRun& startup, const std::function<void(TMainForm&)>& built = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The faces the window draws in, for the font database to look up ahead of it.
  static std::vector<QFont> Faces();

  // Shows WorkFolder + name (a help text, say) in the viewer when that file exists;
  // otherwise nothing changes. Reports are shown through the store instead (ShowRow).
  void ShowReportFile(const std::string& name);
  // Shows the report of row `row` of the list, through the report store.
  void ShowRow(int row);

  const std::string& CurrentReportPath() const { return currentReportPath_; }
  const MainState& State() const { return state_; }
  std::vector<CatalogueRow> Rows() const;

  // The printer object and raw spooler of the run, made on first use.
  Printer& PrinterObject();
  RawSpooler& Spooler();
  // The window's settings: read from the options file at start, written back at close.
  SettingsRecord& Settings() { return settings_; }
  const SettingsRecord& Settings() const { return settings_; }
  // The window's dialogs, each made on first use and kept.
  TPrinterXForm& PclOptions();
  TPrintSetupForm& PrintSetup();
  TDezoOpts& ScheduleOptions();
  TOptionsForm& OptionsDialog();
  TEditForm& EditDialog();
  // The window's prints: the printer object's thread rule, the progress and cancel dialogs.
  PrintRun& PrintRunner();
  // True while a print request or a schedule print runs.
  bool Printing() const;
  // Where PRINT goes in the current print mode (the printer, the raw PCL queue or a PDF
  // file), as the print mode caption's tooltip says it.
  QString PrintDestination();

  // The close sequence's file work for a process that ends with the window still open: the
  // window system ends the process from under the event loop when the display goes away.
  // Runs the core's close (merge-back, report files deleted, options written) unless a close
  // of the window has begun; touches no window, so an exit handler may call it. The scratch
  // editor's changes, when it is open and changed, are kept first (KeepOpenEdit). Its errors
  // are dropped: nobody is left to tell.
  void CloseAtProcessEnd() noexcept;
  // The end of the run the system asks for (a shutdown, a logout, `kill`): whatever dialog,
  // box or question is up, nothing more is shown or asked; the open editor's changes are
  // kept, the day is merged back as at a close (CloseAtProcessEnd), and `end` ends the
  // process. A print that runs is cancelled first, and the rest happens once it has ended.
  void CloseAtSignal(std::function<void()> end);

 public slots:
  void ReportBoxClick();
  void CheckAllClick();
  void ClearAllClick();
  void WTFClick();
  void WTFClickA();
  void WTFClickE();
  // Printing (main_form_print.cpp).
  void PrintButtonClick();
  void FontSelectClick(bool up);
  void SpinFontDblClick();
  void PrintDezoClick();
  void optionsClick();
  void Quickie();
  void PreviewClick();
  // Options, archives and the scratch editor (main_form_dialogs.cpp).
  void SaveButtonClick();
  void LoadButtonClick();
  // Opens a day's data file in place of the day shown: chosen in a file box (Archive menu,
  // Ctrl+O), dropped on the window, or named on the command line (OpenDayFileAt).
  void OpenDayFileClick();
  void OpenDayFileAt(const QString& path);
  void MenuEditClick();
  void OptionsMenuClick();
  // The keyboard and the viewer's find (main_form_keys.cpp).
  void HelpForShownReport();
  void UserGuideClick();
  void AboutClick();
  void FindInAllReports();
  void OpenHit(const ReportHit& hit);

  // The "Find in all reports" list, made on first use.
  FindResults& FindResultsList();
  // The user's guide window, made on first use.
  TUserGuide& UserGuide();
  // Sizes the window to fit its screen: the whole client when it fits, otherwise as much
  // as the screen holds, the rest scrolled to.
  void FitToScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void BuildControls();
  void BuildMenu();
  void SetRows(const std::vector<CatalogueRow>& rows);
  void SelectRowQuietly(int row);
  // A rebuilt list with the check marks of `saved` and the row of text `selected` carried over.
  void ApplyRebuiltList(Catalogue catalogue, const std::vector<CatalogueRow>& saved, const std::string& selected);
  void ReportListBoxKeyPress();
  void ListBox1MouseDown();
  void RunPrint(PrintRequest request, const QString& subject);
  // Qt's calls to the print server wait without a limit: before the printer object is first
  // made, the print server is asked off the window's thread whether it answers. Throws its
  // error, or PrintCancelled.
  void AskPrintServerFirst();
  // The same before a printer dialog opens, with its error shown: false when the dialog
  // must not open (no answer, a cancel, or a close asked for meanwhile).
  bool PrintServerAnswersForADialog();
  // The print mode caption's tooltip: what a click opens and where PRINT goes.
  void ShowPrintDestination();
  // For a print into a PDF file chosen in the print setup: asks which file this print
  // writes. False when the user cancels; true at once for every other printer.
  bool ChoosePdfFile(Printer& printer, const QString& subject);
  void OpenPrintSetup();
  void ReloadCurrentView();
  void BuildKeys();
  void ApplyKeptZoom();
  bool ShowRowToolTip(QEvent* event);

  // The scratch editor open on a report and changed (its question up, or the error of its
  // OK, or none): its text is written to the report and the odds scratched, as its OK does;
  // a character the report cannot store becomes "?". Nothing when it is not open or
  // unchanged. Errors are dropped.
  void KeepOpenEdit() noexcept;

  // StartupHost
  void SetCaption(const std::string& caption) override;
  void CreateDesktopShortcut(const std::string& target, const std::string& caption) override;
  void CopyResourceToFile(const std::string& resource, const std::string& path) override;
  void ApplyPrintMode(int printMode) override;
  void SetArchiveButtonsEnabled(bool enabled) override;
  void SetRaceDate(const std::string& date) override;
  void WarnIncompleteData(const std::string& warning) override;
  bool AskDecodeAgain(const std::string& question) override;
  void LoadCatalogue(const Catalogue& catalogue) override;
  void ApplyDefaultCheckMarks() override;
  void ShowFirstRowReport() override;
  void ShowNotice(const std::string& text) override;
  // Puts the file at `path` into the viewer when it exists (true); otherwise nothing changes.
  bool ShowFile(const std::string& path);

  // First, so that it outlives the dialogs that refer to it.
  SettingsRecord settings_;
  MainState state_;
  std::string currentReportPath_;
  BackspaceMemory backspace_;
  int rowShownBySelection_ = -1;
  TOptionsForm* optionsForm_ = nullptr;  // children of the window
  TEditForm* editForm_ = nullptr;
  PrintRun* printRun_ = nullptr;  // a child of the window, ended after the dialogs below
  // Ended before the printer object they show.
  std::unique_ptr<TPrinterXForm> pclOptions_;
  std::unique_ptr<TPrintSetupForm> printSetup_;
  std::unique_ptr<TDezoOpts> scheduleOptions_;
  bool closeBegun_ = false;              // from the close box's merge-back on, unless the window stays
  std::function<void()> endAfterPrint_;  // a signal's end, waiting for the print to stop
  RowEdit openEdit_;                     // what the scratch editor is open on
  QString lastPdfFolder_;                // where the last print into a PDF file went
  std::string buildText_;
  std::string shownKey_;  // the key of the report the viewer shows, if one is shown
  FindResults* findResults_ = nullptr;
  TUserGuide* userGuide_ = nullptr;         // a window of its own, owned by the main window
  std::vector<std::string> foundRowTexts_;  // the list's row texts when it was last searched
  bool screenWatched_ = false;

 public:
  // Components, named by role.
  QLabel* RaceDate = nullptr;
  QListWidget* ReportListBox = nullptr;
  QPushButton* checkALL = nullptr;
  QPushButton* clearALL = nullptr;
  // Always empty; a mouse press on it writes the desktop shortcut again.
  QListWidget* ListBox1 = nullptr;
  QPushButton* PrintButton = nullptr;
  // The print mode's caption; a click opens the printer choice, its tooltip says where PRINT goes.
  ClickLabel* SpinFont = nullptr;
  // The print mode's up-down: steps through the eight print modes.
  UpDown* FontSelect = nullptr;
  // The line under the print controls.
  QFrame* PrintBevel = nullptr;
  // "Print Dezo Schedule": the post-time schedule of the checked reports' tracks.
  QPushButton* PrintDezo = nullptr;
  // "line spacing options": the schedule's page options.
  QPushButton* options = nullptr;
  QPlainTextEdit* MainMemo = nullptr;
  // Hidden: archive Save, as its menu entry.
  QPushButton* SaveButton = nullptr;
  // Hidden: archive Load, as its menu entry.
  QPushButton* LoadButton = nullptr;
  // Hidden, and without a handler.
  QPushButton* UpdateButton = nullptr;
  QScrollArea* ClientScroller = nullptr;
  FindBar* MainFind = nullptr;
  ViewerZoomer* Zoom = nullptr;
  // The "Archive" menu.
  QMenu* FileMenu = nullptr;
  QAction* FileMenuOpen = nullptr;
  QAction* FileMenuSave = nullptr;
  QAction* FileMenuLoad = nullptr;
  // "ScratchX": the scratch editor on the shown report.
  QAction* MenuEdit = nullptr;
  // "Options": which track groups and report types the list shows.
  QAction* OptionsMenu = nullptr;
  // The "?" menu: the help texts and About.
  QMenu* N1 = nullptr;
  QAction* AReport = nullptr;
  QAction* EReport = nullptr;
  QAction* HowToUse = nullptr;
  // "PRINT Current View Only": prints what the viewer shows.
  QAction* test1 = nullptr;
  QAction* PrintPreview = nullptr;
  QAction* About = nullptr;
  // Keys of the window.
  QAction* FindAction = nullptr;
  QAction* FindNextAction = nullptr;
  QAction* FindPreviousAction = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* ZoomResetAction = nullptr;
  QAction* HelpAction = nullptr;
  QAction* QuitAction = nullptr;
  QAction* PrintAction = nullptr;
};

}  // namespace rozurazi
