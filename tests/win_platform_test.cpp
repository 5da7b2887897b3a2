// The Win32 half of the platform layer, run as a Windows program (under Wine here): the
// named-mutex guard against a second process, the profile read through the wide calls,
// the embedded files as resources of the program file, and the shell link placed where
// the registry's Desktop folder points.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/error.h"
#include "data/work_folder.h"
#include "platform/desktop_shortcut.h"
#include "platform/embedded_files.h"
#include "platform/environment.h"
#include "platform/instance_guard.h"
#include "platform/win_text.h"
#include "support/win_desktop_value.h"

namespace rozurazi {
namespace {

namespace fs = std::filesystem;
using test::DesktopValue;

fs::path U8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string U8String(const fs::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder under the temp folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    for (;;) {
      path_ = fs::temp_directory_path() / ("rozurazi-win-" + std::to_string(rd()));
      if (fs::create_directory(path_)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  // A path inside, from UTF-8 parts joined by "/".
  fs::path operator/(const std::string& utf8) const { return path_ / U8Path(utf8); }

 private:
  fs::path path_;
};

std::wstring ThisProgram() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// A child run of this test program in one of the modes that main() answers.
class Child {
 public:
  // `environment`: extra NAME=VALUE entries, or a NAME= entry to remove NAME.
  Child(const std::wstring& arguments, const std::vector<std::wstring>& environment = {}) {
    std::wstring command = L"\"" + ThisProgram() + L"\" " + arguments;
    std::wstring block;
    bool custom = !environment.empty();
    if (custom) {
      wchar_t* current = GetEnvironmentStringsW();
      for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
        std::wstring e = entry;
        bool replaced = false;
        for (const std::wstring& mine : environment) {
          std::wstring name = mine.substr(0, mine.find(L'=') + 1);
          if (_wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0) replaced = true;
        }
        if (!replaced) block += e + L'\0';
      }
      FreeEnvironmentStringsW(current);
      for (const std::wstring& mine : environment) {
        if (mine.back() != L'=') block += mine + L'\0';
      }
      block += L'\0';
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                              custom ? block.data() : nullptr, nullptr, &startup, &info_) != 0;
    if (started_) CloseHandle(info_.hThread);
  }
  ~Child() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hProcess);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return started_; }
  // The exit code once the child has ended within `ms`, else nothing.
  std::optional<DWORD> Wait(DWORD ms) {
    if (WaitForSingleObject(info_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION info_ = {};
};

std::wstring UniqueName(const wchar_t* stem) {
  static int serial = 0;
  return std::wstring(stem) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
}

// ---------------------------------------------------------------- instance guard

struct GuardCase {
  const char* what;
  int childHoldsMs;      // how long the child keeps running once it holds the guard
  bool waitForChildEnd;  // take the guard only after the child has ended
  bool expectTaken;
  int minMs, maxMs;  // how long AcquireInstanceGuard may take
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.what; }

class InstanceGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(InstanceGuardTest, SecondProcess) {
  const GuardCase& c = GetParam();
  const std::wstring guard = UniqueName(L"!RozuraziTest@@@");
  const std::wstring ready = UniqueName(L"RozuraziTestReady");
  HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
  ASSERT_NE(readyEvent, nullptr);
  Child child(L"--hold-guard " + guard + L" " + std::to_wstring(c.childHoldsMs) + L" " + ready);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(WaitForSingleObject(readyEvent, 20000), WAIT_OBJECT_0) << "the child never took the guard";
  CloseHandle(readyEvent);
  if (c.waitForChildEnd) {
    ASSERT_EQ(child.Wait(20000), std::optional<DWORD>(0));
  }

  const auto start = std::chrono::steady_clock::now();
  const bool taken = AcquireInstanceGuard(Narrow(guard), kInstanceGuardWaitMs);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(taken, c.expectTaken);
  EXPECT_GE(ms, c.minMs);
  EXPECT_LE(ms, c.maxMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceGuardTest,
                         ::testing::Values(
                             // The first instance runs on: the second start is refused after the whole wait.
                             GuardCase{"HeldThroughTheWait", 8000, false, false, 1900, 6000},
                             // The first instance ended without releasing it: an abandoned guard is free at once.
                             GuardCase{"HolderEnded", 0, true, true, 0, 1500},
                             // The first instance ends during the wait: the second start goes on when it has.
                             GuardCase{"HolderEndsDuringTheWait", 500, false, true, 200, 1950}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- environment

struct ProfileCase {
  const char* what;
  std::optional<std::string> value;  // nothing: USERPROFILE unset
  std::string expected;
};

void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.what; }

class UserProfileTest : public ::testing::TestWithParam<ProfileCase> {};

// Read when the program loads, in a process started with that environment.
TEST_P(UserProfileTest, ReadWhenTheProgramLoads) {
  const ProfileCase& c = GetParam();
  TempFolder dir;
  const fs::path out = dir / "profile.txt";
  const std::wstring entry = L"USERPROFILE=" + (c.value ? Widen(*c.value) : std::wstring());
  Child child(L"--print-profile \"" + out.wstring() + L"\"", {entry});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.Wait(20000), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(out), c.expected);
}

// Read again on demand through the wide call.
TEST_P(UserProfileTest, ReadEnvironmentNow) {
  const ProfileCase& c = GetParam();
  const std::string before = ReadEnvironment();
  if (c.value) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", Widen(*c.value).c_str()));
  } else {
    ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", nullptr));
  }
  EXPECT_EQ(ReadEnvironment(), c.expected);
  SetEnvironmentVariableW(L"USERPROFILE", Widen(before).c_str());
}

const std::string kLongProfile = "C:\\Users\\" + std::string(300, 'p');

INSTANTIATE_TEST_SUITE_P(
    Cases, UserProfileTest,
    ::testing::Values(ProfileCase{"Plain", "C:\\Users\\me", "C:\\Users\\me"},
                      ProfileCase{"Accented", "C:\\Users\\Zo\xC3\xAB", "C:\\Users\\Zo\xC3\xAB"},
                      // Outside the local code page, and outside the 16-bit plane (a surrogate pair).
                      ProfileCase{"OtherScripts", "C:\\Users\\\xD0\x90\xD0\xBD\xD1\x8F \xE5\xB1\xB1 \xF0\x9F\x90\x8E",
                                  "C:\\Users\\\xD0\x90\xD0\xBD\xD1\x8F \xE5\xB1\xB1 \xF0\x9F\x90\x8E"},
                      ProfileCase{"LongerThanAnyFixedBuffer", kLongProfile, kLongProfile},
                      ProfileCase{"Unset", std::nullopt, ""}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- embedded files

// The source file of each embedded file; "X" carries the bytes of "A".
std::string SourceResource(std::string_view name) {
  static const std::pair<const char*, const char*> kSources[] = {
      {"A", "A-Report.HLP"}, {"X", "A-Report.HLP"}, {"E", "E-Report.HLP"}, {"B", "B-Report.HLP"}, {"Z", "DezoDump.LST"},
  };
  for (const auto& [resource, file] : kSources) {
    if (name == resource) return ReadBytes(U8Path(std::string(ROZURAZI_RESOURCES) + "/" + file));
  }
  return {};
}

TEST(EmbeddedFiles, EveryFileIsCarriedAsADataResourceOfTheProgram) {
  for (const names::EmbeddedTarget& target : names::kEmbeddedTargets) {
    const std::string expected = SourceResource(target.resource);
    ASSERT_FALSE(expected.empty()) << target.resource;
    EXPECT_EQ(std::string(EmbeddedFileBytes(target.resource)), expected) << target.resource;
  }
  EXPECT_EQ(EmbeddedFileBytes("X"), EmbeddedFileBytes("A"));
  EXPECT_THROW(EmbeddedFileBytes("Q"), ResourceError);
  EXPECT_THROW(EmbeddedFileBytes("a"), ResourceError);
}

TEST(EmbeddedFiles, WrittenIntoAWorkFolderOfAnyName) {
  TempFolder dir;
  const std::string work = U8String(dir.path()) + "/Zo\xC3\xAB \xE5\xB1\xB1/";
  fs::create_directories(U8Path(work + "Help"));
  // A longer file left from before is replaced, not overwritten in part.
  WriteBytes(U8Path(work + std::string(names::kHelpE)), std::string(20000, 'x'));
  for (const names::EmbeddedTarget& target : names::kEmbeddedTargets) {
    CopyResourceToFile(target.resource, work + std::string(target.path));
  }
  for (const names::EmbeddedTarget& target : names::kEmbeddedTargets) {
    EXPECT_EQ(ReadBytes(U8Path(work + std::string(target.path))), std::string(EmbeddedFileBytes(target.resource)))
        << target.path;
  }
  // No Help folder: the file cannot be created.
  EXPECT_THROW(CopyResourceToFile("A", U8String(dir.path()) + "/none/Help/A-Report.HLP"), IoError);
}

TEST(ProgramFile, CarriesItsIconAndVersion) {
  EXPECT_NE(FindResourceW(nullptr, L"IDI_ICON1", MAKEINTRESOURCEW(14)), nullptr);  // RT_GROUP_ICON
  const std::wstring self = ThisProgram();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(self.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(self.c_str(), 0, size, info.data()));
  wchar_t* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductName", reinterpret_cast<void**>(&value),
                             &length));
  EXPECT_EQ(std::wstring(value), L"Rozurazi");
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), static_cast<unsigned>(ROZURAZI_VERSION_MAJOR));
}

// ---------------------------------------------------------------- desktop shortcut

struct LinkFields {
  std::wstring path;
  std::wstring workingDirectory;
};

std::optional<LinkFields> ReadLink(const fs::path& file) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<LinkFields> fields;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      if (SUCCEEDED(persist->Load(file.wstring().c_str(), STGM_READ))) {
        wchar_t buffer[32768] = {};
        LinkFields f;
        if (SUCCEEDED(link->GetPath(buffer, 32768, nullptr, SLGP_RAWPATH))) f.path = buffer;
        buffer[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, 32768))) f.workingDirectory = buffer;
        fields = f;
      }
      persist->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return fields;
}

struct ShortcutCase {
  const char* what;
  std::string desktop;  // under the test's folder
  std::string exec;     // the program's folder, under the test's folder
};

void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.what; }

class DesktopShortcutTest : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(DesktopShortcutTest, MadeWhereTheRegistryPointsWithItsTargetAndCaption) {
  const ShortcutCase& c = GetParam();
  TempFolder dir;
  const fs::path desktop = dir / c.desktop;
  fs::create_directories(desktop);
  fs::create_directories(dir / c.exec);
  // The work folder as the program spells it: "/" between its parts.
  const std::string execFolder = U8String(dir.path()) + "/" + c.exec + "/";
  const std::string target = execFolder + std::string(names::kProgramFile);
  WriteBytes(U8Path(target), "MZ");
  DesktopValue value(desktop.wstring());
  EXPECT_EQ(DesktopFolder(), U8String(desktop));

  // Made twice, as two starts make it: one shortcut, the second replacing the first.
  CreateDesktopShortcut(execFolder + "old.exe", std::string(names::kShortcutCaption));
  CreateDesktopShortcut(target, std::string(names::kShortcutCaption));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(desktop)) files.push_back(U8String(entry.path().filename()));
  EXPECT_EQ(files, std::vector<std::string>(1, std::string(names::kShortcutCaption) + ".lnk"));

  const std::optional<LinkFields> link = ReadLink(desktop / (std::string(names::kShortcutCaption) + ".lnk"));
  ASSERT_TRUE(link.has_value()) << "no readable shell link";
  EXPECT_EQ(fs::path(link->path), U8Path(target).make_preferred());
  EXPECT_EQ(fs::path(link->workingDirectory), U8Path(execFolder).make_preferred());
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopShortcutTest,
                         ::testing::Values(ShortcutCase{"Plain", "Desktop", "me/Exec"},
                                           ShortcutCase{"NonAsciiFolders", "Bureau de Zo\xC3\xAB",
                                                        "Zo\xC3\xAB/BrindlefieldData/Rozurazi/Exec"}),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) {
                           return std::string(info.param.what);
                         });

// A Desktop folder that does not exist: no shortcut, and no error either.
TEST(DesktopShortcut, AFolderThatCannotTakeItLeavesItMissingQuietly) {
  TempFolder dir;
  DesktopValue value((dir / "no such folder").wstring());
  EXPECT_NO_THROW(CreateDesktopShortcut(U8String(dir / "Rozurazi.EXE"), std::string(names::kShortcutCaption)));
  EXPECT_FALSE(fs::exists(dir / "no such folder"));
}

// ---------------------------------------------------------------- child modes

// --hold-guard NAME MS EVENT: take the guard, say so, keep running MS, end without releasing.
int HoldGuard(const std::vector<std::wstring>& args) {
  if (args.size() != 3) return 2;
  if (!AcquireInstanceGuard(Narrow(args[0]), 0)) return 3;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, args[2].c_str());
  if (ready == nullptr) return 4;
  SetEvent(ready);
  Sleep(static_cast<DWORD>(std::stoi(args[1])));
  ExitProcess(0);
}

// --print-profile FILE: the profile as read when the program loaded, as UTF-8 bytes.
int PrintProfile(const std::vector<std::wstring>& args) {
  if (args.size() != 1) return 2;
  FILE* out = _wfopen(args[0].c_str(), L"wb");
  if (out == nullptr) return 3;
  const std::string& profile = UserProfile();
  const bool ok = std::fwrite(profile.data(), 1, profile.size(), out) == profile.size();
  return std::fclose(out) == 0 && ok ? 0 : 4;
}

}  // namespace
}  // namespace rozurazi

int main(int argc, char** argv) {
  int wargc = 0;
  wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
  if (wargv != nullptr && wargc >= 2) {
    const std::wstring mode = wargv[1];
    const std::vector<std::wstring> rest(wargv + 2, wargv + wargc);
    if (mode == L"--hold-guard") return rozurazi::HoldGuard(rest);
    if (mode == L"--print-profile") return rozurazi::PrintProfile(rest);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
