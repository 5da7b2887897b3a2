#include "platform/environment.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace rozurazi {

namespace {

std::string Variable(const char* name) {
#ifdef _WIN32
  // The value may be longer than any fixed buffer: ask for its size first.
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  DWORD got = GetEnvironmentVariableA(name, value.data(), size);
  value.resize(got < size ? got : 0);
  return value;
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
