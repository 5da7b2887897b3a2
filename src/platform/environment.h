// The user profile that the work folder hangs from.
#pragma once

#include <string>

namespace rozurazi {

// The user profile as the environment gives it now: USERPROFILE when it is set and not
// empty; on Linux otherwise HOME; otherwise the empty text.
std::string ReadEnvironment();

// The full path of the running program file (UTF-8), read from the system without the
// window system; empty when the system does not say.
std::string RunningProgramPath();

// The user profile read once when the program loaded; it is never read again.
const std::string& UserProfile();

}  // namespace rozurazi
