// The window part of the program: the splash while the main window starts, the main window
// (which makes its dialogs on first use), the message loop, and the close's entry points
// from outside the window (the close signals, the exit on a lost display).
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

// The start-up sequence that no window took over yet (none once the main window has it).
std::atomic<rozurazi::StartupRun*> startupAtFatal{nullptr};
QtMessageHandler qtHandler = nullptr;

// A window system that cannot start (no display, an unknown platform plugin) ends the process
// from inside the application object with a fatal message: the day the sequence split is
// merged back first, so the next start finds it whole. A fatal error later, with the window
// open, merges back through the window's own close at the process's end.
void MergeBackOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (qtHandler != nullptr) qtHandler(type, context, message);
  if (type != QtFatalMsg) return;
  if (qtHandler == nullptr) std::fprintf(stderr, "%s\n", qPrintable(message));
  if (startupAtFatal.exchange(nullptr) != nullptr) {
    rozurazi::CloseBeforeTheWindow();
    std::fprintf(stderr, "Rozurazi: the window system could not start; the day's files are as they were\n");
    std::_Exit(1);
  }
  if (rozurazi::TMainForm* form = formAtExit.exchange(nullptr)) form->CloseAtProcessEnd();
}

}  // namespace

int rozurazi::RunWindow(int argc, char** argv, Launch& launchRef) {
  using namespace rozurazi;
  Launch* launch = &launchRef;
  startupAtFatal = launch->startup.get();
  qtHandler = qInstallMessageHandler(MergeBackOnFatal);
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

  // The main window first: its creation completes the start-up sequence. Once it is built,
  // before it takes the day over (and shows the start's warnings), the ways out of the
  // process are its own.
  startupAtFatal = nullptr;
  auto mainForm = std::make_unique<TMainForm>(*launch->startup, [](TMainForm& form) {
    // A shutdown, a logout, `kill` or Ctrl+C: the open editor's changes are kept and the day
    // is merged back, with nothing shown, whatever dialog or question is up; then the
    // process ends, as after the close box.
    RouteCloseSignals(&form, [&form] {
      form.CloseAtSignal([] {
        std::fflush(nullptr);
        std::_Exit(0);
      });
    });
    // A display that goes away ends the process through exit() from inside the event loop:
    // the day is merged back there. Exit handlers run last-registered first, so this one
    // runs before those Qt registered while it started.
    formAtExit = &form;
    std::atexit(MergeBackAtExit);
  });
  // A first start lays the work folder out: its lock is taken once the folder is there.
  if (!launch->folderLock.Held()) {
    RunGuarded([&] { launch->folderLock = FolderLock::Acquire(launch->workFolder, 0); });
  }

  TMainForm* form = mainForm.get();

  splash.hide();
  mainForm->show();
#ifndef _WIN32
  // The windows show the menu entry's icon (none where the package is not installed). Looking
  // it up in the icon themes takes a few milliseconds: it is done once the window is up.
  QTimer::singleShot(kIconDelayMs,
                     [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ROZURAZI_APP_ID))); });
#endif
  // A day's file named on the command line (the desktop's "Open with") opens once the window
  // is up, as Open Day File does.
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) {
    const QString& path = arguments.at(1);
    QTimer::singleShot(0, form, [form, path] { form->OpenDayFileAt(path); });
  }
  const int status = app.exec();
  formAtExit = nullptr;  // the window closed, or failed to and the user closed anyway
  return status;
}
