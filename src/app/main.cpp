// Program entry: one instance at a time, the splash while the main window starts, the
// five windows, the message loop.
#include <QApplication>
#include <QIcon>
#include <csignal>
#include <memory>

#include "app/build_text.h"
#include "app/splash.h"
#include "data/settings.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/instance_guard.h"
#include "viewer/dialogs.h"
#include "viewer/main_form.h"

int main(int argc, char** argv) {
  using namespace rozurazi;
#ifdef SIGXFSZ
  // A file larger than the system allows then fails its write with the usual error box
  // instead of ending the program with the day's work unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The guard comes first: a refused start creates no window. The box needs the
  // application object, which is not a window.
  bool guarded = AcquireInstanceGuard();
  // The start-up sequence's file work (options, help texts, decode, split, list) runs while
  // the window system starts and the splash shows; the main window takes it over once
  // built. The program's own path, the profile read at load, the build; paths are UTF-8.
  std::unique_ptr<StartupRun> startup;
  if (guarded) startup = TMainForm::StartAhead({RunningProgramPath(), UserProfile(), kBuildText});
  GuardedApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
#ifndef _WIN32
  // The desktop ties the windows to the menu entry by its id, and they show its icon (none
  // where the package is not installed).
  QGuiApplication::setDesktopFileName(QStringLiteral(ROZURAZI_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ROZURAZI_APP_ID)));
#endif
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
  TOptionsForm optionsForm(mainForm.get());
  TEditForm editForm(mainForm.get());
  TPrinterXForm printerXForm(Settings, mainForm.get());
  TDezoOpts dezoOpts(mainForm.get());
  OptionsForm = &optionsForm;
  EditForm = &editForm;
  PrinterXForm = &printerXForm;
  DezoOpts = &dezoOpts;

  splash.hide();
  mainForm->show();
  return app.exec();
}
