// Shared by the program's Qt tests: a temporary user profile with the work folder laid
// out as the installer leaves it, and a small day of reports.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFont>
#include <QListWidget>
#include <QString>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/decode.h"
#include "data/session.h"
#include "support/test_support.h"
#ifdef _WIN32
#include <memory>

#include "support/win_desktop_value.h"
#endif

namespace rozurazi::test {

// Waits, with the event loop running, until `condition` holds, for at most `ms`.
template <typename F>
bool WaitFor(F condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

#ifdef ROZURAZI_TEST_FONTS
// Qt's offscreen platform on Windows reads its fonts from the folder QT_QPA_FONTDIR names
// and knows no system font names. Wine passes no QT_* variable to a program, so the test
// program sets it itself, before the application object exists, and maps the Windows faces
// the windows ask for to the faces the Linux font configuration gives them.
inline const bool kOffscreenFontsSet = [] {
  qputenv("QT_QPA_FONTDIR", ROZURAZI_TEST_FONTS);
  QFont::insertSubstitution("Courier New", "Liberation Mono");
  QFont::insertSubstitution("Lucida Console", "DejaVu Sans Mono");
  QFont::insertSubstitution("Consolas", "DejaVu Sans Mono");
  QFont::insertSubstitution("Lucida Sans", "DejaVu Sans");
  QFont::insertSubstitution("Lucida Sans Unicode", "DejaVu Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  return true;
}();
#endif

// Folders under the work folder; Help can be left out to show its failure.
struct Layout {
  bool exec = true;
  bool data = true;
  bool help = true;
  bool archive = true;
};

class Profile {
 public:
  explicit Profile(Layout layout = {}, const std::string& subfolder = "") {
    profile_ = dir_.Folder() + subfolder;
    if (!profile_.empty() && profile_.back() == '/') profile_.pop_back();
    work_ = WorkFolderOf(profile_);
    std::filesystem::create_directories(TempDir::FsPath(work_));
    if (layout.exec) std::filesystem::create_directories(TempDir::FsPath(work_ + "Exec"));
    if (layout.data) std::filesystem::create_directories(TempDir::FsPath(work_ + "Data"));
    if (layout.help) std::filesystem::create_directories(TempDir::FsPath(work_ + "Help"));
    if (layout.archive) std::filesystem::create_directories(TempDir::FsPath(work_ + "Archive"));
    home_ = dir_.Folder() + "home";
    std::filesystem::create_directories(TempDir::FsPath(home_ + "/Desktop"));
    // The shortcut goes to this profile's own desktop, never the real one.
    qputenv("HOME", QByteArray::fromStdString(home_));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DESKTOP_DIR");
#ifdef _WIN32
    desktop_ = std::make_unique<DesktopValue>(TempDir::FsPath(home_ + "/Desktop").make_preferred().wstring());
#endif
  }

  // The desktop shortcut that the start-up sequence makes: a shell link on Windows, a
  // launcher elsewhere.
  std::string Shortcut() const {
#ifdef _WIN32
    return home_ + "/Desktop/Brindlefield DEVEROZI.lnk";
#else
    return home_ + "/Desktop/Brindlefield DEVEROZI.desktop";
#endif
  }

  const std::string& work() const { return work_; }
  const std::string& home() const { return home_; }
  std::string Path(const std::string& name) const { return work_ + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(TempDir::FsPath(work_ + name)); }
  std::string Read(const std::string& name) const { return TempDir::ReadFile(work_ + name); }
  void Write(const std::string& name, const std::string& bytes) const { TempDir::WriteFile(work_ + name, bytes); }

  StartupInputs Inputs() const { return {"/opt/rozurazi/Exec/Rozurazi", profile_, "1468363032"}; }

 private:
  TempDir dir_;
  std::string profile_;
  std::string work_;
  std::string home_;
#ifdef _WIN32
  std::unique_ptr<DesktopValue> desktop_;
#endif
};

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The index of the report list's row showing `text`, or -1.
inline int RowOf(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == text) return i;
  }
  return -1;
}

// One report: its section-start line (form feed, "@" key, title) and a few body lines.
inline std::string Report(const std::string& key, int bodyLines) {
  std::string text = "\x0C@" + key + " report of " + key.substr(3) + "\r\n";
  for (int i = 1; i <= bodyLines; ++i) text += " " + key + " line " + std::to_string(i) + " \xB3\xC4\xC4\xB3\r\n";
  return text;
}

// A small day: two E, two A and one X report on tracks of groups A and Y.
inline std::string SmallDay() {
  return "lines before the first report belong to none\r\n" + Report("E01Tam", 3) + Report("E02Bel", 2) +
         Report("A01Tam", 4) + Report("X01Tam", 2) + Report("A02Bel", 3);
}

inline const std::vector<std::string>& SmallDayKeys() {
  static const std::vector<std::string> keys = {"E01Tam", "E02Bel", "A01Tam", "X01Tam", "A02Bel"};
  return keys;
}

// The day's data file for `text`: the header block (block count, day number), then the
// text in whole 4096-byte blocks, each byte stored with its nibbles swapped and inverted.
inline std::string DataFile(const std::string& text, std::uint16_t day) { return EncodeDataFile(text, day); }

}  // namespace rozurazi::test
