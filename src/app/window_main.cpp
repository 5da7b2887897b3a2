// The window part of the program: the splash while the main window starts, the main window
// (which makes its dialogs on first use), the message loop, and the close's entry points
// from outside the window (the close signals, the exit on a lost display).
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "app/launch.h"
#include "app/splash.h"
#include "platform/close_signals.h"
#include "platform/error_report.h"
#include "platform/font_warmup.h"
#include "viewer/main_form.h"

namespace {

// The open main window, for the merge-back at an exit of the process that did not come from
// its close (none once the event loop has ended).
std::atomic<rozurazi::TMainForm*> formAtExit{nullptr};

// Run by exit(): the window system's plugin calls it when the display goes away ("The X11
// connection broke"), with the window open and the day's report files, which may hold the
// user's edits, not merged back. Only the core's close runs here, no window or Qt call: the
// window system is gone and Qt's own end may have begun.
extern "C" void MergeBackAtExit() {
  if (rozurazi::TMainForm* form = formAtExit.exchange(nullptr)) form->CloseAtProcessEnd();
}

#ifndef _WIN32
constexpr int kIconDelayMs = 200;
#endif

}  // namespace

int rozurazi_run_window(int argc, char** argv, rozurazi::Launch* launch) {
  using namespace rozurazi;
  // The fonts are read while the window system starts (before any window lays out text).
  const FontWarmUp fonts;
  GuardedApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
#ifndef _WIN32
  // The desktop ties the windows to the menu entry by its id.
  QGuiApplication::setDesktopFileName(QStringLiteral(ROZURAZI_APP_ID));
#endif
  if (!launch->refusal.empty()) {
    ShowErrorBox(QString::fromStdString(launch->refusal));
    return 1;
  }
  if (!launch->guarded) {
    ShowMessageBox("Whoa!  Only one instance of Rozurazi.EXE at a time.");
    return 1;
  }

  // The main window's faces are looked up while the splash shows.
  const FontDatabaseWarmUp faces(TMainForm::Faces());
  TSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  // The main window first: its creation completes the start-up sequence.
  auto mainForm = std::make_unique<TMainForm>(*launch->startup);
  // A first start lays the work folder out: its lock is taken once the folder is there.
  if (!launch->folderLock.Held()) {
    RunGuarded([&] { launch->folderLock = FolderLock::Acquire(launch->workFolder, 0); });
  }

  // A shutdown, a logout or `kill` closes the window as its close box does: the day is
  // merged back before the process ends.
  TMainForm* form = mainForm.get();
  RouteCloseSignals(form, [form] { form->close(); });

  // A display that goes away ends the process through exit() from inside the event loop: the
  // day is merged back there. Exit handlers run last-registered first, so this one runs
  // before those Qt registered while it started.
  formAtExit = form;
  std::atexit(MergeBackAtExit);

  splash.hide();
  mainForm->show();
#ifndef _WIN32
  // The windows show the menu entry's icon (none where the package is not installed). Looking
  // it up in the icon themes takes a few milliseconds: it is done once the window is up.
  QTimer::singleShot(kIconDelayMs,
                     [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ROZURAZI_APP_ID))); });
#endif
  const int status = app.exec();
  formAtExit = nullptr;  // the window closed, or failed to and the user closed anyway
  return status;
}
