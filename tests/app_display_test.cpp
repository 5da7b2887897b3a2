// The program file on a display of its own that goes away while it runs: the window
// system's plugin then ends the process, and the day must be merged back first.
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "support/app_support.h"

using namespace rozurazi::test;

class DisplayTest : public QObject {
  Q_OBJECT

 private slots:
  // The X server is killed under the open program after a report file was changed (as the
  // scratch editor changes it): the change reaches Rozurazi.TXT and the report files go,
  // as at a close.
  void aLostDisplayMergesTheDayBack() {
    const QString xvfbProgram = QStandardPaths::findExecutable("Xvfb");
    if (xvfbProgram.isEmpty()) QSKIP("Xvfb is not installed");
    QProcess xvfb, program;
    auto stop = qScopeGuard([&] {
      for (QProcess* process : {&program, &xvfb}) {
        process->kill();
        process->waitForFinished(5000);
      }
    });
    xvfb.start(xvfbProgram, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    QVERIFY(xvfb.waitForStarted(5000));
    QByteArray display;
    QVERIFY(WaitFor(
        [&] {
          display += xvfb.readAllStandardOutput();
          return display.endsWith('\n');
        },
        15000));

    Profile p;
    rozurazi::TempDir runtime;
    std::filesystem::permissions(runtime.Folder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    p.Write("Rozurazi.TXT", SmallDay());
    const std::string profileDir =
        p.work().substr(0, p.work().size() - std::string("/BrindlefieldData/Rozurazi/").size());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("USERPROFILE", QString::fromStdString(profileDir));
    env.insert("HOME", QString::fromStdString(p.home()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Folder()));
    env.remove("XDG_DESKTOP_DIR");
    env.remove("XDG_CONFIG_HOME");
    env.remove("WAYLAND_DISPLAY");
    env.remove("XAUTHORITY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    env.insert("ROZURAZI_UNATTENDED", "1");
    program.setProcessEnvironment(env);
    program.start(ROZURAZI_PROGRAM, {});
    QVERIFY(program.waitForStarted(5000));
    QVERIFY(WaitFor([&] { return p.Exists("Exec/Rozurazi.OPT") && p.Exists("A02Bel"); }, 15000));
    QTest::qWait(1000);  // the window is up and its event loop runs
    QCOMPARE(program.state(), QProcess::Running);

    p.Write("A01Tam", Report("A01Tam", 1) + " an edit of this run\r\n");
    ::kill(static_cast<pid_t>(xvfb.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(15000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(err.contains("X11 connection broke"), qPrintable(err));  // ended by the plugin, not by us
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const std::string text = p.Read("Rozurazi.TXT");
    QVERIFY2(text.find(" an edit of this run\r\n") != std::string::npos, text.c_str());
    QVERIFY(text.find(Report("A02Bel", 3)) != std::string::npos);
    for (const std::string& key : SmallDayKeys()) QVERIFY2(!p.Exists(key), key.c_str());
  }
};

QTEST_GUILESS_MAIN(DisplayTest)
#include "app_display_test.moc"
