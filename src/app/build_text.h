// The build text shown in the main window's caption: the time of the build that last made
// the program, in seconds since 1970 (SOURCE_DATE_EPOCH when that is set). The build
// writes it anew only when a part of the program changed.
#pragma once

namespace rozurazi {
extern const char* const kBuildText;
}  // namespace rozurazi
