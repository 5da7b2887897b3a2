// The main window's keys, the viewer's find and zoom, the report list's tool tips, the
// About box and the fitting of the window to its screen.
#include <QAction>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "data/error.h"
#include "data/report_search.h"
#include "data/settings.h"
#include "data/viewer_zoom.h"
#include "platform/error_report.h"
#include "viewer/cp437_text.h"
#include "viewer/find_bar.h"
#include "viewer/licence_text.h"
#include "viewer/main_form.h"
#include "viewer/user_guide.h"
#include "viewer/zoom.h"

#ifndef ROZURAZI_VERSION
#define ROZURAZI_VERSION "1.0"
#endif

namespace rozurazi {

namespace {

QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The licence file's paragraphs (split at its blank lines), as rich text.
QString LicenceParagraphs() {
  QString html;
  for (const QString& paragraph : QString::fromUtf8(LicenceText()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
    html += QStringLiteral("<p>") + paragraph.simplified().toHtmlEscaped() + QStringLiteral("</p>");
  }
  return html;
}

// A frame's size before the window manager has put one round the window: a title bar
// and thin borders, enough that a window sized with it stays on the screen.
constexpr int kGuessedFrameWidth = 10;
constexpr int kGuessedFrameHeight = 40;

QAction* Key(QWidget* window, const char* name, const QList<QKeySequence>& keys) {
  auto* action = new QAction(window);
  action->setObjectName(name);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  return action;
}

}  // namespace

void TMainForm::BuildKeys() {
  FindAction = Key(this, "FindAction", {QKeySequence::Find});
  FindNextAction = Key(this, "FindNextAction", {QKeySequence(Qt::Key_F3)});
  FindPreviousAction = Key(this, "FindPreviousAction", {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
  ZoomInAction =
      Key(this, "ZoomInAction", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  ZoomOutAction = Key(this, "ZoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  ZoomResetAction = Key(this, "ZoomResetAction", {QKeySequence(Qt::CTRL | Qt::Key_0)});
  HelpAction = Key(this, "HelpAction", {QKeySequence(Qt::Key_F1)});
  QuitAction = Key(this, "QuitAction", {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  PrintAction = Key(this, "PrintAction", {QKeySequence(Qt::CTRL | Qt::Key_P)});
  connect(FindAction, &QAction::triggered, MainFind, &FindBar::Open);
  connect(FindNextAction, &QAction::triggered, MainFind, [this] { MainFind->Next(true); });
  connect(FindPreviousAction, &QAction::triggered, MainFind, [this] { MainFind->Next(false); });
  connect(ZoomInAction, &QAction::triggered, Zoom, &ViewerZoomer::ZoomIn);
  connect(ZoomOutAction, &QAction::triggered, Zoom, &ViewerZoomer::ZoomOut);
  connect(ZoomResetAction, &QAction::triggered, Zoom, &ViewerZoomer::Reset);
  connect(HelpAction, &QAction::triggered, this, Guarded(this, &TMainForm::HelpForShownReport));
  // Ctrl+Q closes as the close box does: the same close event, merge-back and all.
  connect(QuitAction, &QAction::triggered, this, &QWidget::close);
  // Ctrl+P is the PRINT button: nothing while a print runs and the button is disabled.
  connect(PrintAction, &QAction::triggered, PrintButton, &QPushButton::click);
  connect(Zoom, &ViewerZoomer::changed, this, [this](int step) {
    if (settings_.WorkFolder.empty()) return;
    // The zoom is a preference: a work folder that cannot keep it costs the next start
    // its zoom, not this session an error box.
    try {
      WriteViewerZoom(settings_.WorkFolder, step);
    } catch (const Error&) {
    }
  });
}

void TMainForm::ApplyKeptZoom() {
  if (settings_.WorkFolder.empty()) return;
  int step = 0;
  try {
    step = ReadViewerZoom(settings_.WorkFolder);
  } catch (const Error&) {
  }
  const QSignalBlocker quiet(Zoom);
  Zoom->SetStep(step);
}

bool TMainForm::ShowRowToolTip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = ReportListBox->indexAt(help->pos());
  QListWidgetItem* item = index.isValid() ? ReportListBox->item(index.row()) : nullptr;
  const std::string key = item != nullptr ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
  if (key.empty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  std::string title;
  try {
    // Read when asked: a list of a thousand reports costs nothing until one is pointed at.
    const QVariant report = item->data(Qt::UserRole + 1);
    const CatalogueRow row{key, false, report.isValid() ? static_cast<std::size_t>(report.toULongLong()) : kNoReport};
    title = ReportTitleLine(RowReportPath(state_.Keys, row));
  } catch (const Error&) {
    // An unreadable report shows its key alone; opening it says why.
  }
  QString tip = Cp437ToText(key);
  if (!title.empty()) tip += QLatin1Char('\n') + Cp437ToText(title);
  QToolTip::showText(help->globalPos(), tip, ReportListBox->viewport(), ReportListBox->visualRect(index));
  return true;
}

void TMainForm::HelpForShownReport() {
  std::string key = shownKey_;
  if (key.empty() && ReportListBox->currentItem() != nullptr) {
    key = ReportListBox->currentItem()->data(Qt::UserRole).toByteArray().toStdString();
  }
  // No report shown nor chosen (an empty list on the first day, say): the guide.
  if (key.empty()) {
    UserGuideClick();
    return;
  }
  ShowReportFile(std::string(HelpTextOf(key)));
}

TUserGuide& TMainForm::UserGuide() {
  if (userGuide_ == nullptr) userGuide_ = new TUserGuide(this);
  return *userGuide_;
}

void TMainForm::UserGuideClick() { UserGuide().Open(); }

void TMainForm::AboutClick() {
  const QString text =
      QStringLiteral(
          "<p><b>Rozurazi</b> %1</p>"
          "<p>Build %2</p>"
          "<p>The reader and printer of the day's handicapping reports for subscribers of the Brindlefield "
          "service.</p>"
          "%3<p>Qt version %4</p>")
          .arg(QStringLiteral(ROZURAZI_VERSION), Text(buildText_).toHtmlEscaped(), LicenceParagraphs(),
               QString::fromLatin1(qVersion()));
  QMessageBox box(QMessageBox::Information, QStringLiteral("About Rozurazi"), text, QMessageBox::Ok, this);
  box.setObjectName("AboutBox");
  box.setTextFormat(Qt::RichText);
  box.exec();
}

FindResults& TMainForm::FindResultsList() {
  if (findResults_ == nullptr) {
    findResults_ = new FindResults(this);
    connect(findResults_, &FindResults::chosen, this,
            [this](const ReportHit& hit) { RunGuarded([&] { OpenHit(hit); }); });
  }
  return *findResults_;
}

void TMainForm::FindInAllReports() {
  std::string needle;
  if (!MainFind->Needle(needle) || needle.empty()) return;
  const std::vector<CatalogueRow> rows = Rows();
  const ReportSearch found = SearchReports(state_.Keys, rows, needle, MainFind->Case());
  foundRowTexts_.clear();
  foundRowTexts_.reserve(rows.size());
  for (const CatalogueRow& row : rows) foundRowTexts_.push_back(row.Text);
  FindResults& list = FindResultsList();
  list.Fill(MainFind->FindText->text(), found, foundRowTexts_);
  list.show();
  list.raise();
  list.activateWindow();
}

void TMainForm::OpenHit(const ReportHit& hit) {
  // The list may have been rebuilt since the search: the report is looked up by its key.
  if (hit.Row >= foundRowTexts_.size()) return;
  const std::string& key = foundRowTexts_[hit.Row];
  int row = static_cast<int>(hit.Row);
  QListWidgetItem* item = ReportListBox->item(row);
  if (item == nullptr || item->data(Qt::UserRole).toByteArray().toStdString() != key) {
    row = -1;
    for (int i = 0; i < ReportListBox->count() && row < 0; ++i) {
      if (ReportListBox->item(i)->data(Qt::UserRole).toByteArray().toStdString() == key) row = i;
    }
    if (row < 0) return;  // no longer listed
  }
  SelectRowQuietly(row);
  ShowRow(row);
  MainFind->ShowHit(MainFind->FindText->text(), hit.Line, hit.Column);
}

// --- fitting the screen ----------------------------------------------------------------

void TMainForm::FitToScreen() {
  QScreen* screen = windowHandle() != nullptr ? windowHandle()->screen() : QGuiApplication::primaryScreen();
  const QSize client(kMainClientWidth, kMainClientHeight);
  QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QRect area;
  QSize frame = frameGeometry().size() - size();
  if (!isVisible() || frame.isEmpty()) frame = QSize(kGuessedFrameWidth, kGuessedFrameHeight);
  if (screen != nullptr) {
    area = screen->availableGeometry();
    room = area.size() - frame;
  }
  // What the window puts round the client (the menu bar, as the layout lays it out at the
  // window's width) is measured, not taken from a size hint: a style may draw the bar a few
  // pixels taller than its hint, and those pixels would cost the client its fit. The bar's
  // height may depend on the width it gets, so the measure is repeated until it holds.
  const int scrollBar = ClientScroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ClientScroller);
  QSize chrome(0, menuBar()->sizeHint().height());
  QSize fitted;
  for (int pass = 0; pass < 4; ++pass) {
    QSize want = client + chrome;
    // Cut in one direction, the client scrolls that way, and the scroll bar takes room
    // the other way: given that room when the screen has it, the other direction needs no bar.
    const bool cutWide = want.width() > room.width();
    const bool cutHigh = want.height() > room.height();
    if (cutHigh && !cutWide) want.rwidth() += scrollBar;
    if (cutWide && !cutHigh) want.rheight() += scrollBar;
    fitted = want.boundedTo(room);
    setFixedSize(fitted);
    layout()->invalidate();
    layout()->activate();
    const QSize measured = size() - centralWidget()->size();
    if (measured == chrome) break;
    chrome = measured;
  }
  if (screen == nullptr) return;
  // Centred, and never with its title bar off the screen.
  const QSize outer = fitted + frame;
  QPoint at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
  at.setX(std::max(at.x(), area.left()));
  at.setY(std::max(at.y(), area.top()));
  // Once shown, the window moves only when it is no longer on the screen (a screen
  // changed, or the real frame is larger than the guess).
  if (!isVisible() || !area.contains(QRect(frameGeometry().topLeft(), outer))) move(at);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!screenWatched_ && windowHandle() != nullptr) {
    screenWatched_ = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &TMainForm::FitToScreen);
    // Once the window manager has framed the window, its real frame decides.
    QTimer::singleShot(0, this, &TMainForm::FitToScreen);
  }
}

}  // namespace rozurazi
