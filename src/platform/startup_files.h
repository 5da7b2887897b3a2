// The file steps of the start-up sequence done by the system: the desktop shortcut and the
// embedded files. They touch no window, so the sequence runs them on any thread.
#pragma once

#include "data/session.h"

namespace rozurazi {

StartupFileHost& SystemStartupFiles();

}  // namespace rozurazi
