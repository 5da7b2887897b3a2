// File names as Windows treats them: compared without regard to (ASCII) letter case, and the
// names it keeps for devices in every folder.
#pragma once

#include <string>
#include <string_view>

namespace rozurazi {

// `name` with its letters a-z made capitals: two names Windows takes for one fold alike.
std::string FoldedName(std::string_view name);
// Whether Windows takes `a` and `b` for one name.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9 and LPT0-LPT9, in any letter case, alone or before a dot
// ("nul.txt" names the device as well).
bool IsDeviceName(std::string_view name);

}  // namespace rozurazi
