// Program entry: one instance at a time, the splash while the main window starts, the
// five windows, the message loop.
#include <QApplication>
#include <csignal>
#include <memory>

#include "app/build_text.h"
#include "app/splash.h"
#include "data/error.h"
#include "data/session.h"
#include "data/settings.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/folder_lock.h"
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
  bool guarded = false;
  std::string guardError;
  try {
    guarded = AcquireInstanceGuard();
  } catch (const Error& error) {
    guardError = error.what();
  }
  GuardedApplication app(argc, argv);
  app.setApplicationName(kApplicationTitle);
  if (!guardError.empty()) {
    ShowErrorBox(QString::fromStdString(guardError));
    return 1;
  }
  if (!guarded) {
    ShowMessageBox("Whoa!  Only one instance of Rozurazi.EXE at a time.");
    return 1;
  }

  // One writer per work folder, whatever the instance guard saw: a tool command working on
  // the folder, or a second copy started with another runtime folder, keeps this start out.
  FolderLock folderLock;
  try {
    folderLock = FolderLock::Acquire(WorkFolderOf(UserProfile()));
  } catch (const std::exception& error) {
    ReportError(error);
    return 1;
  }

  TSplash splash;
  splash.show();
  splash.repaint();
  QApplication::processEvents();

  // The main window first: its creation runs the start-up sequence.
  // The program's own path, the profile read at load, the build; paths are UTF-8.
  StartupInputs inputs;
  inputs.programPath = QCoreApplication::applicationFilePath().toUtf8().toStdString();
  inputs.userProfile = UserProfile();
  inputs.buildText = kBuildText;
  auto mainForm = std::make_unique<TMainForm>(inputs);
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
