#include "platform/environment.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include "platform/win_text.h"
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

const std::string& UserProfile() { return kProfileAtLoad; }

}  // namespace rozurazi
