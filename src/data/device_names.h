// Names that Windows keeps for devices in every folder.
#pragma once

#include <string_view>

namespace rozurazi {

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9 and LPT0-LPT9, in any letter case, alone or before a dot
// ("nul.txt" names the device as well).
bool IsDeviceName(std::string_view name);

}  // namespace rozurazi
