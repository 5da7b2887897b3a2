/*
 * Holds three modal dialogs that differ in where their result goes. The WIN setup is loaded from a
 * Printer and, on OK, writes the printer or PDF file, paper and orientation back to it and to the
 * Qt printer beneath. The PCL options leave the printer object's own choice alone: they remember
 * an index on OK, and callers ask the form for the queue name and darkness. The schedule options
 * edit a working copy and store it in the settings record on OK. Each form keeps a plain pointer
 * to the object it was given, so that object must outlive its use in the dialog.
 */
#include "viewer/print_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "platform/qt_printer.h"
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
// The index in this array is also the button id in darknessButtons_: the TPrinterXForm constructor
// assigns it and DarknessChoice looks it up again. A new entry here therefore needs no other
// change in this dialog's code.
constexpr std::array<DarknessItem, 4> kDarknessItems = {{
    {"Light", PrintDarkness::Light},
    {"Medium", PrintDarkness::Medium},
    {"Dark", PrintDarkness::Dark},
    {"ExtraDark", PrintDarkness::ExtraDark},
}};

// Selects nothing in an exclusive group (Qt keeps one button checked otherwise).
void ClearGroup(QButtonGroup* group) {
  // The old mode is saved and put back, so the helper works on either kind of group. Afterwards
  // the group's checkedId() is -1.
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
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

// The papers offered for a PDF file, and for a printer that names none of its own.
constexpr std::array<QPageSize::PageSizeId, 5> kStandardPapers = {QPageSize::Letter, QPageSize::Legal, QPageSize::A4,
                                                                  QPageSize::A5, QPageSize::Executive};

}  // namespace

// --- WIN Printer Setup ------------------------------------------------------------------

TPrintSetupForm::TPrintSetupForm(QWidget* parent) : QDialog(parent) {
  // The constructor only builds empty controls. Load has to run before the dialog is of use, since
  // it fills the lists and sets printer_, without which OKClick returns at once.
  setObjectName("PrintSetupForm");
  setWindowTitle("WIN Printer Setup");
  setFont(NamedFont("MS Sans Serif", 12, false, QFont::SansSerif));
  setMinimumWidth(460);

  auto* form = new QFormLayout;
  PrinterChoice = new QComboBox(this);
  PrinterChoice->setObjectName("PrinterChoice");
  PrinterChoice->setToolTip("Where PRINT goes in the WIN print modes, and where the schedule prints.");
  form->addRow("&Printer:", PrinterChoice);
  NoPrinterLabel = new QLabel("No printer is installed: the WIN modes can print into a PDF file.", this);
  NoPrinterLabel->setObjectName("NoPrinterLabel");
  NoPrinterLabel->setWordWrap(true);
  form->addRow(QString(), NoPrinterLabel);

  auto* fileRow = new QHBoxLayout;
  PdfFile = new QLineEdit(this);
  PdfFile->setObjectName("PdfFile");
  PdfFile->setToolTip("Each print asks for its file's name, in this file's folder at first.");
  PdfBrowse = new QPushButton("&Browse...", this);
  PdfBrowse->setObjectName("PdfBrowse");
  fileRow->addWidget(PdfFile, 1);
  fileRow->addWidget(PdfBrowse);
  PdfFileLabel = new QLabel("PDF &file:", this);
  // Lets Alt+F jump to the file field. The form layout sets a buddy by itself only for a text
  // label beside a single widget, and here the row holds a nested layout.
  PdfFileLabel->setBuddy(PdfFile);
  form->addRow(PdfFileLabel, fileRow);

  PaperSize = new QComboBox(this);
  PaperSize->setObjectName("PaperSize");
  form->addRow("P&aper:", PaperSize);

  auto* turns = new QHBoxLayout;
  // Both radio buttons have the dialog as parent, and Qt keeps radio buttons of one parent
  // exclusive, so no button group is needed. Another radio button placed directly on this dialog
  // would join the same set.
  Portrait = new QRadioButton("P&ortrait", this);
  Portrait->setObjectName("Portrait");
  Landscape = new QRadioButton("&Landscape", this);
  Landscape->setObjectName("Landscape");
  turns->addWidget(Portrait);
  turns->addWidget(Landscape);
  turns->addStretch(1);
  form->addRow("Orientation:", turns);
  auto* note = new QLabel(
      "The WIN print modes turn the page as their layout needs; the schedule prints upright on the paper chosen here.",
      this);
  note->setObjectName("OrientationNote");
  note->setWordWrap(true);
  form->addRow(QString(), note);

  auto* buttons = new QDialogButtonBox(this);
  OK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  OK->setObjectName("OK");
  OK->setDefault(true);
  CancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  CancelButton->setObjectName("Cancel");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addStretch(1);
  layout->addWidget(buttons);

  connect(PrinterChoice, &QComboBox::currentIndexChanged, this, &TPrintSetupForm::PrinterChanged);
  connect(PdfBrowse, &QPushButton::clicked, this, &TPrintSetupForm::BrowseClick);
  // OKClick decides whether the dialog closes, because a PDF choice without a file name has to
  // keep it open. The button box's own accepted signal is therefore left unconnected.
  connect(OK, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKClick(); }); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads anew at each opening, so edits cancelled last time are replaced by the printer's present
// state. The return value is QDialog::Accepted or QDialog::Rejected.
int TPrintSetupForm::Open(Printer& printer) {
  Load(printer);
  return exec();
}

void TPrintSetupForm::Load(Printer& printer) {
  printer_ = &printer;
  qprinter_ = QtPrinterOf(printer);
  // Clearing and filling the box would otherwise fire currentIndexChanged and run PrinterChanged
  // while pdfItem_ and shownItem_ still hold old values. The blocker lasts to the end of the
  // function, which is why PrinterChanged is called by hand there.
  const QSignalBlocker quiet(PrinterChoice);
  PrinterChoice->clear();
  const std::vector<std::string> names = printer.PrinterNames();
  for (const std::string& name : names) PrinterChoice->addItem(FromUtf8(name));
  // A PDF file is written by Qt's own printer, with or without a printer installed.
  pdfItem_ = qprinter_ != nullptr ? PrinterChoice->count() : -1;
  // The PDF entry goes after the printers, so an entry's index is also its printer index. With two
  // printers they are 0 and 1 and the PDF file is 2; without a Qt printer pdfItem_ is -1 and no
  // such entry exists.
  if (pdfItem_ >= 0) PrinterChoice->addItem("PDF file");
  NoPrinterLabel->setVisible(names.empty());

  // A PDF file already chosen comes first, then the printer's current index, then the PDF entry
  // when no printer is installed. If that entry is missing too, current stays -1 and nothing is
  // selected.
  int current = -1;
  QString file;
  if (PrintsToChosenPdfFile(printer)) {
    current = pdfItem_;
    file = qprinter_->outputFileName();
  } else if (!names.empty()) {
    current = printer.PrinterIndex();
  } else {
    current = pdfItem_;
  }
  // The field gets a name even when a real printer is selected, so switching to the PDF entry
  // starts from a usable path.
  if (file.isEmpty()) file = QDir(QDir::homePath()).filePath("Rozurazi.pdf");
  PdfFile->setText(QDir::toNativeSeparators(file));
  PrinterChoice->setCurrentIndex(current);
  const bool landscape = printer.Orientation() == PageOrientation::Landscape;
  Portrait->setChecked(!landscape);
  Landscape->setChecked(landscape);
  // -1 means nothing has been shown yet. It makes the call below take the paper from the Qt
  // printer instead of the entry left in the box by an earlier opening.
  shownItem_ = -1;
  PrinterChanged(current);
}

void TPrintSetupForm::PrinterChanged(int item) {
  // The test for item >= 0 matters when no PDF entry exists: an empty selection and pdfItem_ are
  // then both -1 and would otherwise count as a match.
  const bool pdf = item >= 0 && item == pdfItem_;
  PdfFileLabel->setEnabled(pdf);
  PdfFile->setEnabled(pdf);
  PdfBrowse->setEnabled(pdf);
  // The paper as it stands on the printer object, else the one chosen before in the dialog.
  QString paper = PaperSize->currentData().value<QPageSize>().key();
  if (shownItem_ == -1 && qprinter_ != nullptr) paper = qprinter_->pageLayout().pageSize().key();
  shownItem_ = item;
  // The key had to be read before this call, which empties the paper box. Moving from one printer
  // to another thus keeps A4 if the new one offers it.
  FillPapers(paper);
}

// Rebuilds the paper list for the current entry of PrinterChoice and selects the paper whose key
// is given. An installed printer lists its own sizes; the PDF entry, a printer Qt does not know
// and a printer that reports no sizes get the standard papers.
void TPrintSetupForm::FillPapers(const QString& selected) {
  PaperSize->clear();
  QList<QPageSize> sizes;
  const int item = PrinterChoice->currentIndex();
  if (item >= 0 && item != pdfItem_) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterChoice->currentText());
    if (!info.isNull()) sizes = info.supportedPageSizes();
  }
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id : kStandardPapers) sizes.append(QPageSize(id));
  // Both hold list positions, and count() is the position the next addItem will take. In the
  // standard list Letter is 0 and A4 is 2, so the key of A4 selects 2 and an unknown key falls
  // back to 0. A list without Letter falls back to its first entry.
  int at = -1;
  int letter = 0;
  for (const QPageSize& size : sizes) {
    if (size.key() == selected) at = PaperSize->count();
    if (size.id() == QPageSize::Letter) letter = PaperSize->count();
    PaperSize->addItem(size.name(), QVariant::fromValue(size));
  }
  PaperSize->setCurrentIndex(at >= 0 ? at : letter);
  // The paper is set on Qt's printer; another printer object keeps its own.
  PaperSize->setEnabled(qprinter_ != nullptr);
}

// Qt wants the non-native option set before the other properties, so it comes first. AnyFile
// allows a name that does not exist yet, and the default suffix turns "list" into "list.pdf".
void SetUpPdfFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("PDF files (*.pdf)");
  dialog.setDefaultSuffix("pdf");
}

void TPrintSetupForm::BrowseClick() {
  QFileDialog dialog(this, "PDF file of the WIN print modes");
  dialog.setObjectName("SetupPdfFileDialog");
  SetUpPdfFileDialog(dialog);
  // The print itself asks before it replaces a file; here only the place is chosen.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Splits the text shown into folder and name so that the dialog opens on the present choice. A
  // relative path is resolved against the current directory.
  const QFileInfo shown(QDir::fromNativeSeparators(PdfFile->text()));
  dialog.setDirectory(shown.absolutePath());
  dialog.selectFile(shown.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Only the field changes here; the printer learns of the file in OKClick, so Cancel still drops
  // it.
  PdfFile->setText(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

// Checks the input before it changes anything, so a refused PDF name leaves the printer as it was
// and the dialog open.
void TPrintSetupForm::OKClick() {
  if (printer_ == nullptr) return;
  const int item = PrinterChoice->currentIndex();
  const bool pdf = item >= 0 && item == pdfItem_;
  const QString file = QDir::fromNativeSeparators(PdfFile->text().trimmed());
  // A path that ends in a separator, such as "/home/user/", names a folder only: its fileName() is
  // empty and it is refused like an empty field.
  if (pdf && (file.isEmpty() || QFileInfo(file).fileName().isEmpty())) {
    ShowWarningBox("Choose the PDF file first: its folder is where the WIN modes print.");
    return;
  }
  if (pdf) {
    // The format is set explicitly because Qt derives PDF from the file name only when it ends in
    // .pdf, and a name typed by hand may not. The absolute path keeps the target fixed if the
    // current directory changes later.
    qprinter_->setOutputFormat(QPrinter::PdfFormat);
    qprinter_->setOutputFileName(QFileInfo(file).absoluteFilePath());
  } else if (item >= 0) {
    // The entry index can be passed on unchanged, since Load added the printers in the order of
    // PrinterNames.
    printer_->SetPrinterIndex(item);
    // Points Qt's printer at the printer chosen, which brings its own paper, before the
    // paper chosen here replaces it.
    printer_->PageWidth();
  }
  // Skipped without a Qt printer, whose paper box is disabled anyway. The orientation below goes
  // through the Printer object and is set in either case.
  if (qprinter_ != nullptr && PaperSize->currentIndex() >= 0) {
    const QPageSize paper = PaperSize->currentData().value<QPageSize>();
    if (paper.isValid()) qprinter_->setPageSize(paper);
  }
  printer_->SetOrientation(Landscape->isChecked() ? PageOrientation::Landscape : PageOrientation::Portrait);
  accept();
}

// --- PCL Printer Options ----------------------------------------------------------------

TPrinterXForm::TPrinterXForm(const SettingsRecord& settings, QWidget* parent) : QDialog(parent) {
  // Reads only the legal flag from the settings and keeps no reference to them. The printer list
  // stays empty until FormCreate is called.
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
  // The label and the stretch go in first. FormCreate inserts the printer buttons at positions 0,
  // 1, 2 and so on, which pushes these two down and keeps the buttons packed at the top.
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
  // Switching one item on switches the others off. Example: with Light chosen, a click on Dark
  // turns Dark on, and this handler unchecks Light; the signal from Light arrives with on == false
  // and returns at once, so the handler does not go round in circles.
  connect(darknessButtons_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
    if (!on) return;
    for (QAbstractButton* other : darknessButtons_->buttons())
      if (other != button) other->setChecked(false);
  });
}

// Only the first call has an effect. Later calls return at once, even with another printer object,
// so the list shows the printers found the first time.
void TPrinterXForm::FormCreate(Printer& printer) {
  if (printer_ != nullptr) return;
  printer_ = &printer;
  std::vector<std::string> names;
  // The list starts out empty, so if no names arrive the form takes its no-printer state: the
  // label is shown, default_ is -1 and no button is checked.
  RunGuarded([&] { names = printer.PrinterNames(); });
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* item = new QRadioButton(FromUtf8(names[i]), printerItems_->parentWidget());
    item->setToolTip(FromUtf8(names[i]));
    // The button id is the printer index, which lets checkedId() serve directly as the selected
    // index.
    printerButtons_->addButton(item, static_cast<int>(i));
    printerItems_->insertWidget(static_cast<int>(i), item);
  }
  NoPrinterLabel->setVisible(names.empty());
  names_ = names;
  remembered_ = -1;
  // With no printer installed the printer object has no current printer to name.
  if (!names.empty()) RunGuarded([&] { remembered_ = printer.PrinterIndex(); });
  // A printer object that names no current printer prints to its first, as a system without
  // a default does.
  default_ = names.empty() ? -1 : std::max(remembered_, 0);
  // Uses remembered_ and not default_: when the printer object names no current printer, no button
  // is checked, although QueueName still falls back to the first one.
  SelectPrinterIndex(remembered_);
}

// Goes by the choice last confirmed, not by the button checked at the moment. With printers P and
// Q, remembered_ 1 gives Q, remembered_ -1 with default_ 0 gives P, and an empty list gives an
// empty string.
std::string TPrinterXForm::QueueName() const {
  const int index = remembered_ >= 0 ? remembered_ : default_;
  if (index < 0 || index >= static_cast<int>(names_.size())) return {};
  return names_[static_cast<std::size_t>(index)];
}

int TPrinterXForm::SelectedPrinterIndex() const { return printerButtons_->checkedId(); }

// An index without a button, such as -1, clears the selection. This goes through ClearGroup
// because the group is exclusive and would refuse to uncheck its last button.
void TPrinterXForm::SelectPrinterIndex(int index) {
  if (QAbstractButton* b = printerButtons_->button(index)) {
    b->setChecked(true);
  } else {
    ClearGroup(printerButtons_);
  }
}

// Reads the buttons as they stand, with no remembered copy. An empty result means no item is
// chosen, which is different from Light, the first entry.
std::optional<PrintDarkness> TPrinterXForm::DarknessChoice() const {
  for (std::size_t i = 0; i < kDarknessItems.size(); ++i) {
    if (darknessButtons_->button(static_cast<int>(i))->isChecked()) return kDarknessItems[i].darkness;
  }
  return std::nullopt;
}

void TPrinterXForm::SelectOKClick() {
  // -1 (nothing selected) sends the PCL jobs to the system's default printer. The printer
  // object's own choice, the WIN modes' printer or PDF file, stays as it is.
  remembered_ = SelectedPrinterIndex();
  // remembered_ must be set before this call: accept() runs done(), and FormClose then selects
  // remembered_ again, which would otherwise bring back the earlier printer.
  accept();
}

// OK, Escape and the window's close button all end in done(), so this one override covers each way
// of closing. FormClose restores the printer selection only; the duplex, legal and darkness
// controls stay as they are.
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
  // Both up-downs share one range and step, so either count can reach the same values. The
  // positions set here last only until ShowWorking below replaces them with those of working_.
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

  // Runs before the signals are connected, so this first display does not call the click handlers.
  ShowWorking();
  connect(OptimumLines, &UpDown::clicked, this, &TDezoOpts::OptimumLinesClick);
  connect(MaximumLines, &UpDown::clicked, this, &TDezoOpts::MaximumLinesClick);
  // toggled, not clicked: the box set by the program counts too.
  connect(x2, &QCheckBox::toggled, this, &TDezoOpts::x2Click);
  connect(OK, &QPushButton::clicked, this, &TDezoOpts::OKClick);
}

// Copies the three values into working_ and keeps the address of the record for OKClick. Edits
// touch only the copy, so closing without OK leaves the record unchanged.
void TDezoOpts::Load(SettingsRecord& settings) {
  settings_ = &settings;
  working_.optimum = settings.ScheduleOptimumLines;
  working_.maximum = settings.ScheduleMaximumLines;
  working_.twoUp = settings.ScheduleTwoUp;
  // If this changes the box, toggled runs x2Click, which stores the same value again. If the box
  // already matches, no signal comes, so twoUp has to be set directly as above.
  x2->setChecked(settings.ScheduleTwoUp);
  ShowWorking();
}

int TDezoOpts::Open(SettingsRecord& settings) {
  Load(settings);
  return exec();
}

// Shows both counts from working_, whichever arrow was clicked. If SetOptimum or SetMaximum
// settles on another value than the arrow's position, the arrow and its panel are brought back in
// line.
void TDezoOpts::ShowWorking() {
  OptimumLines->setPosition(working_.optimum);
  MaximumLines->setPosition(working_.maximum);
  OptimumPanel->setText(QString::number(working_.optimum));
  MaximumPanel->setText(QString::number(working_.maximum));
}

// The up-down has already moved when this runs, so its position is offered to working_ and the
// result is shown again.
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
  if (settings_ != nullptr) {
    // The record stores the counts in 16 bits, hence the casts. This is the only place in the
    // dialog that writes to the record; before Load there is no record, and OK just closes.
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

// A key that yields text, such as a letter, gives KEYDOWN and then KEYPRESS; an arrow key or Shift
// gives KEYDOWN alone. The focus is tested once, before the first message can move it. The base
// class still gets the event, which keeps Enter and Escape working.
void TDezoOpts::keyPressEvent(QKeyEvent* event) {
  if (FormHasFocus()) {
    FormKeyDown();
    if (!event->text().isEmpty()) FormKeyPress();
  }
  QDialog::keyPressEvent(event);
}

// A held key can send repeated releases. Those are skipped, so KEYUP appears once, when the key is
// really let go, while repeated presses each report KEYDOWN.
void TDezoOpts::keyReleaseEvent(QKeyEvent* event) {
  if (FormHasFocus() && !event->isAutoRepeat()) FormKeyUp();
  QDialog::keyReleaseEvent(event);
}

void TDezoOpts::FormKeyDown() { ShowKeyMessage("KEYDOWN"); }
void TDezoOpts::FormKeyPress() { ShowKeyMessage("KEYPRESS"); }
void TDezoOpts::FormKeyUp() { ShowKeyMessage("KEYUP"); }

}  // namespace rozurazi
