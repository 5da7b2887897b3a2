/*
 * Runs two option dialogs, one for the printer and the PCL job settings, the other for the page
 * layout of the schedule. The first is built without a printer; FormCreate later ties it to a
 * printer object and lists the printers, OK makes the picked one current, and closing puts the
 * selection back to the one last applied. Its paper, duplex and darkness controls have no such
 * fallback: they keep what the user set and are read straight from the widgets. The second edits a
 * working copy that Load takes from the settings record, and its OK handler writes the copy back
 * to that record.
 */
#include "viewer/print_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "platform/qt_text.h"
#include "print/printer.h"
#include "viewer/controls.h"
#include "viewer/options_form.h"

namespace rozurazi {

namespace {

struct DarknessItem {
  const char* caption;
  PrintDarkness darkness;
};
// The position in this table is also the button's id in darknessButtons_, so the constructor and
// DarknessChoice must go by the same order: id 2 is the button "Dark" and gives
// PrintDarkness::Dark.
constexpr std::array<DarknessItem, 4> kDarknessItems = {{
    {"Light", PrintDarkness::Light},
    {"Medium", PrintDarkness::Medium},
    {"Dark", PrintDarkness::Dark},
    {"ExtraDark", PrintDarkness::ExtraDark},
}};

// Selects nothing in an exclusive group (Qt keeps one button checked otherwise).
void ClearGroup(QButtonGroup* group) {
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  // Put back as it was found; a printer group left non-exclusive would let two printers be
  // selected at once.
  group->setExclusive(exclusive);
}

QLabel* Panel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setGeometry(geometry);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setLineWidth(1);
  return panel;
}

}  // namespace

// --- PCL Printer Options ----------------------------------------------------------------

TPrinterXForm::TPrinterXForm(const SettingsRecord& settings, QWidget* parent) : QDialog(parent) {
  // No printer is needed here: the main window reads LegalBox, DuplexBox and the darkness before a
  // printer object has to exist. The printer list stays empty until FormCreate.
  setObjectName("PrinterXForm");
  setWindowTitle("PCL Printer Options");
  setGeometry(302, 199, 500, 300);
  setFixedSize(500, 300);
  setFont(NamedFont("MS Sans Serif", 11, false, QFont::SansSerif));
  const QFont console = NamedFont("Lucida Console", 12, false, QFont::Monospace);

  PrinterList = new QGroupBox("Available Printers", this);
  PrinterList->setObjectName("PrinterList");
  PrinterList->setGeometry(8, 32, 289, 137);
  auto* listLayout = new QVBoxLayout(PrinterList);
  listLayout->setContentsMargins(6, 4, 2, 4);
  auto* scroll = new QScrollArea(PrinterList);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* items = new QWidget(scroll);
  printerItems_ = new QVBoxLayout(items);
  printerItems_->setContentsMargins(0, 0, 0, 0);
  printerItems_->setSpacing(2);
  NoPrinterLabel = new QLabel("No printer is installed.", items);
  NoPrinterLabel->setObjectName("NoPrinterLabel");
  NoPrinterLabel->setWordWrap(true);
  NoPrinterLabel->hide();
  // The label and the stretch stay last in the layout, because FormCreate inserts the printers
  // from position 0. With three printers they take 0, 1 and 2, the label moves to 3 and the
  // stretch to 4, which keeps the rows packed at the top.
  printerItems_->addWidget(NoPrinterLabel);
  printerItems_->addStretch(1);
  scroll->setWidget(items);
  listLayout->addWidget(scroll);
  printerButtons_ = new QButtonGroup(this);
  printerButtons_->setExclusive(true);

  SelectOK = new QPushButton("OK", this);
  SelectOK->setObjectName("SelectOK");
  SelectOK->setGeometry(24, 224, 75, 25);
  SelectOK->setFont(NamedFont("Lucida Console", 16, false, QFont::Monospace));
  SelectOK->setDefault(true);
  connect(SelectOK, &QPushButton::clicked, this, &TPrinterXForm::SelectOKClick);

  DuplexBox = new QCheckBox("Duplex", this);
  DuplexBox->setObjectName("DuplexBox");
  DuplexBox->setGeometry(336, 40, 97, 17);
  DuplexBox->setFont(console);
  LegalBox = new QCheckBox("Legal", this);
  LegalBox->setObjectName("LegalBox");
  LegalBox->setGeometry(336, 64, 97, 17);
  LegalBox->setFont(console);
  // The legal paper chosen last time holds until the user changes it; duplex is not kept.
  LegalBox->setChecked((settings.OptionFlags & kOptionLegal) != 0);

  Darkness = new QGroupBox("Darkness", this);
  Darkness->setObjectName("Darkness");
  Darkness->setGeometry(328, 88, 120, 105);
  Darkness->setFont(console);
  Darkness->setToolTip(
      "Print density asked of the printer with each PCL job.\n"
      "None chosen: the printer's own setting. Click the chosen one again to clear it.");
  auto* darknessLayout = new QVBoxLayout(Darkness);
  darknessLayout->setContentsMargins(8, 2, 2, 2);
  darknessLayout->setSpacing(0);
  // Not exclusive, so that a second click on the chosen item clears the choice; one at a
  // time is kept by hand.
  darknessButtons_ = new QButtonGroup(this);
  darknessButtons_->setExclusive(false);
  for (std::size_t i = 0; i < kDarknessItems.size(); ++i) {
    auto* item = new QRadioButton(kDarknessItems[i].caption, Darkness);
    item->setAutoExclusive(false);
    darknessButtons_->addButton(item, static_cast<int>(i));
    darknessLayout->addWidget(item);
  }
  // Unchecking another button raises this signal again with `on` false, which returns at once, so
  // the handler does not loop. Example: with Light chosen, a click on Dark arrives with `on` true
  // and unchecks Light; the signal from Light ends at the first line. Clicking Dark again only
  // unchecks it, which leaves no choice.
  connect(darknessButtons_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
    if (!on) return;
    for (QAbstractButton* other : darknessButtons_->buttons())
      if (other != button) other->setChecked(false);
  });
}

// Only the first call has an effect: later ones return at once, so the list is not read again, and
// a different printer object would be ignored. The pointer is kept for SelectOKClick without
// ownership, so the printer must outlive its use by this dialog.
void TPrinterXForm::FormCreate(Printer& printer) {
  if (printer_ != nullptr) return;
  printer_ = &printer;
  std::vector<std::string> names;
  // If the listing fails, `names` stays empty and the dialog shows the "No printer" label instead
  // of buttons.
  RunGuarded([&] { names = printer.PrinterNames(); });
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* item = new QRadioButton(FromUtf8(names[i]), printerItems_->parentWidget());
    item->setToolTip(FromUtf8(names[i]));
    // The id is the printer's index in PrinterNames, the number that PrinterIndex and
    // SetPrinterIndex are used with. That is why a checked id can be passed on unchanged.
    printerButtons_->addButton(item, static_cast<int>(i));
    printerItems_->insertWidget(static_cast<int>(i), item);
  }
  NoPrinterLabel->setVisible(names.empty());
  // -1 stands for no selection, and remains if there is no printer or the current one cannot be
  // read.
  remembered_ = -1;
  // With no printer installed the printer object has no current printer to name.
  if (!names.empty()) RunGuarded([&] { remembered_ = printer.PrinterIndex(); });
  SelectPrinterIndex(remembered_);
}

// Gives -1 when no printer is selected, the same value remembered_ uses for none.
int TPrinterXForm::SelectedPrinterIndex() const { return printerButtons_->checkedId(); }

// An index that has no button, be it -1 or one past the end of the list, clears the selection
// instead of leaving the old one standing.
void TPrinterXForm::SelectPrinterIndex(int index) {
  if (QAbstractButton* b = printerButtons_->button(index)) {
    b->setChecked(true);
  } else {
    ClearGroup(printerButtons_);
  }
}

// Empty when no button is checked, which leaves the density to the printer's own setting. The
// choice counts as soon as it is clicked, since closing without OK does not take it back.
std::optional<PrintDarkness> TPrinterXForm::DarknessChoice() const {
  for (std::size_t i = 0; i < kDarknessItems.size(); ++i) {
    if (darknessButtons_->button(static_cast<int>(i))->isChecked()) return kDarknessItems[i].darkness;
  }
  return std::nullopt;
}

void TPrinterXForm::SelectOKClick() {
  // Must be stored before accept(): accepting runs done and FormClose, which select remembered_
  // again. Example: printer 0 was applied and the user picks 2. OK stores 2, makes it current, and
  // FormClose selects 2; Escape instead leaves remembered_ at 0, and FormClose goes back to 0.
  remembered_ = SelectedPrinterIndex();
  // -1 (nothing selected) makes the system's default printer current. With no printer
  // installed there is nothing to make current, and a PDF file chosen in the print-setup
  // dialog stays the printer object's.
  if (printer_ != nullptr && !printerButtons_->buttons().isEmpty())
    RunGuarded([&] { printer_->SetPrinterIndex(remembered_); });
  accept();
}

// QDialog ends accept and reject alike through done, so OK, Escape and the close box all restore
// the selection here, before the dialog hides.
void TPrinterXForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TPrinterXForm::FormClose() {
  // A printer picked without OK is dropped: the next opening shows the one last applied.
  SelectPrinterIndex(remembered_);
}

// --- schedule page options --------------------------------------------------------------

TDezoOpts::TDezoOpts(QWidget* parent) : QDialog(parent), ShowKeyMessage(ShowMessageBox) {
  setObjectName("DezoOpts");
  setWindowTitle("DezoOpts");
  setFixedSize(640, 480);
  setFont(NamedFont("Lucida Console", 15, false, QFont::Monospace));
  const QFont numbers = NamedFont("Lucida Console", 21, true, QFont::Monospace);

  OPTIMUMlabel = new QLabel("OPTIMUM lines per page", this);
  OPTIMUMlabel->setObjectName("OPTIMUMlabel");
  OPTIMUMlabel->setGeometry(64, 64, 260, 32);
  OptimumLines = new UpDown(kScheduleLinesLow, kScheduleLinesHigh, false, this);
  OptimumLines->setObjectName("OptimumLines");
  OptimumLines->setIncrement(kScheduleLinesStep);
  OptimumLines->setGeometry(336, 60, 20, 40);
  OptimumLines->setPosition(kScheduleLinesLow);
  OptimumPanel = Panel(this, "OptimumPanel", {364, 60, 80, 40});
  OptimumPanel->setFont(numbers);

  MAXIMUMlabel = new QLabel("MAXIMUM lines per page", this);
  MAXIMUMlabel->setObjectName("MAXIMUMlabel");
  MAXIMUMlabel->setGeometry(64, 144, 260, 32);
  MaximumLines = new UpDown(kScheduleLinesLow, kScheduleLinesHigh, false, this);
  MaximumLines->setObjectName("MaximumLines");
  MaximumLines->setIncrement(kScheduleLinesStep);
  MaximumLines->setGeometry(336, 140, 20, 40);
  MaximumLines->setPosition(kScheduleLinesHigh);
  MaximumPanel = Panel(this, "MaximumPanel", {364, 140, 80, 40});
  MaximumPanel->setFont(numbers);

  x2 = new QCheckBox("Use 2-up format if it fits on a single page", this);
  x2->setObjectName("x2");
  x2->setGeometry(64, 232, 520, 28);

  OK = new QPushButton("OK", this);
  OK->setObjectName("OK");
  OK->setGeometry(270, 380, 100, 36);
  OK->setDefault(true);

  // Fills the panels from the defaults of working_, and replaces the positions set above with
  // them, so the dialog is consistent even before the first Load.
  ShowWorking();
  connect(OptimumLines, &UpDown::clicked, this, &TDezoOpts::OptimumLinesClick);
  connect(MaximumLines, &UpDown::clicked, this, &TDezoOpts::MaximumLinesClick);
  // toggled, not clicked: the box set by the program counts too.
  connect(x2, &QCheckBox::toggled, this, &TDezoOpts::x2Click);
  connect(OK, &QPushButton::clicked, this, &TDezoOpts::OKClick);
}

// Keeps a pointer to the record for OKClick, so the record must live as long as OK can be pressed.
// Edits left over from an earlier opening are overwritten.
void TDezoOpts::Load(SettingsRecord& settings) {
  settings_ = &settings;
  working_.optimum = settings.ScheduleOptimumLines;
  working_.maximum = settings.ScheduleMaximumLines;
  // Set directly as well as through the box: setChecked raises no signal when the box already has
  // that state, and x2Click would then not run.
  working_.twoUp = settings.ScheduleTwoUp;
  x2->setChecked(settings.ScheduleTwoUp);
  ShowWorking();
}

// Loads afresh at each opening, so changes closed without OK do not come back. Between openings
// the box stays as the user left it, and the schedule print reads that box, not the record.
int TDezoOpts::Open(SettingsRecord& settings) {
  Load(settings);
  return exec();
}

// Shows working_ in both up-downs and both panels. Running it after a click on either one means
// that a limit SetOptimum or SetMaximum adjusts, or a position it does not take as given, is shown
// as it really stands.
void TDezoOpts::ShowWorking() {
  OptimumLines->setPosition(working_.optimum);
  MaximumLines->setPosition(working_.maximum);
  OptimumPanel->setText(QString::number(working_.optimum));
  MaximumPanel->setText(QString::number(working_.maximum));
}

void TDezoOpts::OptimumLinesClick() {
  working_.SetOptimum(OptimumLines->position());
  ShowWorking();
}

void TDezoOpts::MaximumLinesClick() {
  working_.SetMaximum(MaximumLines->position());
  ShowWorking();
}

void TDezoOpts::x2Click() { working_.twoUp = x2->isChecked(); }

void TDezoOpts::OKClick() {
  // Without a Load there is no record to write to, and OK just closes the dialog.
  if (settings_ != nullptr) {
    // The record holds the line counts as 16-bit numbers, so working_ must stay within 0 to 65535
    // for the cast to keep its value.
    settings_->ScheduleOptimumLines = static_cast<std::uint16_t>(working_.optimum);
    settings_->ScheduleMaximumLines = static_cast<std::uint16_t>(working_.maximum);
    settings_->ScheduleTwoUp = working_.twoUp;
  }
  accept();
}

void TDezoOpts::showEvent(QShowEvent* event) {
  CentreOnParent(this);
  QDialog::showEvent(event);
}

// The form sees keys only while it holds the focus itself, not one of its controls.
bool TDezoOpts::FormHasFocus() const { return QApplication::focusWidget() == this; }

// One key press reports KEYDOWN first, then KEYPRESS if the key produces text: a letter gives
// both, Shift alone gives only KEYDOWN. The base class gets the event in either case, so that
// Escape and Enter keep their usual effect in a dialog.
void TDezoOpts::keyPressEvent(QKeyEvent* event) {
  if (FormHasFocus()) {
    FormKeyDown();
    if (!event->text().isEmpty()) FormKeyPress();
  }
  QDialog::keyPressEvent(event);
}

void TDezoOpts::keyReleaseEvent(QKeyEvent* event) {
  // A held key makes Qt send repeated releases; skipping those leaves one KEYUP, for the moment
  // the key is really let go.
  if (FormHasFocus() && !event->isAutoRepeat()) FormKeyUp();
  QDialog::keyReleaseEvent(event);
}

// The three reports go through ShowKeyMessage, which the constructor sets to ShowMessageBox.
void TDezoOpts::FormKeyDown() { ShowKeyMessage("KEYDOWN"); }
void TDezoOpts::FormKeyPress() { ShowKeyMessage("KEYPRESS"); }
void TDezoOpts::FormKeyUp() { ShowKeyMessage("KEYUP"); }

}  // namespace rozurazi
