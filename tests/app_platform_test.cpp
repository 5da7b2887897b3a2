// The shell's platform pieces on Linux: instance guard, environment, embedded files,
// desktop shortcut and the error report.
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>

#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/desktop_shortcut.h"
#include "platform/embedded_files.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/instance_guard.h"
#include "support/failing_files.h"
#include "support/test_support.h"

using namespace rozurazi;

namespace {

void SetEnv(const char* name, const QByteArray& value, bool set) {
  if (set) {
    qputenv(name, value);
  } else {
    qunsetenv(name);
  }
}

// The characters a box shows: the invisible line-break marks dropped, hard blanks as blanks.
QString Shown(QString text) {
  text.remove(QChar(0x200B));
  text.remove(QChar(0x2060));
  text.replace(QChar(0x00A0), QLatin1Char(' '));
  return text;
}

// Throws from an event handler, to show what the application object does with it.
class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw IoError("Cannot open file", "/nowhere/Rozurazi.TXT", "No such file");
    return QObject::event(e);
  }
};

}  // namespace

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Folder()));
    qputenv("HOME", QByteArray::fromStdString(home_.Folder()));
  }

  void guardRefusesWhileHeldAndWaits() {
    std::string name = "guard-held";
    QVERIFY(AcquireInstanceGuard(name, 0));
    QCOMPARE(InstanceGuardPath(name), runtime_.Folder() + name);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!AcquireInstanceGuard(name, 300));  // a second open of the lock file conflicts
    QVERIFY(timer.elapsed() >= 290);
    QVERIFY(AcquireInstanceGuard("guard-other", 0));  // another name is another lock
  }

  void guardWithoutRuntimeFolderUsesTemp() {
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // The temporary folder is shared by every user: the lock's name carries the user id.
    QCOMPARE(InstanceGuardPath("x"),
             (std::filesystem::temp_directory_path() / ("x.uid" + std::to_string(::getuid()))).string());
    QVERIFY(AcquireInstanceGuard("guard-in-temp", 0));
    QVERIFY(!AcquireInstanceGuard("guard-in-temp", 0));
    std::filesystem::remove(InstanceGuardPath("guard-in-temp"));  // the lock stays held; only the name goes
    // A link planted under the lock's name is not followed, and a lock that cannot be taken
    // is not taken as free: the start is refused with the lock file named.
    const std::string planted = InstanceGuardPath("guard-planted");
    const std::string victim = runtime_.Folder() + "victim";
    std::filesystem::remove(planted);
    std::filesystem::create_symlink(victim, planted);
    QVERIFY_THROWS_EXCEPTION(IoError, AcquireInstanceGuard("guard-planted", 0));
    try {
      AcquireInstanceGuard("guard-planted", 0);
    } catch (const IoError& e) {
      QCOMPARE(e.path(), planted);
    }
    QVERIFY(!std::filesystem::exists(victim));
    std::filesystem::remove(planted);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Folder() + "missing/"));
    QVERIFY_THROWS_EXCEPTION(IoError, AcquireInstanceGuard("unmakeable", 0));
    qputenv("XDG_RUNTIME_DIR", saved);
  }

  void environment_data() {
    QTest::addColumn<bool>("profileSet");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("homeSet");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("profile wins") << true << QByteArray("/p/me") << true << QByteArray("/home/me") << "/p/me";
    QTest::newRow("no profile: home") << false << QByteArray() << true << QByteArray("/home/me") << "/home/me";
    QTest::newRow("empty profile: home") << true << QByteArray("") << true << QByteArray("/home/me") << "/home/me";
    QTest::newRow("neither") << false << QByteArray() << false << QByteArray() << "";
    QTest::newRow("long profile kept whole")
        << true << QByteArray(300, 'x') << false << QByteArray() << QString(300, 'x');
  }
  void environment() {
    QFETCH(bool, profileSet);
    QFETCH(QByteArray, profile);
    QFETCH(bool, homeSet);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    QByteArray savedProfile = qgetenv("USERPROFILE");
    bool hadProfile = qEnvironmentVariableIsSet("USERPROFILE");
    QByteArray savedHome = qgetenv("HOME");
    SetEnv("USERPROFILE", profile, profileSet);
    SetEnv("HOME", home, homeSet);
    std::string read = ReadEnvironment();
    SetEnv("USERPROFILE", savedProfile, hadProfile);
    qputenv("HOME", savedHome);
    QCOMPARE(QString::fromStdString(read), expected);
  }

  void embeddedFiles() {
    QCOMPARE(EmbeddedFileBytes("X"), EmbeddedFileBytes("A"));
    for (const char* name : {"A", "E", "B", "Z"}) QVERIFY2(!EmbeddedFileBytes(name).empty(), name);
    // The sample schedule: 113 lines of 40 characters, CR LF.
    std::string_view z = EmbeddedFileBytes("Z");
    QCOMPARE(z.size(), std::size_t{113 * 42});
    for (std::size_t i = 0; i < 113; ++i) QCOMPARE(z.substr(i * 42 + 40, 2), std::string_view("\r\n"));

    TempDir dir;
    std::string path =
        dir.Write("E-Report.HLP", "an older, longer text that must go entirely" + std::string(9000, '.'));
    CopyResourceToFile("E", path);
    QCOMPARE(TempDir::ReadFile(path), std::string(EmbeddedFileBytes("E")));
    {
      // The same text again is not written again; a text of the same size that differs is.
      FailingFiles noCreate;
      noCreate.FailCreate("E-Report.HLP");
      CopyResourceToFile("E", path);
      std::string changed(EmbeddedFileBytes("E"));
      changed[0] = changed[0] == 'x' ? 'y' : 'x';
      dir.Write("E-Report.HLP", changed);
      QVERIFY_THROWS_EXCEPTION(IoError, CopyResourceToFile("E", path));
    }
    CopyResourceToFile("E", path);
    QCOMPARE(TempDir::ReadFile(path), std::string(EmbeddedFileBytes("E")));

    QVERIFY_THROWS_EXCEPTION(ResourceError, EmbeddedFileBytes("Q"));
    QVERIFY_THROWS_EXCEPTION(ResourceError, CopyResourceToFile("a", dir.Path("lower.HLP")));
    QVERIFY(!dir.Exists("lower.HLP"));
    QVERIFY_THROWS_EXCEPTION(IoError, CopyResourceToFile("A", dir.Path("no-such-folder/A-Report.HLP")));

    // A disk that fills up while a help text is written: the error names the help file.
    FailingFiles faults;
    faults.FailWriteAfter("B-Report.HLP", 100);
    try {
      CopyResourceToFile("B", dir.Path("B-Report.HLP"));
      QFAIL("no error");
    } catch (const IoError& e) {
      QCOMPARE(e.path(), dir.Path("B-Report.HLP"));
    }
  }

  void desktopFolder_data() {
    QTest::addColumn<QByteArray>("dirs");  // ~/.config/user-dirs.dirs, or null for none
    QTest::addColumn<QByteArray>("env");   // XDG_DESKTOP_DIR in the environment, or null for unset
    QTest::addColumn<QString>("folder");   // under HOME
    QTest::newRow("no file") << QByteArray() << QByteArray() << "/Desktop";
    QTest::newRow("home relative")
        << QByteArray("# made by xdg\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Work Desk\"\n")
        << QByteArray() << "/Work Desk";
    QTest::newRow("absolute") << QByteArray("XDG_DESKTOP_DIR=\"@HOME@/abs/\"\n") << QByteArray() << "/abs";
    QTest::newRow("relative path ignored") << QByteArray("XDG_DESKTOP_DIR=\"Desk\"\n") << QByteArray() << "/Desktop";
    QTest::newRow("environment without a file") << QByteArray() << QByteArray("@HOME@/From Env/") << "/From Env";
    QTest::newRow("environment where the file names none")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"\n") << QByteArray("@HOME@/From Env") << "/From Env";
    QTest::newRow("file over environment")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/From File\"\n") << QByteArray("@HOME@/From Env") << "/From File";
    QTest::newRow("relative environment ignored") << QByteArray() << QByteArray("Desk") << "/Desktop";
    QTest::newRow("empty environment ignored") << QByteArray() << QByteArray("") << "/Desktop";
  }
  void desktopFolder() {
    QFETCH(QByteArray, dirs);
    QFETCH(QByteArray, env);
    QFETCH(QString, folder);
    TempDir home;
    std::string homePath = home.Folder().substr(0, home.Folder().size() - 1);
    const QByteArray homeBytes = QByteArray::fromStdString(homePath);
    qputenv("HOME", homeBytes);
    if (!dirs.isNull()) {
      home.MakeDir(".config");
      home.Write(".config/user-dirs.dirs", dirs.replace("@HOME@", homeBytes).toStdString());
    }
    SetEnv("XDG_DESKTOP_DIR", env.replace("@HOME@", homeBytes), !env.isNull());
    const std::string found = DesktopFolder();
    qunsetenv("XDG_DESKTOP_DIR");
    qputenv("HOME", QByteArray::fromStdString(home_.Folder()));
    QCOMPARE(QString::fromStdString(found), QString::fromStdString(homePath) + folder);
  }

  void shortcutLauncher() {
    TempDir home;
    std::string homePath = home.Folder().substr(0, home.Folder().size() - 1);
    qputenv("HOME", QByteArray::fromStdString(homePath));
    const std::string link = homePath + "/Desktop/Brindlefield DEVEROZI.desktop";
    const std::string target = "/u/Me Too/BrindlefieldData/Rozurazi/Exec/Rozurazi";

    qunsetenv("USERPROFILE");
    CreateDesktopShortcut(target, std::string(names::kShortcutCaption));  // no desktop folder: silently nothing
    QVERIFY(!std::filesystem::exists(link));

    home.MakeDir("Desktop");
    CreateDesktopShortcut("/old/Rozurazi", std::string(names::kShortcutCaption));
    CreateDesktopShortcut(target, std::string(names::kShortcutCaption));
    QCOMPARE(TempDir::ReadFile(link),
             std::string(
                 "[Desktop Entry]\nType=Application\nName=Brindlefield DEVEROZI\n"
                 "Exec=\"/u/Me Too/BrindlefieldData/Rozurazi/Exec/Rozurazi\"\n"
                 "Path=/u/Me Too/BrindlefieldData/Rozurazi/Exec/\nIcon=com.brindlefield.Rozurazi\nTerminal=false\n"));
    struct stat st {};
    QCOMPARE(::stat(link.c_str(), &st), 0);
    QVERIFY((st.st_mode & S_IXUSR) != 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(homePath + "/Desktop")) files += e.is_regular_file();
    QCOMPARE(files, 1);

    // Started with USERPROFILE set, the launcher starts the program with the same profile.
    qputenv("USERPROFILE", "/demo/my profile");
    CreateDesktopShortcut(target, std::string(names::kShortcutCaption));
    qunsetenv("USERPROFILE");
    QCOMPARE(TempDir::ReadFile(link),
             std::string(
                 "[Desktop Entry]\nType=Application\nName=Brindlefield DEVEROZI\n"
                 "Exec=env \"USERPROFILE=/demo/my profile\" "
                 "\"/u/Me Too/BrindlefieldData/Rozurazi/Exec/Rozurazi\"\n"
                 "Path=/u/Me Too/BrindlefieldData/Rozurazi/Exec/\nIcon=com.brindlefield.Rozurazi\nTerminal=false\n"));

    // A disk that fails while the launcher is written leaves no half launcher, and the
    // start goes on without one; a folder list that cannot be read leaves the default.
    std::filesystem::remove(link);
    {
      FailingFiles faults;
      faults.FailWriteAfter(".desktop", 20).FailOpen("user-dirs.dirs");
      home.MakeDir(".config");
      home.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Elsewhere\"\n");
      QCOMPARE(QString::fromStdString(DesktopFolder()), QString::fromStdString(homePath + "/Desktop"));
      CreateDesktopShortcut(target, std::string(names::kShortcutCaption));
      QCOMPARE(faults.Failures(), 3);  // the folder list twice, the launcher once
    }
    QVERIFY(!std::filesystem::exists(link));
    qputenv("HOME", QByteArray::fromStdString(home_.Folder()));
  }

  void launcherQuotesWhatTheShellWouldSplit_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("profile");  // USERPROFILE the program runs with, empty for none
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/a/Exec/Rozurazi"
                           << ""
                           << "/a/Exec/Rozurazi";
    QTest::newRow("dollar and quote") << "/a $b\"c/R"
                                      << ""
                                      << "\"/a \\\\$b\\\\\"c/R\"";
    QTest::newRow("percent doubled") << "/a%b/R"
                                     << ""
                                     << "/a%%b/R";
    QTest::newRow("backslash") << "/a\\b/R"
                               << ""
                               << "\"/a\\\\\\\\b/R\"";
    QTest::newRow("plain profile") << "/p/Exec/R"
                                   << "/p"
                                   << "env USERPROFILE=/p /p/Exec/R";
    // Whatever the profile holds stays one argument: no expansion, no second command.
    QTest::newRow("profile a shell would run") << "/p/R"
                                               << "/x;rm -rf ~ $(id) `id`"
                                               << "env \"USERPROFILE=/x;rm -rf ~ \\\\$(id) \\\\`id\\\\`\" /p/R";
    QTest::newRow("profile with a line end and a percent") << "/p/R"
                                                           << "/a\nb%u"
                                                           << "env \"USERPROFILE=/a\\nb%%u\" /p/R";
  }
  void launcherQuotesWhatTheShellWouldSplit() {
    QFETCH(QString, target);
    QFETCH(QString, profile);
    QFETCH(QString, exec);
    std::string text =
        DesktopEntryText(target.toStdString(), std::string(names::kShortcutCaption), profile.toStdString());
    std::string want = "\nExec=" + exec.toStdString() + "\n";
    QVERIFY2(text.find(want) != std::string::npos, text.c_str());
  }

  // The launcher as the desktop reads it (desktop-file-validate) and starts it (gio launch,
  // GLib's own launcher): the program starts with the profile, whatever bytes it holds.
  void launcherStartsTheProgramWhateverTheProfileHolds_data() {
    QTest::addColumn<QByteArray>("profile");  // under the test's folder; null: no USERPROFILE
    QTest::addColumn<QByteArray>("program");  // the program's folder under the test's folder
    QTest::newRow("plain") << QByteArray("/Me Too") << QByteArray("/Me Too/Exec");
    QTest::newRow("equals sign in the profile") << QByteArray("/home/a=b") << QByteArray("/home/a=b/Exec");
    QTest::newRow("profile not UTF-8") << QByteArray("/Zo\xEB %u") << QByteArray("/Zo\xEB %u/Exec");
    QTest::newRow("program not UTF-8") << QByteArray() << QByteArray("/Zo\xEB\\ $x/Exec");
  }
  void launcherStartsTheProgramWhateverTheProfileHolds() {
    const QString gio = QStandardPaths::findExecutable("gio");
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (gio.isEmpty() || validate.isEmpty()) QSKIP("gio or desktop-file-validate is not installed");
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, program);
    TempDir dir;
    const std::string base = dir.Folder() + "run";
    std::filesystem::create_directories(TempDir::FsPath(base + program.toStdString()));
    const std::string target = base + program.toStdString() + "/Rozurazi";
    const std::string out = dir.Folder() + "started";
    dir.Write(target.substr(dir.Folder().size()), "#!/bin/sh\nprintf '%s' \"${USERPROFILE-unset}\" > '" + out + "'\n");
    QCOMPARE(::chmod(target.c_str(), 0755), 0);
    const std::string userProfile = profile.isNull() ? std::string() : base + profile.toStdString();
    const std::string launcher = dir.Folder() + "launcher.desktop";
    dir.Write("launcher.desktop", DesktopEntryText(target, std::string(names::kShortcutCaption), userProfile));
    QProcess check;
    check.start(validate, {QString::fromStdString(launcher)});
    QVERIFY(check.waitForFinished(10000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());

    QProcess launch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("USERPROFILE");
    launch.setProcessEnvironment(env);
    launch.start(gio, {"launch", QString::fromStdString(launcher)});
    QVERIFY(launch.waitForFinished(10000));
    QCOMPARE(launch.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(out), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(TempDir::ReadFile(out), profile.isNull() ? std::string("unset") : userProfile, 5000);
  }

  // The real box: the error's own message under the program's title.
  void errorBoxShowsTheMessage() {
    SetErrorPresenter(nullptr);
    QString title, text;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    bool ran =
        RunGuarded([] { throw IoError("Cannot create file", "/w/Help/A-Report.HLP", "No such file or directory"); });
    QVERIFY(!ran);
    QCOMPARE(title, QString("Rozurazi"));
    QCOMPARE(Shown(text), QString("Cannot create file \"/w/Help/A-Report.HLP\": No such file or directory"));
  }

  // A long path in the box wraps after a folder separator, never inside a name.
  void errorBoxWrapsPathsAtSeparators_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("hyphened names")
        << "Cannot create file \"/home/a-user/BrindlefieldData/Rozurazi/Help/A-Report.HLP\": No such file";
    QTest::newRow("blanks in names")
        << "Cannot open file \"/srv/Shared Days/Race Day Files/Rozurazi/Data/Rozurazi.DAT\": Permission denied";
    QTest::newRow("Windows separators")
        << "Cannot open file \"C:\\Users\\Jo-Ann Smith\\BrindlefieldData\\Rozurazi\\Rozurazi.TXT\": Denied";
  }
  void errorBoxWrapsPathsAtSeparators() {
    QFETCH(QString, text);
    const QString wrappable = WrappableAtSeparators(text);
    QCOMPARE(Shown(wrappable), text);
    const qsizetype open = text.indexOf('"');
    const QString path = text.mid(open + 1, text.indexOf('"', open + 1) - open - 1);
    const QStringList names = path.split(QRegularExpression("[/\\\\]"), Qt::SkipEmptyParts);
    QFontMetrics metrics(QApplication::font("QMessageBoxLabel"));
    // Narrow enough that the path takes several lines, wide enough for its longest name.
    int widest = 0;
    for (const QString& name : names) widest = std::max(widest, metrics.horizontalAdvance(name + "/"));
    for (int width : {widest + 2, widest * 3 / 2, widest * 2}) {
      QTextLayout layout(wrappable, QApplication::font("QMessageBoxLabel"));
      QTextOption option;
      option.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      QStringList lines;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << Shown(wrappable.mid(line.textStart(), line.textLength()));
      }
      layout.endLayout();
      QVERIFY2(lines.size() >= 3, qPrintable(lines.join(" | ")));
      // Every name of the path stands whole on one line.
      for (const QString& name : names) {
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(name); }),
                 qPrintable(name + " split in: " + lines.join(" | ")));
      }
    }
    // Text outside quotes, and quoted text that is no path, is left as it is.
    QCOMPARE(WrappableAtSeparators("no path - here \"a-b c\" x/y"), QString("no path - here \"a-b c\" x/y"));
  }

  // An exception escaping an event handler is reported; the program goes on.
  void handlerErrorsAreReported() {
    QStringList shown;
    SetErrorPresenter([&](const QString& t) { shown << t; });
    Thrower thrower;
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    QCOMPARE(shown, QStringList{"Cannot open file \"/nowhere/Rozurazi.TXT\": No such file"});
    int steps = 0;
    QVERIFY(!RunGuarded([&] {
      ++steps;
      throw std::runtime_error("stop");
      ++steps;
    }));
    QCOMPARE(steps, 1);
    QVERIFY(RunGuarded([&] { ++steps; }));
    QCOMPARE(shown.size(), 2);
    SetErrorPresenter(nullptr);
  }

 private:
  TempDir runtime_;
  TempDir home_;
};

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  PlatformTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "app_platform_test.moc"
