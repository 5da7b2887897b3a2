// Windows test helper: the registry's Desktop folder value ("Shell Folders") pointed at
// another folder for as long as the object lives, where the shell link is then made.
#pragma once

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>
// windows.h names GDI's TextOutA/W through a macro; the print interface's own TextOut keeps
// its name whether this header comes before its declaration or after.
#undef TextOut

#include <string>

namespace rozurazi::test {

inline constexpr const wchar_t* kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Points the registry's Desktop folder elsewhere for one test, and back afterwards.
class DesktopValue {
 public:
  explicit DesktopValue(const std::wstring& folder) {
    // The shell writes its "Shell Folders" values when it first resolves a path in a
    // process; that happens now, so that the value set here is the one the shortcut finds.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* warm = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&warm)))) {
      wchar_t self[MAX_PATH] = {};
      GetModuleFileNameW(nullptr, self, MAX_PATH);
      warm->SetPath(self);
      warm->Release();
    }
    CoUninitialize();
    RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key_, L"Desktop", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
      old_.assign(bytes, '\0');
      oldType_ = type;
      RegQueryValueExW(key_, L"Desktop", nullptr, &type, reinterpret_cast<BYTE*>(old_.data()), &bytes);
      hadOld_ = true;
    }
    Set(folder);
  }
  ~DesktopValue() {
    if (hadOld_) {
      RegSetValueExW(key_, L"Desktop", 0, oldType_, reinterpret_cast<const BYTE*>(old_.data()),
                     static_cast<DWORD>(old_.size()));
    } else {
      RegDeleteValueW(key_, L"Desktop");
    }
    RegCloseKey(key_);
  }
  DesktopValue(const DesktopValue&) = delete;
  DesktopValue& operator=(const DesktopValue&) = delete;

  void Set(const std::wstring& folder) {
    RegSetValueExW(key_, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY key_ = nullptr;
  std::string old_;
  DWORD oldType_ = REG_SZ;
  bool hadOld_ = false;
};

}  // namespace rozurazi::test
