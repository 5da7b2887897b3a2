// The user profile that the work folder hangs from.
#pragma once

#include <string>

namespace rozurazi {

// The user profile as the environment gives it now: USERPROFILE when it is set and not
// empty; on Linux otherwise HOME; otherwise the empty text.
std::string ReadEnvironment();

// The user profile read once when the program loaded; it is never read again.
const std::string& UserProfile();

}  // namespace rozurazi
