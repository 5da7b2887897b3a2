// The shell's platform pieces on Linux: instance guard, environment, embedded files,
// desktop shortcut and the error report.
#include <sys/stat.h>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/desktop_shortcut.h"
#include "platform/embedded_files.h"
#include "platform/environment.h"
#include "platform/error_report.h"
#include "platform/instance_guard.h"
#include "test_support.h"

using namespace rozurazi;

namespace {

void SetEnv(const char* name, const QByteArray& value, bool set) {
  if (set) {
    qputenv(name, value);
  } else {
    qunsetenv(name);
  }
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
    QCOMPARE(InstanceGuardPath("x"), (std::filesystem::temp_directory_path() / "x").string());
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Folder() + "missing/"));
    QVERIFY(AcquireInstanceGuard("unmakeable", 0));  // no lock can be made: the start is not refused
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

    QVERIFY_THROWS_EXCEPTION(ResourceError, EmbeddedFileBytes("Q"));
    QVERIFY_THROWS_EXCEPTION(ResourceError, CopyResourceToFile("a", dir.Path("lower.HLP")));
    QVERIFY(!dir.Exists("lower.HLP"));
    QVERIFY_THROWS_EXCEPTION(IoError, CopyResourceToFile("A", dir.Path("no-such-folder/A-Report.HLP")));
  }

  void desktopFolder_data() {
    QTest::addColumn<QByteArray>("dirs");  // ~/.config/user-dirs.dirs, or null for none
    QTest::addColumn<QString>("folder");   // under HOME
    QTest::newRow("no file") << QByteArray() << "/Desktop";
    QTest::newRow("home relative")
        << QByteArray("# made by xdg\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Work Desk\"\n")
        << "/Work Desk";
    QTest::newRow("absolute") << QByteArray("XDG_DESKTOP_DIR=\"@HOME@/abs/\"\n") << "/abs";
    QTest::newRow("relative path ignored") << QByteArray("XDG_DESKTOP_DIR=\"Desk\"\n") << "/Desktop";
  }
  void desktopFolder() {
    QFETCH(QByteArray, dirs);
    QFETCH(QString, folder);
    TempDir home;
    std::string homePath = home.Folder().substr(0, home.Folder().size() - 1);
    qputenv("HOME", QByteArray::fromStdString(homePath));
    if (!dirs.isNull()) {
      home.MakeDir(".config");
      home.Write(".config/user-dirs.dirs", dirs.replace("@HOME@", QByteArray::fromStdString(homePath)).toStdString());
    }
    QCOMPARE(QString::fromStdString(DesktopFolder()), QString::fromStdString(homePath) + folder);
    qputenv("HOME", QByteArray::fromStdString(home_.Folder()));
  }

  void shortcutLauncher() {
    TempDir home;
    std::string homePath = home.Folder().substr(0, home.Folder().size() - 1);
    qputenv("HOME", QByteArray::fromStdString(homePath));
    const std::string link = homePath + "/Desktop/Brindlefield DEVEROZI.desktop";
    const std::string target = "/u/Me Too/BrindlefieldData/Rozurazi/Exec/Rozurazi";

    CreateDesktopShortcut(target, std::string(names::kShortcutCaption));  // no desktop folder: silently nothing
    QVERIFY(!std::filesystem::exists(link));

    home.MakeDir("Desktop");
    CreateDesktopShortcut("/old/Rozurazi", std::string(names::kShortcutCaption));
    CreateDesktopShortcut(target, std::string(names::kShortcutCaption));
    QCOMPARE(TempDir::ReadFile(link), std::string("[Desktop Entry]\nType=Application\nName=Brindlefield DEVEROZI\n"
                                                  "Exec=\"/u/Me Too/BrindlefieldData/Rozurazi/Exec/Rozurazi\"\n"
                                                  "Path=/u/Me Too/BrindlefieldData/Rozurazi/Exec/\nTerminal=false\n"));
    struct stat st {};
    QCOMPARE(::stat(link.c_str(), &st), 0);
    QVERIFY((st.st_mode & S_IXUSR) != 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(homePath + "/Desktop")) files += e.is_regular_file();
    QCOMPARE(files, 1);
    qputenv("HOME", QByteArray::fromStdString(home_.Folder()));
  }

  void launcherQuotesWhatTheShellWouldSplit_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/a/Exec/Rozurazi"
                           << "/a/Exec/Rozurazi";
    QTest::newRow("dollar and quote") << "/a $b\"c/R"
                                      << "\"/a \\\\$b\\\\\"c/R\"";
    QTest::newRow("percent doubled") << "/a%b/R"
                                     << "/a%%b/R";
    QTest::newRow("backslash") << "/a\\b/R"
                               << "\"/a\\\\\\\\b/R\"";
  }
  void launcherQuotesWhatTheShellWouldSplit() {
    QFETCH(QString, target);
    QFETCH(QString, exec);
    std::string text = DesktopEntryText(target.toStdString(), std::string(names::kShortcutCaption));
    std::string want = "\nExec=" + exec.toStdString() + "\n";
    QVERIFY2(text.find(want) != std::string::npos, text.c_str());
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
    QCOMPARE(text, QString("Cannot create file \"/w/Help/A-Report.HLP\": No such file or directory"));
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
