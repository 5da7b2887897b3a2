// The main window's QtTest programs share one set-up: the error boxes recorded instead of
// shown, the questions too where a program answers them, the run-time folder the program's
// lock is taken in, a recording printer and spooler behind every print where a program wants
// one, and the window started on a profile. A test class derives from QObject first and
// from WindowFixture second, and calls the four steps from its own slots of the same role.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/error_report.h"
#include "support/app_support.h"
#include "support/recording_printer.h"
#include "support/recording_spooler.h"
#include "viewer/main_form.h"
#include "viewer/print_devices.h"

namespace rozurazi::test {

// What a program takes beyond the recorded error boxes.
struct WindowSetup {
  // Every question is recorded in questions_ and answered with answer_ (without it the
  // questions are the program's own to answer).
  bool questions = false;
  // Each test's windows print to a recording printer and spooler made as the fields of the
  // recorder below say; without it printing goes to the system's printers and spooler.
  bool recorder = false;
  // Start waits until the window is the active one, for tests that type into it.
  bool waitActive = false;
};

class WindowFixture {
 protected:
  explicit WindowFixture(WindowSetup setup = {}) : setup_(setup) {}

  // From initTestCase: the run-time folder and the presenters, once for the program.
  void SetUpWindows() {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(std::filesystem::temp_directory_path().string()));
    SetErrorPresenter([this](const QString& text) { errors_ << text; });
    if (setup_.questions) {
      SetQuestionPresenter([this](const QString& text) {
        questions_ << text;
        return answer_;
      });
    }
  }

  // From init: nothing recorded yet, the recorder as it starts, and it installed again (a
  // test may have put its own factory in its place).
  void ResetWindows() {
    errors_.clear();
    questions_.clear();
    answer_ = false;
    printer_ = nullptr;
    spooler_ = nullptr;
    devicesMade_ = 0;
    refuse_ = RecordingSpooler::Refuse::Nothing;
    printerNames_ = {"Recorder"};
    portrait_ = {5760, 7560};
    landscape_ = {7560, 5760};
    if (setup_.recorder) UseRecorder();
  }

  // From cleanup: the windows of the next test start on the recorder again or on the system.
  void CleanUpWindows() {
    if (setup_.recorder) SetPrintDeviceFactory({});
  }

  // From cleanupTestCase: the real boxes back, so nothing calls into this object once it is
  // gone.
  void TearDownWindows() {
    SetErrorPresenter(nullptr);
    if (setup_.questions) SetQuestionPresenter(nullptr);
    if (setup_.recorder) SetPrintDeviceFactory({});
  }

  // The windows made from now on print to a new recording printer and spooler each.
  void UseRecorder() {
    SetPrintDeviceFactory([this] {
      auto printer = std::make_unique<RecordingPrinter>(portrait_, landscape_);
      printer->set_printer_names(printerNames_);
      auto spooler = std::make_unique<RecordingSpooler>(refuse_, "the queue is not accepting jobs");
      printer_ = printer.get();
      spooler_ = spooler.get();
      ++devicesMade_;
      return PrintDevices{std::move(printer), std::move(spooler)};
    });
  }

  // The main window on `profile`, not yet shown.
  static std::unique_ptr<TMainForm> Make(const Profile& profile) {
    return std::make_unique<TMainForm>(profile.Inputs());
  }

  // Shows `form` (and waits for it to be active where the program asks for that).
  std::unique_ptr<TMainForm> Show(std::unique_ptr<TMainForm> form) const {
    form->show();
    if (setup_.waitActive) {
      form->activateWindow();
      [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
    }
    return form;
  }

  // The main window on `profile`, shown.
  std::unique_ptr<TMainForm> Start(const Profile& profile) const { return Show(Make(profile)); }

  QStringList errors_;
  QStringList questions_;
  bool answer_ = false;  // the answer to every question

  // The recorder: the devices the last window made, how many windows made them, and what
  // the next ones are made with.
  RecordingPrinter* printer_ = nullptr;
  RecordingSpooler* spooler_ = nullptr;
  int devicesMade_ = 0;
  RecordingSpooler::Refuse refuse_ = RecordingSpooler::Refuse::Nothing;
  std::vector<std::string> printerNames_{"Recorder"};
  RecordingPrinter::PageSize portrait_{5760, 7560};
  RecordingPrinter::PageSize landscape_{7560, 5760};

 private:
  WindowSetup setup_;
};

}  // namespace rozurazi::test
