// The desktop shortcut that starts the program.
#pragma once

#include <string>

namespace rozurazi {

// Writes (or replaces) the shortcut named `caption` on the user's desktop, starting
// `target` in the target's folder. On Windows a shell link "<caption>.lnk"; on Linux a
// launcher "<caption>.desktop". A shortcut that cannot be written is simply missing.
void CreateDesktopShortcut(const std::string& target, const std::string& caption);

// The folder the shortcut goes to, without a trailing separator.
std::string DesktopFolder();

#ifndef _WIN32
// The launcher's text for `target`.
std::string DesktopEntryText(const std::string& target, const std::string& caption);
#endif

}  // namespace rozurazi
