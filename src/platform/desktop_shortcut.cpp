#include "platform/desktop_shortcut.h"

#ifdef _WIN32
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include "data/error.h"
#include "platform/win_text.h"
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

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  void** out() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// COM for the calling thread, for as long as the shortcut is being made. A thread that has
// it already (the window thread of the desktop program) keeps it as it was.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

}  // namespace

std::string DesktopFolder() {
  HKEY key;
  std::string folder;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_READ, &key) != ERROR_SUCCESS) {
    return folder;
  }
  // The value's size first: a folder path may be longer than MAX_PATH.
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, L"Desktop", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, L"Desktop", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) ==
        ERROR_SUCCESS) {
      value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
      if (type == REG_EXPAND_SZ) {
        DWORD size = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
        std::wstring expanded(size, L'\0');
        if (size > 0 && ExpandEnvironmentStringsW(value.c_str(), expanded.data(), size) == size) {
          expanded.resize(size - 1);
          value = expanded;
        }
      }
      folder = Narrow(value);
    }
  }
  RegCloseKey(key);
  return folder;
}

void CreateDesktopShortcut(const std::string& target, const std::string& caption) {
  ComScope com;
  ComRef<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
  if (FAILED(hr) || link.get() == nullptr) {
    throw Error("Cannot create the shell link object", {}, SystemMessage(static_cast<unsigned long>(hr)));
  }
  ComRef<IPersistFile> file;
  hr = link->QueryInterface(IID_IPersistFile, file.out());
  if (FAILED(hr) || file.get() == nullptr) {
    throw Error("Cannot create the shell link object", {}, SystemMessage(static_cast<unsigned long>(hr)));
  }
  // Setting and saving the link are not checked: a shortcut that cannot be made is missing.
  link->SetPath(WidePath(target).c_str());
  link->SetWorkingDirectory(WidePath(FolderOf(target)).c_str());
  const std::string path = DesktopFolder() + "\\" + caption + ".lnk";
  file->Save(WidePath(path).c_str(), TRUE);
}

#else

namespace {

// The icon of the installed program in the desktop's icon theme.
constexpr const char* kIconName = ROZURAZI_APP_ID;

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

// The length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t Utf8SequenceAt(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing above U+10FFFF.
  if ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) > 0x9F) || (c == 0xF0 && b(i + 1) < 0x90) ||
      (c == 0xF4 && b(i + 1) > 0x8F))
    return 0;
  return n;
}

bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0, n = 0; i < s.size(); i += n)
    if ((n = Utf8SequenceAt(s, i)) == 0) return false;
  return true;
}

// `bytes` as a printf(1) format that prints them back: UTF-8 and printable ASCII as they
// are (so the launcher stays readable), everything else as an octal escape.
std::string PrintfFormat(const std::string& bytes) {
  static const char kOctal[] = "01234567";
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t n = Utf8SequenceAt(bytes, i);
    if (c == '%') {
      out += "%%";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (n > 1 || (n == 1 && c >= 0x20 && c < 0x7F && !(i == 0 && c == '-'))) {
      out.append(bytes, i, n);
      i += n;
      continue;
    } else {
      out += {'\\', kOctal[c >> 6], kOctal[(c >> 3) & 7], kOctal[c & 7]};
    }
    ++i;
  }
  return out;
}

// The Exec value that starts `target` with USERPROFILE set to `userProfile` (none when
// empty). env(1) does it where it can; where it cannot, a shell does: env takes any word
// with "=" for one more assignment (a profile "/home/a=b" puts one in the program's path), and
// a launcher is UTF-8 text, which a name in another encoding is not; the shell gets such
// names as printf formats and makes the bytes again.
std::string ExecValue(const std::string& target, const std::string& userProfile) {
  const bool plain =
      IsUtf8(target) && IsUtf8(userProfile) && (userProfile.empty() || target.find('=') == std::string::npos);
  if (plain) {
    if (userProfile.empty()) return ExecArgument(target);
    return "env " + ExecArgument("USERPROFILE=" + userProfile) + " " + ExecArgument(target);
  }
  const std::string program = ExecArgument(PrintfFormat(target));
  if (userProfile.empty())
    return "/bin/sh -c " + ExecArgument(R"(p=$(printf "$1/"); exec "${p%/}")") + " rozurazi " + program;
  return "/bin/sh -c " +
         ExecArgument(R"(u=$(printf "$1/"); p=$(printf "$2/"); export USERPROFILE="${u%/}"; exec "${p%/}")") +
         " rozurazi " + ExecArgument(PrintfFormat(userProfile)) + " " + program;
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
  // The profile the program was started with goes along, so the launcher opens the same
  // work folder.
  const std::string exec = ExecValue(target, userProfile);
  // A folder that is not UTF-8 cannot be written in the launcher; the program needs none.
  const std::string folder = FolderOf(target);
  std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeString(caption) + "\n";
  text += "Exec=" + EscapeString(exec) + "\n";
  if (IsUtf8(folder)) text += "Path=" + EscapeString(folder) + "\n";
  text += std::string("Icon=") + kIconName + "\nTerminal=false\n";
  return text;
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
