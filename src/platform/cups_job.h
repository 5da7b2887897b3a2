// The jobs this program sends to a CUPS print server, over connections of their own whose
// waits end after the print server timeout, or at once when the user cancels. The raw spooler
// is one of them; the printer object's documents, drawn into a file, are another.
#pragma once

#ifndef _WIN32

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/raw_spooler.h"

namespace rozurazi {

using CupsJobOptions = std::vector<std::pair<std::string, std::string>>;

// A spooler whose jobs are documents of `format` (a MIME type; CUPS_FORMAT_AUTO lets the
// server tell) with the job options `options` (name, value).
std::unique_ptr<RawSpooler> MakeCupsSpooler(std::string format, CupsJobOptions options);

}  // namespace rozurazi

#endif  // _WIN32
