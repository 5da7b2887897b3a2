// Sends a finished printer-language file to a printer unchanged, as one raw job.
#pragma once

#include <cstddef>
#include <string>

#include "print/raw_spooler.h"

namespace rozurazi {

constexpr std::size_t kSpoolBlockSize = 16384;
constexpr const char* kSpoolJobTitle = "Rozurazi";

// Sends `path` to `printerName` through `spooler` in 16,384-byte pieces. SpoolError when the
// spooler refuses the job; IoError when the file cannot be read.
void SpoolRaw(const std::string& path, const std::string& printerName, RawSpooler& spooler);

}  // namespace rozurazi
