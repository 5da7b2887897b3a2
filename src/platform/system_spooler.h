// The raw spooler of this system (libcups here, the Windows spooler there), without Qt.
#pragma once

#include <memory>
#include <string>

#include "print/raw_spooler.h"

namespace rozurazi {

std::unique_ptr<RawSpooler> MakeSystemSpooler();

// The system's default printer; PrinterError when there is none.
std::string DefaultPrinterName();

}  // namespace rozurazi
