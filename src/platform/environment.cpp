#include "platform/environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "platform/win_text.h"
#else
#include <unistd.h>
#endif

namespace rozurazi {

namespace {

std::string Variable(const char* name) {
#ifdef _WIN32
  // The wide call: the ANSI one gives the profile in the local code page, where a name
  // such as "Zoë" may not even be representable. The value may be longer than any fixed
  // buffer, so its size is asked first.
  const std::wstring wname = Widen(name);
  DWORD size = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD got = GetEnvironmentVariableW(wname.c_str(), value.data(), size);
  value.resize(got < size ? got : 0);
  return Narrow(value);
#else
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
#endif
}

// Read during static initialisation, before the program entry runs.
const std::string kProfileAtLoad = ReadEnvironment();

}  // namespace

std::string ReadEnvironment() {
  std::string profile = Variable("USERPROFILE");
#ifndef _WIN32
  if (profile.empty()) profile = Variable("HOME");
#endif
  return profile;
}

std::string RunningProgramPath() {
#ifdef _WIN32
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    if (got < path.size()) return Narrow(std::wstring(path.data(), got));
    path.resize(path.size() * 2);
  }
#else
  std::vector<char> path(4096);
  for (;;) {
    const ssize_t got = readlink("/proc/self/exe", path.data(), path.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < path.size()) return std::string(path.data(), static_cast<std::size_t>(got));
    path.resize(path.size() * 2);
  }
#endif
}

std::string ProgramFilePath(std::string_view name, std::string_view installedFolder) {
  const std::filesystem::path program = std::filesystem::u8path(RunningProgramPath());
  if (!program.is_absolute()) return {};
  const std::filesystem::path own = program.parent_path();
  std::filesystem::path file = own / std::filesystem::u8path(name);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    const std::filesystem::path installed =
        own.parent_path() / std::filesystem::u8path(installedFolder) / std::filesystem::u8path(name);
    if (std::filesystem::exists(installed, ec)) file = installed;
  }
  const std::u8string text = file.u8string();
  return std::string(text.begin(), text.end());
}

const std::string& UserProfile() { return kProfileAtLoad; }

}  // namespace rozurazi
