#include "viewer/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextDocument>
#include <cmath>

#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/desktop_shortcut.h"
#include "platform/embedded_files.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/qt_text.h"
#include "platform/startup_files.h"
#include "print/print_modes.h"
#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/find_bar.h"
#include "viewer/print_dialogs.h"
#include "viewer/print_run.h"
#include "viewer/zoom.h"

namespace rozurazi {

const char* const kRuler = "+-------+-------+-------+-------+-------+-------+-------+-------+-------+-------";

namespace {

constexpr int kClientWidth = kMainClientWidth;
constexpr int kClientHeight = kMainClientHeight;
constexpr int kRowHeight = 18;
constexpr int kListColumns = 2;

// Windows' standard colours the window was drawn with.
const QColor kInactiveBorder(244, 247, 252);
const QColor kButtonFace(240, 240, 240);
const QColor kMenuColour(240, 240, 240);
const QColor kNavy(0, 0, 128);

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect geometry, const QFont* font) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  if (font) b->setFont(*font);
  FitCaption(b);  // in the face this system gives, the caption whole
  return b;
}

// A row's report key, byte for byte as the split found it, and its report in the store.
constexpr int kReportRole = Qt::UserRole + 1;
std::string RowKey(const QListWidgetItem* item) { return item->data(Qt::UserRole).toByteArray().toStdString(); }
std::size_t RowReport(const QListWidgetItem* item) {
  bool ok = false;
  const qulonglong index = item->data(kReportRole).toULongLong(&ok);
  return ok ? static_cast<std::size_t>(index) : kNoReport;
}

// The main window's faces, by what they are for.
QFont ClientFace() { return NamedFont("Lucida Console", 12, false, QFont::Monospace); }
QFont DateFace() { return NamedFont("Lucida Console", 21, true, QFont::Monospace); }
QFont ListFace() { return NamedFont("Courier New", 16, true, QFont::TypeWriter); }
QFont ButtonFace() { return NamedFont("Lucida Sans", 15, true, QFont::SansSerif); }
QFont PrintFace() { return NamedFont("Lucida Sans", 23, true, QFont::SansSerif); }
QFont DezoFace() { return NamedFont("Lucida Sans Unicode", 16, true, QFont::SansSerif); }
QFont OptionsFace() { return NamedFont("Lucida Console", 13, false, QFont::Monospace); }

// The empty entries only space the bar out: disabled, the keyboard passes over them.
void AddBlankEntries(QMenuBar* bar, int count) {
  for (int i = 0; i < count; ++i) bar->addAction(QString())->setEnabled(false);
}

}  // namespace

std::vector<QFont> TMainForm::Faces() {
  return {ClientFace(), DateFace(), ListFace(), ButtonFace(), PrintFace(), DezoFace(), OptionsFace(), ViewerFace()};
}

TMainForm::TMainForm(const StartupInputs& inputs, QWidget* parent) : QMainWindow(parent), buildText_(inputs.buildText) {
  // The file work runs while the window is built.
  StartupRun startup(settings_, inputs, SystemStartupFiles());
  Build();
  RunGuarded([&] { startup.TakeOver(settings_, state_, *this); });
  ApplyKeptZoom();
}

TMainForm::TMainForm(StartupRun& startup, const std::function<void(TMainForm&)>& built, QWidget* parent)
    : QMainWindow(parent), buildText_(startup.BuildText()) {
  Build();
  if (built) built(*this);
  RunGuarded([&] { startup.TakeOver(settings_, state_, *this); });
  ApplyKeptZoom();
}

void TMainForm::Build() {
  setObjectName("MainForm");
  BuildControls();
  BuildMenu();
  BuildKeys();
  // A day's file dropped anywhere on the window opens (the viewer takes no drops of its own).
  setAcceptDrops(true);
  MainMemo->setAcceptDrops(false);
  MainMemo->viewport()->setAcceptDrops(false);
  // Fixed size, not resizable, no maximize box; centred.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  FitToScreen();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildControls() {
  // The client keeps its design size; on a screen too small for it, the window shows what
  // fits and scrolls to the rest.
  ClientScroller = new QScrollArea(this);
  ClientScroller->setObjectName("ClientScroller");
  ClientScroller->setFrameShape(QFrame::NoFrame);
  ClientScroller->setWidgetResizable(false);
  ClientScroller->setFocusPolicy(Qt::NoFocus);  // the controls in it take the keyboard
  auto* client = new QWidget;
  client->setObjectName("Client");
  SetColourPair(client, Qt::gray, kInactiveBorder);
  client->setFont(ClientFace());
  client->setFixedSize(kClientWidth, kClientHeight);
  ClientScroller->setWidget(client);
  SetColourPair(ClientScroller->viewport(), Qt::gray, kInactiveBorder);
  setCentralWidget(ClientScroller);

  RaceDate = new QLabel("Race Date", client);
  RaceDate->setObjectName("RaceDate");
  RaceDate->setGeometry(0, 0, 270, 30);
  RaceDate->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  RaceDate->setFont(DateFace());
  SetColourPair(RaceDate, Qt::black, kInactiveBorder);

  ReportListBox = new QListWidget(client);
  ReportListBox->setObjectName("ReportListBox");
  ReportListBox->setGeometry(0, 30, 270, 300);
  ReportListBox->setFont(ListFace());
  SetColourPair(ReportListBox, kNavy, Qt::white);
  KeepSelectionVisible(ReportListBox);
  ReportListBox->setFlow(QListView::TopToBottom);
  ReportListBox->setWrapping(true);
  ReportListBox->setUniformItemSizes(true);
  ReportListBox->setMovement(QListView::Static);
  ReportListBox->setResizeMode(QListView::Fixed);
  ReportListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  ReportListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ReportListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ReportListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ReportListBox->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  ReportListBox->setTextElideMode(Qt::ElideNone);
  ReportListBox->setFrameShape(QFrame::Box);
  ReportListBox->setLineWidth(1);
  {
    // Two columns in the list's width, each holding exactly 15 rows above the scroll bar.
    ReportListBox->ensurePolished();
    int frame = 2 * ReportListBox->frameWidth();
    int columnWidth = (270 - frame) / kListColumns;
    ReportListBox->setGridSize(QSize(columnWidth, kRowHeight));
  }
  // Keys longer than a column are drawn narrower, whole; the tool tip names key and title.
  ReportListBox->setItemDelegate(new FittingTextDelegate(ReportListBox));
  ReportListBox->installEventFilter(this);
  ReportListBox->viewport()->installEventFilter(this);
  connect(ReportListBox, &QListWidget::currentRowChanged, this, [this](int row) {
    RunGuarded([this] { ReportBoxClick(); });
    rowShownBySelection_ = row;
  });
  // A click on the row already selected shows it again (after a help text, say).
  connect(ReportListBox, &QListWidget::clicked, this, [this](const QModelIndex& index) {
    if (index.row() == rowShownBySelection_) {
      rowShownBySelection_ = -1;
      return;
    }
    RunGuarded([this] { ReportBoxClick(); });
  });

  QFont buttonFont = ButtonFace();
  checkALL = Button(client, "checkALL", "Chec&k ALL", {0, 332, 90, 30}, &buttonFont);
  clearALL = Button(client, "clearALL", "Clea&r ALL", {90, 332, 90, 30}, &buttonFont);
  connect(checkALL, &QPushButton::clicked, this, Guarded(this, &TMainForm::CheckAllClick));
  connect(clearALL, &QPushButton::clicked, this, Guarded(this, &TMainForm::ClearAllClick));

  ListBox1 = new QListWidget(client);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setGeometry(181, 332, 90, 90);
  ListBox1->viewport()->installEventFilter(this);
  ListBox1->setFocusPolicy(Qt::NoFocus);  // nothing in it to reach with the keyboard
  SetColourPair(ListBox1, Qt::black, kInactiveBorder);
  KeepSelectionVisible(ListBox1);

  QFont printFont = PrintFace();
  PrintButton = Button(client, "PrintButton", "&PRINT", {0, 364, 180, 62}, &printFont);
  connect(PrintButton, &QPushButton::clicked, this, Guarded(this, &TMainForm::PrintButtonClick));

  SpinFont = new ClickLabel(FromUtf8(settings_.PrintModeTable[2].str()), client);
  SpinFont->setObjectName("SpinFont");
  SpinFont->setGeometry(0, 429, 169, 18);
  SpinFont->setFont(buttonFont);
  SpinFont->setToolTip("CLICK for  More Options");
  SpinFont->setTextFormat(Qt::PlainText);
  SetColourPair(SpinFont, Qt::black, kButtonFace);
  connect(SpinFont, &ClickLabel::clicked, this, Guarded(this, &TMainForm::SpinFontDblClick));
  connect(SpinFont, &ClickLabel::doubleClicked, this, Guarded(this, &TMainForm::SpinFontDblClick));

  FontSelect = new UpDown(0, 7, true, client);
  FontSelect->setObjectName("FontSelect");
  FontSelect->setGeometry(164, 428, 16, 20);
  // The up-down control covers the caption's right end: the caption is fitted left of it.
  SpinFont->setContentsMargins(0, 0, SpinFont->geometry().right() - FontSelect->geometry().left() + 1, 0);
  connect(FontSelect, &UpDown::clicked, this, Guarded(this, &TMainForm::FontSelectClick));

  PrintBevel = new QFrame(client);
  PrintBevel->setObjectName("PrintBevel");
  PrintBevel->setGeometry(0, 449, 272, 1);
  PrintBevel->setFrameShape(QFrame::HLine);
  PrintBevel->setFrameShadow(QFrame::Plain);
  PrintBevel->setLineWidth(1);

  QFont dezoFont = DezoFace();
  PrintDezo = Button(client, "PrintDezo", "Print Dezo Schedule", {30, 485, 210, 30}, &dezoFont);
  connect(PrintDezo, &QPushButton::clicked, this, Guarded(this, &TMainForm::PrintDezoClick));
  QFont optionsFont = OptionsFace();
  options = Button(client, "options", "line spacing options", {30, 515, 210, 20}, &optionsFont);
  connect(options, &QPushButton::clicked, this, Guarded(this, &TMainForm::optionsClick));

  MainMemo = new QPlainTextEdit(client);
  MainMemo->setObjectName("MainMemo");
  MainMemo->setGeometry(270, 0, 666, 545);
  MainMemo->setReadOnly(true);
  // A tab stop, so that a report can be scrolled from the keyboard.
  MainMemo->setFocusPolicy(Qt::StrongFocus);
  MainMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MainMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MainMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  {
    // 80 columns fill the text's width: inside the frame, the scroll bar, the document's
    // margins and the cursor's pixel.
    MainMemo->ensurePolished();
    const int margin = static_cast<int>(std::ceil(MainMemo->document()->documentMargin()));
    const int scrollBar = MainMemo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MainMemo);
    const int textWidth = 666 - 2 * MainMemo->frameWidth() - scrollBar - 2 * margin - 2;
    MainMemo->setFont(ViewerFont(textWidth));
    Zoom = new ViewerZoomer(MainMemo, textWidth, this);
  }
  MainMemo->setUndoRedoEnabled(false);
  SetColourPair(MainMemo, Qt::black, kMenuColour);
  // The current find hit is the viewer's selection, drawn over its mark.
  KeepSelectionVisible(MainMemo);
  MainMemo->setPlainText(QString::fromLatin1(kRuler));

  SaveButton = Button(client, "SaveButton", "&SAVE", {181, 334, 90, 30}, nullptr);
  LoadButton = Button(client, "LoadButton", "&LOAD", {181, 366, 90, 30}, nullptr);
  UpdateButton = Button(client, "UpdateButton", "&UPDATE", {181, 332, 90, 30}, nullptr);
  for (QPushButton* hidden : {SaveButton, LoadButton, UpdateButton}) hidden->hide();
  connect(SaveButton, &QPushButton::clicked, this, Guarded(this, &TMainForm::SaveButtonClick));
  connect(LoadButton, &QPushButton::clicked, this, Guarded(this, &TMainForm::LoadButtonClick));

  MainFind = new FindBar(MainMemo, client);
  connect(MainFind, &FindBar::findAllRequested, this, Guarded(this, &TMainForm::FindInAllReports));

  // The tab walk: down the left strip, then the viewer.
  QWidget* order[] = {ReportListBox, checkALL,  clearALL, PrintButton, SpinFont,
                      FontSelect,    PrintDezo, options,  MainMemo};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setNativeMenuBar(false);
  bar->setObjectName("MainMenu");

  FileMenu = bar->addMenu("&Archive");
  FileMenu->setObjectName("FileMenu");
  FileMenuOpen = FileMenu->addAction("&Open Day File...");
  FileMenuOpen->setObjectName("FileMenuOpen");
  FileMenuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(FileMenuOpen, &QAction::triggered, this, Guarded(this, &TMainForm::OpenDayFileClick));
  FileMenu->addSeparator();
  FileMenuSave = FileMenu->addAction("&Save");
  FileMenuSave->setObjectName("FileMenuSave");
  FileMenuLoad = FileMenu->addAction("&Load");
  FileMenuLoad->setObjectName("FileMenuLoad");
  connect(FileMenuSave, &QAction::triggered, this, Guarded(this, &TMainForm::SaveButtonClick));
  connect(FileMenuLoad, &QAction::triggered, this, Guarded(this, &TMainForm::LoadButtonClick));

  MenuEdit = bar->addAction("&ScratchX");
  MenuEdit->setObjectName("MenuEdit");
  connect(MenuEdit, &QAction::triggered, this, Guarded(this, &TMainForm::MenuEditClick));
  OptionsMenu = bar->addAction("&Options");
  OptionsMenu->setObjectName("OptionsMenu");
  connect(OptionsMenu, &QAction::triggered, this, Guarded(this, &TMainForm::OptionsMenuClick));

  AddBlankEntries(bar, 12);

  N1 = bar->addMenu("?");
  N1->setObjectName("N1");
  HowToUse = N1->addAction("How to use Rozurazi");
  HowToUse->setObjectName("HowToUse");
  connect(HowToUse, &QAction::triggered, this, Guarded(this, &TMainForm::UserGuideClick));
  N1->addSeparator();
  AReport = N1->addAction("A-Report");
  AReport->setObjectName("AReport");
  EReport = N1->addAction("E-Report");
  EReport->setObjectName("EReport");
  connect(N1, &QMenu::aboutToShow, this, Guarded(this, &TMainForm::WTFClick));
  connect(AReport, &QAction::triggered, this, Guarded(this, &TMainForm::WTFClickA));
  connect(EReport, &QAction::triggered, this, Guarded(this, &TMainForm::WTFClickE));
  N1->addSeparator();
  About = N1->addAction("About Rozurazi");
  About->setObjectName("About");
  connect(About, &QAction::triggered, this, Guarded(this, &TMainForm::AboutClick));

  AddBlankEntries(bar, 12);

  test1 = bar->addAction("PRINT Current View  Only");
  test1->setObjectName("test1");
  connect(test1, &QAction::triggered, this, Guarded(this, &TMainForm::Quickie));
  PrintPreview = bar->addAction("Pre&view");
  PrintPreview->setObjectName("PrintPreview");
  connect(PrintPreview, &QAction::triggered, this, Guarded(this, &TMainForm::PreviewClick));

  AddBlankEntries(bar, 3);
}

// --- start-up and close --------------------------------------------------------------

void TMainForm::SetCaption(const std::string& caption) { setWindowTitle(NativePaths(FromUtf8(caption))); }

void TMainForm::CreateDesktopShortcut(const std::string& target, const std::string& caption) {
  rozurazi::CreateDesktopShortcut(target, caption);
}

void TMainForm::CopyResourceToFile(const std::string& resource, const std::string& path) {
  rozurazi::CopyResourceToFile(resource, path);
}

void TMainForm::ApplyPrintMode(int printMode) {
  PrintButton->setEnabled(true);
  FontSelect->setPosition(SelectorPositionOf(printMode));
  SpinFont->setText(FromUtf8(settings_.PrintModeTable[static_cast<std::size_t>(printMode)].str()));
  ShowPrintDestination();
}

void TMainForm::SetArchiveButtonsEnabled(bool enabled) {
  SaveButton->setEnabled(enabled);
  LoadButton->setEnabled(enabled);
}

void TMainForm::SetRaceDate(const std::string& date) { RaceDate->setText(FromUtf8(date)); }

void TMainForm::WarnIncompleteData(const std::string& warning) { ShowWarningBox(FromUtf8(warning)); }

// No, the box's default and the answer when nobody is there, keeps the changed day.
bool TMainForm::AskDecodeAgain(const std::string& question) { return AskQuestion(FromUtf8(question)); }

void TMainForm::LoadCatalogue(const Catalogue& catalogue) {
  SetRows(catalogue.Rows);
  SelectRowQuietly(catalogue.Selected);
}

void TMainForm::ApplyDefaultCheckMarks() {
  std::vector<CatalogueRow> rows = Rows();
  rozurazi::ApplyDefaultCheckMarks(rows);
  SetRows(rows);
}

void TMainForm::ShowFirstRowReport() {
  if (ReportListBox->count() > 0) ShowRow(0);
}

// Not a report: currentReportPath_ stays as it is, so nothing edits or prints the notice.
void TMainForm::ShowNotice(const std::string& text) { MainMemo->setPlainText(NativePaths(FromUtf8(text))); }

void TMainForm::closeEvent(QCloseEvent* event) {
  if (Printing()) {
    // The print is cancelled and the window closes once it has ended: the report files stay
    // until then, and the day is merged back as in every close.
    PrintRunner().CloseWhenEnded();
    event->ignore();
    return;
  }
  std::string failure;
  std::string left;
  closeBegun_ = true;
  try {
    rozurazi::CommitClose(settings_, state_);
    // The day's text is on disk: the window goes now; the report files are deleted and
    // the options written after it, and the process ends once that is done.
    hide();
    left = rozurazi::FinishClose(settings_, state_);
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "Unknown error";
  }
  if (failure.empty()) {
    if (!left.empty()) ShowWarningBox(FromUtf8(left));
    event->accept();
    return;
  }
  // The close stopped after the window went (the options could not be written): it
  // comes back, as a close that fails leaves it.
  if (isHidden()) show();
  // A close that cannot succeed (a read-only or vanished work folder) must not hold the
  // window open for good: the user may close anyway, and nothing is deleted then.
  if (AskQuestion(FromUtf8(CloseAnywayQuestion(failure, settings_, state_)))) {
    event->accept();
  } else {
    event->ignore();  // the window stays open; closing again tries again
    closeBegun_ = false;
  }
}

void TMainForm::CloseAtProcessEnd() noexcept {
  // Before the start-up sequence is taken over the day is not the window's.
  if (closeBegun_ || settings_.WorkFolder.empty()) return;
  KeepOpenEdit();
  closeBegun_ = true;
  try {
    rozurazi::CommitClose(settings_, state_);
    rozurazi::FinishClose(settings_, state_);
  } catch (...) {
    // The process ends either way; what stays on disk is what a failed close leaves.
  }
}

void TMainForm::CloseAtSignal(std::function<void()> end) {
  if (Printing()) {
    // The print stops first; the end comes once its request has ended.
    endAfterPrint_ = std::move(end);
    PrintRunner().Cancel();
    return;
  }
  CloseAtProcessEnd();
  if (end) end();
}

// --- the report list -----------------------------------------------------------------

std::vector<CatalogueRow> TMainForm::Rows() const {
  std::vector<CatalogueRow> rows;
  rows.reserve(static_cast<std::size_t>(ReportListBox->count()));
  for (int i = 0; i < ReportListBox->count(); ++i) {
    QListWidgetItem* item = ReportListBox->item(i);
    rows.push_back({RowKey(item), item->checkState() == Qt::Checked, RowReport(item)});
  }
  return rows;
}

void TMainForm::SetRows(const std::vector<CatalogueRow>& rows) {
  QSignalBlocker quiet(ReportListBox);
  int current = ReportListBox->currentRow();
  auto fill = [](QListWidgetItem* item, const CatalogueRow& row) {
    QByteArray key(row.Text.data(), static_cast<qsizetype>(row.Text.size()));
    if (item->data(Qt::UserRole).toByteArray() != key) {
      item->setData(Qt::UserRole, key);
      item->setText(Cp437ToText(row.Text));
    }
    if (row.Report == kNoReport) {
      item->setData(kReportRole, QVariant());
    } else {
      item->setData(kReportRole, QVariant::fromValue(static_cast<qulonglong>(row.Report)));
    }
    item->setCheckState(row.Checked ? Qt::Checked : Qt::Unchecked);
  };
  if (ReportListBox->count() != static_cast<int>(rows.size())) {
    ReportListBox->clear();
    // A new list's rows are filled before they join it: the list then hears of each row once.
    for (const CatalogueRow& row : rows) {
      auto* item = new QListWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      fill(item, row);
      ReportListBox->addItem(item);
    }
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) fill(ReportListBox->item(static_cast<int>(i)), rows[i]);
  }
  if (current >= 0 && current < ReportListBox->count()) ReportListBox->setCurrentRow(current);
}

void TMainForm::SelectRowQuietly(int row) {
  QSignalBlocker quiet(ReportListBox);
  if (row >= 0 && row < ReportListBox->count()) {
    ReportListBox->setCurrentRow(row);
    ReportListBox->scrollToItem(ReportListBox->item(row));
  }
}

void TMainForm::ShowReportFile(const std::string& name) {
  ShowFile(name.empty() ? std::string() : settings_.WorkFolder + name);
}

void TMainForm::ShowRow(int row) {
  QListWidgetItem* item = ReportListBox->item(row);
  if (item == nullptr) return;
  const CatalogueRow listed{RowKey(item), false, RowReport(item)};
  if (ShowFile(listed.Text.empty() ? std::string() : RowReportPath(state_.Keys, listed))) shownKey_ = listed.Text;
}

bool TMainForm::ShowFile(const std::string& path) {
  rowShownBySelection_ = -1;
  if (path.empty() || !FileExists(path)) return false;
  // A report too large to lay out is not read: the viewer says so, and the report stays the
  // shown one, so that PRINT Current View still prints it.
  currentReportPath_ = path;
  MainMemo->setPlainText(ViewerText(path));
  shownKey_.clear();
  MainFind->Refresh();
  return true;
}

void TMainForm::ReportBoxClick() {
  if (ReportListBox->currentItem() != nullptr) ShowRow(ReportListBox->currentRow());
}

void TMainForm::CheckAllClick() {
  std::vector<CatalogueRow> rows = Rows();
  CheckAllRows(rows);
  SetRows(rows);
}

void TMainForm::ClearAllClick() {
  std::vector<CatalogueRow> rows = Rows();
  ClearAllRows(rows);
  SetRows(rows);
}

void TMainForm::ReportListBoxKeyPress() {
  int jump = backspace_.Press(ReportListBox->currentRow(), ReportListBox->count());
  if (jump < 0) return;
  SelectRowQuietly(jump);
  ShowRow(jump);
}

void TMainForm::ListBox1MouseDown() {
  rozurazi::CreateDesktopShortcut(settings_.ProgramPath, std::string(names::kShortcutCaption));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ReportListBox && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
    RunGuarded([this] { ReportListBoxKeyPress(); });  // the key goes on to the list, where it does nothing
  } else if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
    RunGuarded([this] { ListBox1MouseDown(); });
  } else if (watched == ReportListBox->viewport() && event->type() == QEvent::ToolTip) {
    return ShowRowToolTip(event);
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- the "?" menu --------------------------------------------------------------------

void TMainForm::WTFClick() { ShowReportFile(std::string(names::kHelpMenu)); }
void TMainForm::WTFClickA() { ShowReportFile(std::string(names::kHelpA)); }
void TMainForm::WTFClickE() { ShowReportFile(std::string(names::kHelpE)); }

}  // namespace rozurazi
