// The raw spooler of this system (libcups here, the Windows spooler there), without Qt.
#pragma once

#include <memory>
#include <string>

#include "print/raw_spooler.h"

namespace rozurazi {

// A print server that does not answer for this long, in seconds, ends the job with a
// SpoolError naming the printer; ROZURAZI_PRINT_SERVER_TIMEOUT (seconds, 1 to 3600) sets
// another time for a test or a slow network.
constexpr int kPrintServerTimeoutSeconds = 30;
int PrintServerTimeoutSeconds();

std::unique_ptr<RawSpooler> MakeSystemSpooler();

// Asks the print server whether it answers, within the timeout: when it does not, a
// SpoolError naming `printer`, or without one a PrinterError naming the server; PrintCancelled when `progress` says the
// user cancelled meanwhile. A server that cannot be reached at all passes (there are no printers then, which the
// printer object says). Qt's own calls to the server wait without a limit, so a print asks
// this before it makes or uses the printer object. Nothing to ask on Windows, whose spooler
// is local.
void RequirePrintServer(const std::string& printer, const PrintProgress* progress = nullptr);

// The system's default printer; PrinterError when there is none.
std::string DefaultPrinterName();

}  // namespace rozurazi
