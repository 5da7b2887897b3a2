/*
 * Builds the options dialog from two checkable lists, a number panel with its up-down, and
 * buttons. The widgets themselves hold the choice: Fill writes an OptionsChoice into them, clicks
 * change only them, and Choice reads them back into a new OptionsChoice. OK merely closes the
 * dialog as accepted, so whoever opened it has to call Choice afterwards to get the result.
 * Cancelling leaves the edited rows in place, so Fill belongs before each opening. CentreOnParent
 * stands apart from the form and also serves the schedule options dialog.
 */
#include "viewer/options_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "data/settings.h"
#include "viewer/controls.h"

namespace rozurazi {

namespace {

constexpr int kMargin = 8;  // the dialog is sized to its controls with this margin
// Row heights in pixels, given to the rows as size hints. Four type rows of 23 take 92 pixels,
// which fits the 100 pixel height of ReportOptions; that list has its vertical scroll bar switched
// off, so a fifth row would need a taller list.
constexpr int kTrackRowHeight = 15;
constexpr int kTypeRowHeight = 23;

// The four report type rows, in the order of kReportTypeRows.
const char* const kTypeRowTexts[] = {"(A)  Rozurazi-A", "(X)  Main Track", "(E)  Performances", "(B)  Rozurazi-B"};

// Uniform item sizes let Qt measure one row and use that size for the whole list, so the rows of
// one list must share one height. The parent widget owns the list and deletes it.
QListWidget* CheckList(QWidget* parent, const char* name, QRect geometry, const QFont& font) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setFont(font);
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return list;
}

// Constructing the item with the list appends it and hands it to the list to delete. The flags
// replace Qt's defaults and leave out editing, so a row's text stays as it was given; Choice
// depends on that when it returns the text of a track row.
QListWidgetItem* CheckRow(QListWidget* list, const QString& text, int height, bool checked) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setSizeHint(QSize(list->viewport()->width(), height));
  return item;
}

// An ampersand in the caption marks the shortcut letter: "Chec&k All" answers to Alt+K and "Clea&r
// All" to Alt+R.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect geometry, const QFont& font) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setGeometry(geometry);
  b->setFont(font);
  FitCaption(b);
  return b;
}

}  // namespace

// The dialog must have its final size before this runs, because half of that size is taken from
// the centre of the area. Example: a parent frame of 1000 x 800 at 0,0 has its centre at 499,399,
// so the 566 x 432 options dialog is placed at 216,183.
void CentreOnParent(QWidget* dialog) {
  QRect area;
  if (QWidget* parent = dialog->parentWidget()) {
    area = parent->window()->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // With neither a parent nor a screen the rectangle is still empty, and the dialog stays where it
  // is.
  if (!area.isValid()) return;
  // The dialog's own area is placed, not its frame: the frame is known only once the
  // dialog has been shown, so placing the frame put the second opening a title bar lower
  // than the first under a window manager.
  QRect place(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2), dialog->size());
  if (QScreen* screen = dialog->screen()) {
    // On the screen, title bar included (room for a frame of about 30 pixels above).
    const QRect room = screen->availableGeometry().adjusted(4, 30, -4, -4);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Example: with room from 4 to 1915, a dialog 566 wide gets a left edge between 4
    // and 1349; one wider than the room starts at 4 and runs over on the right, so its left edge
    // stays in view.
    place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
    place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
  }
  dialog->setGeometry(place);
}

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OptionsForm");
  setWindowTitle("Options");
  setFont(NamedFont("MS Sans Serif", 11, false, QFont::SansSerif));
  SetColourPair(this, Qt::black, QColor(240, 240, 240));  // the button face
  KeepSelectionVisible(this);

  TrackOptions =
      CheckList(this, "TrackOptions", {0, 0, 240, 394}, NamedFont("Courier New", 12, false, QFont::TypeWriter));
  SetColourPair(TrackOptions, Qt::black, Qt::white);
  KeepSelectionVisible(TrackOptions);
  ReportOptions =
      CheckList(this, "ReportOptions", {255, 15, 300, 100}, NamedFont("Courier New", 21, false, QFont::TypeWriter));
  ReportOptions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The type rows are made once and kept; Fill only changes their ticks. A row's index is its
  // index in OptionsChoice::Types, so these texts and that array must keep the same order.
  for (const char* text : kTypeRowTexts) CheckRow(ReportOptions, QString::fromLatin1(text), kTypeRowHeight, false);

  CheckAllTracks = Button(this, "CheckAllTracks", "Chec&k All", {8, 400, 105, 24},
                          NamedFont("Lucida Sans", 16, false, QFont::SansSerif));
  ClearAllTracks = Button(this, "ClearAllTracks", "Clea&r All", {122, 400, 105, 24},
                          NamedFont("MS Sans Serif", 16, false, QFont::SansSerif));
  connect(CheckAllTracks, &QPushButton::clicked, this, &TOptionsForm::CheckAllTracksClick);
  connect(ClearAllTracks, &QPushButton::clicked, this, &TOptionsForm::ClearAllTracksClick);

  emaxlabel = new QLabel("Maximum performance lines =  ", this);
  emaxlabel->setObjectName("emaxlabel");
  emaxlabel->setFont(NamedFont("Lucida Sans", 16, false, QFont::SansSerif));
  emaxlabel->move(255, 189);
  emaxlabel->adjustSize();  // sized to its caption

  emaxpanel = new QLabel(this);
  emaxpanel->setObjectName("emaxpanel");
  emaxpanel->setGeometry(489, 180, 30, 40);
  emaxpanel->setFont(NamedFont("Courier New", 19, false, QFont::TypeWriter));
  emaxpanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  emaxpanel->setLineWidth(1);
  emaxpanel->setAlignment(Qt::AlignCenter);
  SetColourPair(emaxpanel, Qt::black, Qt::white);

  emaxupdown = new UpDown(kPerformanceLimitMin, kPerformanceLimitMax, false, this);
  emaxupdown->setObjectName("emaxupdown");
  emaxupdown->setGeometry(522, 181, 30, 40);
  connect(emaxupdown, &UpDown::clicked, this, &TOptionsForm::emaxupdownClick);

  OptionsOk =
      Button(this, "OptionsOk", "OK", {450, 360, 108, 54}, NamedFont("Lucida Sans", 24, false, QFont::SansSerif));
  // Makes Enter press OK while no other button has the focus.
  OptionsOk->setDefault(true);
  connect(OptionsOk, &QPushButton::clicked, this, &TOptionsForm::OptionsOkClick);

  // Sized to fit the controls: the OK button and the "All" buttons are the farthest out.
  setFixedSize(450 + 108 + kMargin, 400 + 24 + kMargin);
}

// Centres at each showing, so a dialog the user moved comes back to the middle the next time it
// opens.
void TOptionsForm::showEvent(QShowEvent* event) {
  CentreOnParent(this);
  QDialog::showEvent(event);
}

// Type rows are matched by index, so Types needs an entry for each row. The number of track groups
// can differ from call to call, so those rows are thrown away and added again in the order of
// choice.Groups, which is also the order Choice returns them in.
void TOptionsForm::Fill(const OptionsChoice& choice) {
  for (int i = 0; i < ReportOptions->count(); ++i) {
    ReportOptions->item(i)->setCheckState(choice.Types[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  }
  TrackOptions->clear();
  for (const TrackGroupChoice& group : choice.Groups) {
    // The text is taken by pointer and length, so it needs no terminating zero. Each byte becomes
    // one Latin-1 character, and toLatin1 in Choice turns it back into the same byte.
    CheckRow(TrackOptions, QString::fromLatin1(group.Text.data(), static_cast<qsizetype>(group.Text.size())),
             kTrackRowHeight, group.Checked);
  }
  // The panel shows the position read back from the up-down, not choice.Emax, so the number on
  // view is the one Choice will return.
  emaxupdown->setPosition(choice.Emax);
  emaxpanel->setText(QString::number(emaxupdown->position()));
}

OptionsChoice TOptionsForm::Choice() const {
  OptionsChoice choice;
  for (int i = 0; i < ReportOptions->count(); ++i) {
    choice.Types[static_cast<std::size_t>(i)] = ReportOptions->item(i)->checkState() == Qt::Checked;
  }
  for (int i = 0; i < TrackOptions->count(); ++i) {
    QListWidgetItem* item = TrackOptions->item(i);
    choice.Groups.push_back({item->text().toLatin1().toStdString(), item->checkState() == Qt::Checked});
  }
  choice.Emax = emaxupdown->position();
  return choice;
}

void TOptionsForm::emaxupdownClick() { emaxpanel->setText(QString::number(emaxupdown->position())); }

// Ticks the track rows only; the report type rows keep their state. With no track rows the loop
// does nothing.
void TOptionsForm::CheckAllTracksClick() {
  for (int i = 0; i < TrackOptions->count(); ++i) TrackOptions->item(i)->setCheckState(Qt::Checked);
}

void TOptionsForm::ClearAllTracksClick() {
  for (int i = 0; i < TrackOptions->count(); ++i) TrackOptions->item(i)->setCheckState(Qt::Unchecked);
}

// Accepting hides the dialog but keeps its widgets, so Choice still gives the accepted state
// afterwards.
void TOptionsForm::OptionsOkClick() { accept(); }

}  // namespace rozurazi
