// Program entry: one instance at a time, the splash while the main window starts, the
// five windows, the message loop.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>

#include "app/build_text.h"
#include "app/splash.h"
#include "data/error.h"
#include "data/session.h"
#include "data/settings.h"
#include "platform/close_signals.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/folder_lock.h"
#include "platform/font_warmup.h"
#include "platform/instance_guard.h"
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

int main(int argc, char** argv) {
  using namespace rozurazi;
#ifdef SIGXFSZ
  // A file larger than the system allows then fails its write with the usual error box
  // instead of ending the program with the day's work unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The guard comes first: a refused start creates no window. The box needs the
  // application object, which is not a window.
  // Then the work folder's lock: one writer per folder, whatever the instance guard saw (a
  // tool command working on the folder, a second copy started with another runtime folder).
  // A lock that cannot be taken refuses the start with the reason.
  bool guarded = false;
  std::string refusal;
  FolderLock folderLock;
  const std::string workFolder = WorkFolderOf(UserProfile());
  try {
    guarded = AcquireInstanceGuard();
    if (guarded) folderLock = FolderLock::Acquire(workFolder);
  } catch (const std::exception& error) {
    refusal = error.what();
  }
  // The fonts are read while the window system starts (before any window lays out text).
  const FontWarmUp fonts;
  // The start-up sequence's file work (options, help texts, decode, split, list) runs while
  // the window system starts and the splash shows; the main window takes it over once
  // built. The program's own path, the profile read at load, the build; paths are UTF-8.
  std::unique_ptr<StartupRun> startup;
  if (guarded && refusal.empty()) {
    startup = TMainForm::StartAhead({RunningProgramPath(), UserProfile(), kBuildText});
    // The application object may change the environment (it takes the desktop's start-up
    // id out of it) while the sequence reads it for the shortcut: a millisecond or two.
    startup->WaitForEnvironment();
  }
  GuardedApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
#ifndef _WIN32
  // The desktop ties the windows to the menu entry by its id.
  QGuiApplication::setDesktopFileName(QStringLiteral(ROZURAZI_APP_ID));
#endif
  if (!refusal.empty()) {
    ShowErrorBox(QString::fromStdString(refusal));
    return 1;
  }
  if (!guarded) {
    ShowMessageBox("Whoa!  Only one instance of Rozurazi.EXE at a time.");
    return 1;
  }

  TSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  // The main window first: its creation completes the start-up sequence.
  auto mainForm = std::make_unique<TMainForm>(*startup);
  // A first start lays the work folder out: its lock is taken once the folder is there.
  if (!folderLock.Held()) RunGuarded([&] { folderLock = FolderLock::Acquire(workFolder, 0); });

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
