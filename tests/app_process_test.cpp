// The program file itself, started as processes: one instance at a time.
#include <signal.h>
#include <sys/resource.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

#include "support/app_support.h"

using namespace rozurazi::test;

namespace {

// The profile that holds `p`'s work folder.
std::string ProfileFolderOf(Profile& p) {
  return p.work().substr(0, p.work().size() - std::string("/BrindlefieldData/Rozurazi/").size());
}

// A runtime folder as a session gives one: its user's alone.
struct RuntimeFolder : rozurazi::TempDir {
  RuntimeFolder() {
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }
};

}  // namespace

class ProcessTest : public QObject {
  Q_OBJECT

 private:
  void Launch(QProcess& process, const Profile& profile, const std::string& runtime, const std::string& profileDir,
              rlim_t fileSizeLimit = RLIM_INFINITY, const QString& programFile = ROZURAZI_PROGRAM,
              const std::function<void(QProcessEnvironment&)>& adjust = {}, const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("USERPROFILE", QString::fromStdString(profileDir));
    env.insert("HOME", QString::fromStdString(profile.home()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    env.remove("XDG_DESKTOP_DIR");
    env.remove("XDG_CONFIG_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ROZURAZI_UNATTENDED", "1");
    if (adjust) adjust(env);
    process.setProcessEnvironment(env);
    if (fileSizeLimit != RLIM_INFINITY) {
      process.setChildProcessModifier([fileSizeLimit] {
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
    }
    process.start(programFile, arguments);
    QVERIFY(process.waitForStarted(5000));
  }

 private slots:
  void secondInstanceIsRefused() {
    Profile p;
    RuntimeFolder runtime;
    p.Write("Rozurazi.TXT", SmallDay());
    const std::string profileDir = ProfileFolderOf(p);

    QProcess first, second, third;
    auto stop = qScopeGuard([&] {
      for (QProcess* p : {&first, &second, &third}) {
        p->kill();
        p->waitForFinished(5000);
      }
    });
    Launch(first, p, runtime.Folder(), profileDir);
    // The options file is written by the start-up sequence: the guard is held by then.
    QVERIFY(WaitFor([&] { return p.Exists("Exec/Rozurazi.OPT"); }, 15000));

    QElapsedTimer timer;
    timer.start();
    Launch(second, p, runtime.Folder(), profileDir);
    QVERIFY(second.waitForFinished(15000));
    QVERIFY2(timer.elapsed() >= 1900, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardError()).trimmed(),
             QString("Whoa!  Only one instance of Rozurazi.EXE at a time."));
    QCOMPARE(first.state(), QProcess::Running);

    // A lock left by a process that was killed is free for the next start.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(5000));
    std::filesystem::remove(p.Path("Exec/Rozurazi.OPT"));
    Launch(third, p, runtime.Folder(), profileDir);
    QVERIFY(WaitFor([&] { return p.Exists("Exec/Rozurazi.OPT"); }, 15000));
    QCOMPARE(third.state(), QProcess::Running);
  }

  // One writer per work folder, whatever the environment: a second start with another
  // runtime folder (so another instance lock) and a tool command on the open program's folder
  // are both refused with the holder named, and neither touches the day.
  void theOpenProgramsFolderIsItsOwn() {
    Profile p;
    rozurazi::TempDir runtime, otherRuntime;
    for (const rozurazi::TempDir* dir : {&runtime, &otherRuntime}) {
      std::filesystem::permissions(dir->Folder(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace);
    }
    p.Write("Rozurazi.TXT", SmallDay());
    const std::string profileDir = ProfileFolderOf(p);

    QProcess first, second;
    auto stop = qScopeGuard([&] {
      for (QProcess* process : {&first, &second}) {
        process->kill();
        process->waitForFinished(5000);
      }
    });
    Launch(first, p, runtime.Folder(), profileDir);
    QVERIFY(WaitFor([&] { return p.Exists("Exec/Rozurazi.OPT"); }, 15000));
    const QString holder = QString("the work folder is in use by Rozurazi (pid %1)").arg(first.processId());

    Launch(second, p, otherRuntime.Folder(), profileDir);
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 1);
    const QString refused = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(refused.contains(holder), qPrintable(refused));

    for (const QStringList& args : {QStringList{"split", QString::fromStdString(p.work())},
                                    QStringList{"merge", QString::fromStdString(p.work())}}) {
      QProcess tool;
      tool.start(ROZURAZI_TOOL, args);
      QVERIFY(tool.waitForStarted(5000));
      tool.closeWriteChannel();
      QVERIFY(tool.waitForFinished(15000));
      QCOMPARE(tool.exitCode(), 1);
      const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
      QVERIFY2(err.contains(holder), qPrintable(err));
    }
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(p.Read("Rozurazi.TXT"), SmallDay());
  }

  // A window system that cannot start (a platform the program does not have, a display that
  // is not there) ends the start with the reason, and the day the start split is merged back:
  // no report file and no split journal stay for the next start to recover.
  void aWindowSystemThatCannotStartLeavesTheDayWhole() {
    struct Case {
      const char* name;
      const char* platform;
    };
    for (const Case& c : {Case{"unknown platform", "nosuch"}, Case{"no display", "xcb"}}) {
      Profile p;
      RuntimeFolder runtime;
      p.Write("Rozurazi.TXT", SmallDay());
      QProcess program;
      auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(5000);
      });
      Launch(program, p, runtime.Folder(), ProfileFolderOf(p), RLIM_INFINITY, ROZURAZI_PROGRAM,
             [&](QProcessEnvironment& env) {
               env.insert("QT_QPA_PLATFORM", c.platform);
               env.remove("DISPLAY");
               env.remove("WAYLAND_DISPLAY");
             });
      QVERIFY2(program.waitForFinished(15000), c.name);
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 1);
      const QString err = QString::fromUtf8(program.readAllStandardError());
      QVERIFY2(err.contains("the window system could not start"), qPrintable(err));
      // Merged back as a close merges it: the reports are in the text, their files gone.
      const std::string text = p.Read("Rozurazi.TXT");
      for (const std::string& report : {Report("A01Tam", 4), Report("X01Tam", 2), Report("A02Bel", 3)})
        QVERIFY2(text.find(report) != std::string::npos, c.name);
      for (const std::string& key : SmallDayKeys())
        QVERIFY2(!p.Exists(key), (std::string(c.name) + ": " + key).c_str());
      QVERIFY2(!p.Exists("Rozurazi.RUN"), c.name);
    }
  }

  // A day's file named on the command line (as the desktop's "Open with" names it) opens in
  // the first instance as Open Day File does; a second instance is refused as always and
  // touches nothing.
  void aFileOnTheCommandLineOpens() {
    Profile p;
    RuntimeFolder runtime;
    rozurazi::TempDir downloads;
    p.Write("Rozurazi.TXT", SmallDay());
    const std::string bytes = DataFile(Report("A05Sar", 2) + Report("A16Sar", 1), 19381);
    const QString chosen = QString::fromStdString(downloads.Write("day one.DAT", bytes));
    const QString other = QString::fromStdString(downloads.Write("day two.DAT", DataFile(Report("A07Wey", 1), 19382)));
    QProcess first, second;
    auto stop = qScopeGuard([&] {
      for (QProcess* process : {&first, &second}) {
        process->kill();
        process->waitForFinished(5000);
      }
    });
    Launch(first, p, runtime.Folder(), ProfileFolderOf(p), RLIM_INFINITY, ROZURAZI_PROGRAM, {}, {chosen});
    QVERIFY(WaitFor([&] { return p.Exists("A05Sar") && p.Exists("A16Sar"); }, 15000));
    QVERIFY(p.Read("Data/Rozurazi.DAT") == bytes);
    for (const std::string& key : SmallDayKeys()) QVERIFY2(!p.Exists(key), key.c_str());

    Launch(second, p, runtime.Folder(), ProfileFolderOf(p), RLIM_INFINITY, ROZURAZI_PROGRAM, {}, {other});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(second.readAllStandardError()).trimmed(),
             QString("Whoa!  Only one instance of Rozurazi.EXE at a time."));
    QVERIFY(p.Read("Data/Rozurazi.DAT") == bytes);
    QCOMPARE(first.state(), QProcess::Running);
  }

  // SIGTERM and SIGHUP close the program as its close box does: an edit made to a report
  // file reaches the day's text and the report files go.
  void terminationSignalsCloseLikeTheCloseBox() {
    for (const int signal : {SIGTERM, SIGHUP}) {
      Profile p;
      RuntimeFolder runtime;
      p.Write("Rozurazi.TXT", SmallDay());
      const std::string profileDir = ProfileFolderOf(p);
      QProcess program;
      auto stop = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(5000);
      });
      Launch(program, p, runtime.Folder(), profileDir);
      QVERIFY(WaitFor([&] { return p.Exists("Exec/Rozurazi.OPT") && p.Exists("A02Bel"); }, 15000));
      QTest::qWait(300);  // the window is up and its event loop runs
      const std::string edited = Report("A01Tam", 1) + " an edit of this run\r\n";
      p.Write("A01Tam", edited);
      ::kill(static_cast<pid_t>(program.processId()), signal);
      QVERIFY(program.waitForFinished(15000));
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      const std::string text = p.Read("Rozurazi.TXT");
      QVERIFY2(text.find(" an edit of this run\r\n") != std::string::npos, qPrintable(QString::number(signal)));
      for (const std::string& key : SmallDayKeys()) QVERIFY2(!p.Exists(key), key.c_str());
    }
  }

  // A file-size limit below the decoded day: the decode fails with the usual error and the
  // program keeps running, instead of being ended by the system's signal.
  void fileSizeLimitGivesAnErrorNotAnEnd() {
    Profile p;
    RuntimeFolder runtime;
    constexpr std::size_t kBlock = 4096;
    constexpr std::uint16_t kBlocks = 300;  // 1.2 MB of text
    std::string dat(kBlock, '\0');
    dat[0] = static_cast<char>(kBlocks & 0xFF);
    dat[1] = static_cast<char>(kBlocks >> 8);
    dat += std::string(std::size_t{kBlocks} * kBlock, '\xDF');  // blanks, once decoded
    p.Write("Data/Rozurazi.DAT", dat);
    p.Write("Rozurazi.TXT", SmallDay());
    const std::string profileDir = ProfileFolderOf(p);

    QProcess program;
    auto stop = qScopeGuard([&] {
      program.kill();
      program.waitForFinished(5000);
    });
    Launch(program, p, runtime.Folder(), profileDir, 256 * 1024);
    QString err;
    QVERIFY(WaitFor(
        [&] {
          err += QString::fromLocal8Bit(program.readAllStandardError());
          return err.contains("Rozurazi.TXT") || program.state() != QProcess::Running;
        },
        15000));
    QVERIFY2(err.contains(QString::fromStdString(std::generic_category().message(EFBIG))), qPrintable(err));
    // It goes on running: the wait ends at once if it exits.
    QVERIFY(!program.waitForFinished(500));
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(p.Read("Rozurazi.TXT"), SmallDay());
  }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "app_process_test.moc"
