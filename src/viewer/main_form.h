// The main window: race date, report list and print controls on the left, the
// 80-column viewer on the right, the menu bar across the top.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/list_rules.h"
#include "data/session.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace rozurazi {

class UpDown;
class ClickLabel;

// The memo's design content: the 80-column ruler.
extern const char* const kRuler;

class TMainForm : public QMainWindow, private StartupHost {
  Q_OBJECT

 public:
  // Builds the window and runs the start-up sequence for `inputs`; a failing step is
  // reported and the window opens with what the earlier steps set.
  explicit TMainForm(const StartupInputs& inputs, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Shows WorkFolder + name in the viewer when that file exists; otherwise nothing changes.
  void ShowReportFile(const std::string& name) override;

  const std::string& CurrentReportPath() const { return currentReportPath_; }
  const MainState& State() const { return state_; }
  std::vector<CatalogueRow> Rows() const;

 public slots:
  void ReportBoxClick();
  void CheckAllClick();
  void ClearAllClick();
  void WTFClick();
  void WTFClickA();
  void WTFClickE();
  // Handlers of later features; connected, nothing yet.
  void PrintButtonClick() {}
  void FontSelectClick(bool) {}
  void SpinFontDblClick() {}
  void PrintDezoClick() {}
  void optionsClick() {}
  void Quickie() {}
  void SaveButtonClick() {}
  void LoadButtonClick() {}
  void MenuEditClick() {}
  void OptionsMenuClick() {}

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void SetRows(const std::vector<CatalogueRow>& rows);
  void SelectRowQuietly(int row);
  void ReportListBoxKeyPress();
  void ListBox1MouseDown();

  // StartupHost
  void SetCaption(const std::string& caption) override;
  void CreateDesktopShortcut(const std::string& target, const std::string& caption) override;
  void CopyResourceToFile(const std::string& resource, const std::string& path) override;
  void ApplyPrintMode(int printMode) override;
  void SetArchiveButtonsEnabled(bool enabled) override;
  void SetRaceDate(const std::string& date) override;
  void WarnIncompleteData(const std::string& warning) override;
  void LoadCatalogue(const Catalogue& catalogue) override;
  void ApplyDefaultCheckMarks() override;
  bool FirstRowText(std::string& text) const override;

  MainState state_;
  std::string currentReportPath_;
  BackspaceMemory backspace_;
  int rowShownBySelection_ = -1;

 public:
  // Components, named by role.
  QLabel* RaceDate = nullptr;
  QListWidget* ReportListBox = nullptr;
  QPushButton* checkALL = nullptr;
  QPushButton* clearALL = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* PrintButton = nullptr;
  ClickLabel* SpinFont = nullptr;
  UpDown* FontSelect = nullptr;
  QFrame* PrintBevel = nullptr;
  QPushButton* PrintDezo = nullptr;
  QPushButton* options = nullptr;
  QPlainTextEdit* MainMemo = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* LoadButton = nullptr;
  QPushButton* UpdateButton = nullptr;
  QMenu* FileMenu = nullptr;
  QAction* FileMenuSave = nullptr;
  QAction* FileMenuLoad = nullptr;
  QAction* MenuEdit = nullptr;
  QAction* OptionsMenu = nullptr;
  QMenu* N1 = nullptr;
  QAction* AReport = nullptr;
  QAction* EReport = nullptr;
  QAction* test1 = nullptr;
};

}  // namespace rozurazi
