/*
 * Searches the viewer's text as report bytes and keeps the hits with the index of the current one,
 * and lists hits gathered across reports in a separate dialog. A change of needle or case runs
 * Search, which rebuilds the hit list and hands one index to MoveTo; MoveTo selects that hit in
 * the viewer, has Mark repaint the highlights and writes the status. Hits are stored as line,
 * column and length, so they hold just for the text they were found in: after the viewer gets
 * other text, Refresh or ShowHit must run before a stored hit is used. The results dialog does no
 * searching: it shows what Fill receives and reports a choice by signal.
 */
#include "viewer/find_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/controls.h"
#include "viewer/cp437_text.h"
#include "viewer/options_form.h"

namespace rozurazi {

namespace {

constexpr int kBarHeight = 30;
constexpr int kMarkedHitsMax = 5000;  // marks beyond these cost more than they show
const QColor kHitColour(255, 236, 139);
const QColor kCurrentHitColour(255, 150, 50);
const QColor kNotFoundColour(255, 200, 200);

// Line is the zero-based number of a text block, and Column and Length count characters, which
// match the searched bytes because the code page has one byte per character. The anchor is set
// first and the end second with KeepAnchor, so the range becomes a selection: column 4 with length
// 3 selects from block position + 4 up to + 7.
QTextCursor HitCursor(QPlainTextEdit* viewer, const TextHit& hit) {
  const QTextBlock block = viewer->document()->findBlockByNumber(static_cast<int>(hit.Line));
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + static_cast<int>(hit.Column));
  cursor.setPosition(block.position() + static_cast<int>(hit.Column + hit.Length), QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace

FindBar::FindBar(QPlainTextEdit* viewer, QWidget* parent) : QWidget(parent), viewer_(viewer) {
  setObjectName("FindBar");
  setAutoFillBackground(true);
  // The application's own colours, not the grey captions of the window round it.
  const QPalette standard = QApplication::palette();
  QPalette p = palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base,
                                   QPalette::Button, QPalette::PlaceholderText}) {
    // A child widget inherits its parent's palette, so these roles are taken back from the
    // application one by one. WindowText is then replaced by black below, because the bar's light
    // background is fixed whatever the desktop's palette is.
    p.setColor(role, standard.color(role));
  }
  p.setColor(QPalette::Window, QColor(225, 228, 235));
  p.setColor(QPalette::WindowText, Qt::black);  // the captions on that background
  setPalette(p);
  KeepSelectionVisible(this);
  QFont face = font();
  face.setPixelSize(13);
  setFont(face);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 3, 4, 3);
  row->setSpacing(4);
  auto* label = new QLabel("&Find:", this);
  FindText = new QLineEdit(this);
  FindText->setObjectName("FindText");
  label->setBuddy(FindText);
  FindPrevious = new QToolButton(this);
  FindPrevious->setObjectName("FindPrevious");
  FindPrevious->setArrowType(Qt::UpArrow);
  FindPrevious->setToolTip("Previous (Shift+F3)");
  FindNext = new QToolButton(this);
  FindNext->setObjectName("FindNext");
  FindNext->setArrowType(Qt::DownArrow);
  FindNext->setToolTip("Next (F3, Enter)");
  MatchCaseBox = new QCheckBox("Match &case", this);
  MatchCaseBox->setObjectName("MatchCaseBox");
  FindAll = new QPushButton("Find in a&ll reports", this);
  FindAll->setObjectName("FindAll");
  FindStatus = new QLabel(this);
  FindStatus->setObjectName("FindStatus");
  FindStatus->setMinimumWidth(70);
  CloseFind = new QToolButton(this);
  CloseFind->setObjectName("CloseFind");
  CloseFind->setText(QString(QChar(0x00D7)));
  CloseFind->setToolTip("Close (Escape)");
  CloseFind->setAutoRaise(true);
  row->addWidget(label);
  row->addWidget(FindText, 1);
  row->addWidget(FindPrevious);
  row->addWidget(FindNext);
  row->addWidget(MatchCaseBox);
  row->addWidget(FindAll);
  row->addWidget(FindStatus);
  row->addWidget(CloseFind);

  // Each edit searches again from the same anchor line, not from the current hit, so the view does
  // not creep down the report while a longer needle is typed.
  connect(FindText, &QLineEdit::textChanged, this, [this] { Search(true); });
  connect(MatchCaseBox, &QCheckBox::toggled, this, [this] { Search(true); });
  connect(FindNext, &QToolButton::clicked, this, [this] { Next(true); });
  connect(FindPrevious, &QToolButton::clicked, this, [this] { Next(false); });
  connect(FindAll, &QPushButton::clicked, this, &FindBar::findAllRequested);
  connect(CloseFind, &QToolButton::clicked, this, &FindBar::Close);
  // One filter serves three objects: the text field for Enter and Escape, the bar for keys its
  // other controls leave unhandled, and the viewer for its resizing and for Escape.
  FindText->installEventFilter(this);
  installEventFilter(this);
  viewer_->installEventFilter(this);
  // Hidden explicitly, since a child widget otherwise appears together with its parent, and this
  // one has no geometry until Place runs.
  hide();
}

// Uses the viewer's geometry as it stands, which is in the coordinates of the viewer's parent, so
// the bar must be a child of that same parent.
void FindBar::Place() {
  // The clear button's icon is looked up in the icon themes, which costs the window's start
  // ten milliseconds: it comes with the bar's first showing.
  FindText->setClearButtonEnabled(true);
  // Across the top of the viewer, clear of its scroll bar.
  const QRect area = viewer_->geometry();
  const int bar = viewer_->verticalScrollBar()->isVisible() ? viewer_->verticalScrollBar()->width() : 0;
  // One pixel is left free on each side for the viewer's frame: a viewer 666 wide with a 16-pixel
  // scroll bar gives a bar of 666 - 2 - 16 = 648.
  setGeometry(area.x() + 1, area.y() + 1, area.width() - 2 - bar, kBarHeight);
  // The bar and the viewer are siblings, so the bar has to be on top of the stacking order to be
  // seen.
  raise();
}

// On a bar already open this just moves the focus and selects the text; anchor, hits and current
// hit stay as they are.
void FindBar::Open() {
  if (!isVisible()) {
    // Read before Search runs, because moving to a hit scrolls the viewer and the top line would
    // then be another one.
    anchorLine_ = static_cast<std::size_t>(std::max(0, viewer_->cursorForPosition(QPoint(0, 0)).blockNumber()));
    Place();
    show();
    Search(true);
  }
  FindText->setFocus(Qt::ShortcutFocusReason);
  FindText->selectAll();
}

void FindBar::Close() {
  if (!isVisible()) return;
  // Asked before hide, which takes the focus away from a hidden child. When the focus was
  // elsewhere, in the report list for instance, it stays there.
  const bool hadFocus = isAncestorOf(QApplication::focusWidget());
  hide();
  // Removes the highlights; the viewer's own selection of the last current hit remains.
  viewer_->setExtraSelections({});
  if (hadFocus) viewer_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::Needle(std::string& bytes) const { return TextToCp437Exactly(FindText->text(), bytes); }

MatchCase FindBar::Case() const { return MatchCaseBox->isChecked() ? MatchCase::Respect : MatchCase::Ignore; }

void FindBar::Refresh() {
  if (!isVisible()) return;
  // The old top line means nothing in a new report, so the search starts at its first line. A
  // closed bar needs no refresh, as Open searches anew.
  anchorLine_ = 0;
  Search(true);
}

void FindBar::Search(bool fromAnchor) {
  std::string needle;
  hits_.clear();
  current_ = -1;
  // A needle with a character outside the code page cannot occur in a report, so it ends as "Not
  // found" like any other miss. An empty needle gives no hits either, but leaves the status blank.
  if (Needle(needle) && !needle.empty()) hits_ = FindInText(EditorBytes(*viewer_), needle, Case());
  if (hits_.empty()) {
    // With no hits this sets an empty list, which clears the marks of the previous search.
    Mark();
    FindStatus->setText(FindText->text().isEmpty() ? QString() : QStringLiteral("Not found"));
    QPalette p = FindText->palette();
    if (FindText->text().isEmpty()) {
      p = palette();
    } else {
      p.setColor(QPalette::Base, kNotFoundColour);
      p.setColor(QPalette::Text, Qt::black);
    }
    FindText->setPalette(p);
    return;
  }
  FindText->setPalette(palette());
  if (!fromAnchor) {
    MoveTo(0, false);
    return;
  }
  // As one types, the first hit from the anchor's line on; past the end, the first one.
  for (int i = 0; i < static_cast<int>(hits_.size()); ++i) {
    if (hits_[static_cast<std::size_t>(i)].Line >= anchorLine_) {
      MoveTo(i, false);
      return;
    }
  }
  MoveTo(0, true);
}

void FindBar::Next(bool forward) {
  if (!isVisible()) {
    Open();
    if (hits_.empty()) return;
  }
  if (hits_.empty()) return;
  bool wrapped = false;
  int hit = 0;
  if (current_ >= 0) {
    const TextHit& at = hits_[static_cast<std::size_t>(current_)];
    // NextHit looks from the current hit's position in the given direction and sets `wrapped` when
    // it passes an end, which MoveTo adds to the status.
    hit = NextHit(hits_, at.Line, at.Column, forward, &wrapped);
  } else {
    const QTextCursor cursor = viewer_->textCursor();
    hit = NextHit(hits_, static_cast<std::size_t>(cursor.blockNumber()),
                  static_cast<std::size_t>(cursor.positionInBlock()), forward, &wrapped);
  }
  MoveTo(hit, wrapped);
}

// The viewer must already show the report the hit belongs to, since the search reads the viewer's
// text. The bar is shown without calling Open, so the keyboard focus stays where it is.
void FindBar::ShowHit(const QString& text, std::size_t line, std::size_t column) {
  {
    // Without the blocker, setText would start a search from the old anchor and move the viewer
    // before the wanted line is set.
    const QSignalBlocker quiet(FindText);
    FindText->setText(text);
  }
  if (!isVisible()) {
    Place();
    show();
  }
  anchorLine_ = line;
  Search(true);
  for (int i = 0; i < static_cast<int>(hits_.size()); ++i) {
    const TextHit& hit = hits_[static_cast<std::size_t>(i)];
    // Search stops at the first hit on the line; this goes on to the exact one. With hits at
    // columns 3 and 40 and 40 asked for, the current hit moves from the first to the second. If
    // nothing matches, Search's choice stands.
    if (hit.Line == line && hit.Column == column) MoveTo(i, false);
  }
}

// `hit` must be a valid index into hits_; it is not checked here. current_ is set before Mark,
// which colours the current hit differently.
void FindBar::MoveTo(int hit, bool wrapped) {
  current_ = hit;
  const QTextCursor cursor = HitCursor(viewer_, hits_[static_cast<std::size_t>(hit)]);
  viewer_->setTextCursor(cursor);
  viewer_->centerCursor();
  Mark();
  QString status = QStringLiteral("%1 of %2").arg(hit + 1).arg(hits_.size());
  if (wrapped) status += QStringLiteral(", wrapped");
  FindStatus->setText(status);
}

void FindBar::Mark() {
  QList<QTextEdit::ExtraSelection> marks;
  const int count = std::min(static_cast<int>(hits_.size()), kMarkedHitsMax);
  for (int i = 0; i < count; ++i) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = HitCursor(viewer_, hits_[static_cast<std::size_t>(i)]);
    mark.format.setBackground(i == current_ ? kCurrentHitColour : kHitColour);
    mark.format.setForeground(Qt::black);
    marks << mark;
  }
  // A current hit beyond the limit still gets its mark: at index 5200, the first 5000 hits are
  // marked and this one is added.
  if (current_ >= kMarkedHitsMax) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = HitCursor(viewer_, hits_[static_cast<std::size_t>(current_)]);
    mark.format.setBackground(kCurrentHitColour);
    mark.format.setForeground(Qt::black);
    marks << mark;
  }
  viewer_->setExtraSelections(marks);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewer_) {
    if (event->type() == QEvent::Resize && isVisible()) Place();
    // Escape in the viewer closes the bar as well, when the user has clicked into the text.
    if (event->type() == QEvent::KeyPress && isVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      Close();
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      Close();
      // Returning true consumes the key, so Escape does not travel on to the window.
      return true;
    }
    if (watched == FindText && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      Next(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- Find in all reports ---------------------------------------------------------------

FindResults::FindResults(QWidget* parent) : QDialog(parent) {
  setObjectName("FindResults");
  setWindowTitle("Find in all reports");
  resize(840, 420);  // the 80 columns of a line beside its report and number
  auto* layout = new QVBoxLayout(this);
  Summary = new QLabel(this);
  Summary->setObjectName("Summary");
  ResultList = new QTreeWidget(this);
  ResultList->setObjectName("ResultList");
  ResultList->setColumnCount(3);
  ResultList->setHeaderLabels({"Report", "Line", "Text"});
  ResultList->setRootIsDecorated(false);
  // Lets the view take one row's height for the whole list instead of measuring each row, which
  // counts in a long list.
  ResultList->setUniformRowHeights(true);
  ResultList->setAllColumnsShowFocus(true);
  QFont mono = ResultList->font();
  mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPixelSize(13);
  ResultList->setFont(mono);
  OpenButton = new QPushButton("&Open", this);
  OpenButton->setObjectName("OpenButton");
  OpenButton->setDefault(true);
  auto* close = new QPushButton("Close", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OpenButton);
  buttons->addWidget(close);
  layout->addWidget(Summary);
  layout->addWidget(ResultList, 1);
  layout->addLayout(buttons);
  // The item's position in the list serves as the index into hits_, so the list must keep the
  // order Fill gave it and must not be sorted.
  connect(ResultList, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Choose(ResultList->indexOfTopLevelItem(item)); });
  // With no current item the index is -1, which Choose ignores.
  connect(OpenButton, &QPushButton::clicked, this,
          [this] { Choose(ResultList->indexOfTopLevelItem(ResultList->currentItem())); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FindResults::showEvent(QShowEvent* event) {
  // A spontaneous show event comes from the window system, as on restoring a minimized window;
  // centring then would undo a move by the user.
  if (!event->spontaneous()) CentreOnParent(this);
  QDialog::showEvent(event);
}

void FindResults::Fill(const QString& needle, const ReportSearch& found, const std::vector<std::string>& rowTexts) {
  hits_ = found.Hits;
  ResultList->clear();
  QList<QTreeWidgetItem*> items;
  for (const ReportHit& hit : hits_) {
    auto* item = new QTreeWidgetItem;
    // `rowTexts` must be the row list the search ran over, as Row indexes it; at() throws when the
    // index lies outside.
    item->setText(0, Cp437ToText(rowTexts.at(hit.Row)));
    item->setText(1, QString::number(hit.Line + 1));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(2, Cp437ToText(hit.Text));
    items << item;
  }
  ResultList->addTopLevelItems(items);
  ResultList->resizeColumnToContents(0);
  ResultList->resizeColumnToContents(1);
  QString summary;
  if (found.Reports == 0) {
    summary = QStringLiteral("No listed report holds \"%1\".").arg(needle);
  } else {
    // One hit in one report reads "is in 1 report, on 1 line."; a cut search with 500 hits in 3
    // reports reads "is in 3 reports, on more than 500 lines; the first of them are listed."
    summary = QStringLiteral("\"%1\" is in %2 report%3, on %4%5 line%6%7")
                  .arg(needle)
                  .arg(found.Reports)
                  .arg(found.Reports == 1 ? "" : "s")
                  .arg(found.Cut ? "more than " : "")
                  .arg(hits_.size())
                  .arg(hits_.size() == 1 ? "" : "s")
                  .arg(found.Cut ? "; the first of them are listed." : ".");
  }
  Summary->setText(summary);
  OpenButton->setEnabled(!hits_.empty());
  // The first line is made current so that Open has a target at once.
  if (!items.isEmpty()) ResultList->setCurrentItem(items.front());
}

// An index outside the list is ignored without a signal. The dialog is not closed here, so further
// lines can be chosen.
void FindResults::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(hits_.size())) return;
  emit chosen(hits_[static_cast<std::size_t>(index)]);
}

}  // namespace rozurazi
