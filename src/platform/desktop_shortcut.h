// The desktop shortcut that starts the program.
#pragma once

#include <string>

namespace rozurazi {

// Writes (or replaces) the shortcut named `caption` on the user's desktop, starting
// `target` in the target's folder. On Windows a shell link "<caption>.lnk"; on Linux a
// launcher "<caption>.desktop", which also carries the USERPROFILE the program was started
// with (on Windows the profile is always the user's). A shortcut that cannot be written is
// simply missing.
void CreateDesktopShortcut(const std::string& target, const std::string& caption);

// The folder the shortcut goes to, without a trailing separator. On Linux the
// XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, else the XDG_DESKTOP_DIR of the
// environment, else ~/Desktop.
std::string DesktopFolder();

#ifndef _WIN32
// The launcher's text for `target`. A non-empty `userProfile` (the USERPROFILE the
// program runs with) is set for the program the launcher starts.
std::string DesktopEntryText(const std::string& target, const std::string& caption,
                             const std::string& userProfile = {});
#endif

}  // namespace rozurazi
