#include "platform/desktop_shortcut.h"

#ifdef _WIN32
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <stdexcept>
#else
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "data/file.h"
#include "data/text_io.h"
#endif

namespace rozurazi {

namespace {

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

#ifdef _WIN32

std::string DesktopFolder() {
  HKEY key;
  std::string folder;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(key, "Desktop", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
      folder = buffer;
    }
    RegCloseKey(key);
  }
  return folder;
}

void CreateDesktopShortcut(const std::string& target, const std::string& caption) {
  IShellLinkA* link = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link));
  if (FAILED(hr) || link == nullptr) throw std::runtime_error("Cannot create the shell link object");
  IPersistFile* file = nullptr;
  hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (FAILED(hr) || file == nullptr) {
    link->Release();
    throw std::runtime_error("Cannot create the shell link object");
  }
  link->SetPath(target.c_str());
  link->SetWorkingDirectory(FolderOf(target).c_str());
  std::string path = DesktopFolder() + "\\" + caption + ".lnk";
  int wide = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wpath(static_cast<std::size_t>(wide > 0 ? wide : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wpath.data(), wide);
  file->Save(wpath.c_str(), TRUE);
  file->Release();
  link->Release();
}

#else

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A value of the launcher's string type: backslash and line ends escaped.
std::string EscapeString(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The program as one argument of the Exec key: quoted when it holds a reserved
// character, with the characters special inside quotes escaped, then "%" doubled.
std::string ExecArgument(const std::string& target) {
  bool quote = target.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string arg;
  for (char c : target) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    if (c == '%') arg += '%';
    arg += c;
  }
  return quote ? "\"" + arg + "\"" : arg;
}

// A folder value as the desktop's folder: absolute, or under "$HOME"; otherwise empty.
std::string AbsoluteFolder(std::string value, const std::string& home) {
  if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) value = home + value.substr(5);
  if (value.empty() || value.front() != '/') return {};
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

// The desktop folder named in user-dirs.dirs, or empty when the file names none.
std::string UserDirsDesktop(const std::string& home) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  // The desktop folder named in the user's folder list; a list that is missing or cannot be
  // read leaves the default.
  const std::string listPath = config + "/user-dirs.dirs";
  std::optional<LineReader> dirs;
  try {
    if (FileExists(listPath)) dirs.emplace(listPath);
  } catch (const Error&) {
  }
  std::string line;
  while (dirs) {
    try {
      if (!dirs->ReadLine(line)) break;
    } catch (const Error&) {
      break;
    }
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 16, "XDG_DESKTOP_DIR=") != 0) continue;
    std::string value = line.substr(start + 16);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string folder = AbsoluteFolder(value, home);
    if (!folder.empty()) return folder;  // only absolute or $HOME-relative paths count
  }
  return {};
}

}  // namespace

// As the desktop's own look-up does it: the file sets XDG_DESKTOP_DIR over whatever the
// environment held, the environment's value serves when the file names none, and
// ~/Desktop when neither does.
std::string DesktopFolder() {
  const std::string home = Env("HOME");
  std::string folder = UserDirsDesktop(home);
  if (folder.empty()) folder = AbsoluteFolder(Env("XDG_DESKTOP_DIR"), home);
  return folder.empty() ? home + "/Desktop" : folder;
}

std::string DesktopEntryText(const std::string& target, const std::string& caption, const std::string& userProfile) {
  std::string exec = ExecArgument(target);
  // The profile the program was started with goes along, so the launcher opens the same
  // work folder; env(1) sets it, the value one quoted argument like the program's path.
  if (!userProfile.empty()) exec = "env " + ExecArgument("USERPROFILE=" + userProfile) + " " + exec;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         EscapeString(caption) +
         "\n"
         "Exec=" +
         EscapeString(exec) +
         "\n"
         "Path=" +
         EscapeString(FolderOf(target)) +
         "\n"
         "Terminal=false\n";
}

void CreateDesktopShortcut(const std::string& target, const std::string& caption) {
  std::string path = DesktopFolder() + "/" + caption + ".desktop";
  std::string text = DesktopEntryText(target, caption, Env("USERPROFILE"));
  // A desktop that takes no launcher costs the program nothing: the shortcut is left out.
  try {
    File file = File::Create(path);
    try {
      file.Write(text.data(), text.size());
      file.Close();
    } catch (const Error&) {
      file.Abandon();
      DeleteFile(path);  // no half-written launcher on the desktop
      return;
    }
  } catch (const Error&) {
    return;
  }
  // Desktops start only launchers marked executable.
  ::chmod(path.c_str(), 0755);
}

#endif

}  // namespace rozurazi
