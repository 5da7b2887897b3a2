// The user profile that the work folder hangs from.
#pragma once

#include <string>
#include <string_view>

namespace rozurazi {

// The user profile as the environment gives it now: USERPROFILE when it is set and not
// empty; on Linux otherwise HOME; otherwise the empty text.
std::string ReadEnvironment();

// The full path of the running program file (UTF-8), read from the system without the
// window system; empty when the system does not say.
std::string RunningProgramPath();

// A file that comes with the running program, as a full path (UTF-8): beside the program (a
// build folder), else in `installedFolder` under the prefix of a program in <prefix>/bin/,
// where a package puts it; the path beside the program when neither exists. Empty when the
// program's own path is not known: a bare or relative name would be looked for along a
// search path or in whatever folder the program was started from.
std::string ProgramFilePath(std::string_view name, std::string_view installedFolder);

// The user profile read once when the program loaded; it is never read again.
const std::string& UserProfile();

}  // namespace rozurazi
