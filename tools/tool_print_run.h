// What print, print-file and schedule share in rozurazi-tool (the PCL modes) and in
// rozurazi-tool-qt (every mode): the checked rows of a work folder, the split merged back
// however a command ends, and print and print-file, whose PCL modes need no drawing printer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/reports.h"
#include "data/settings.h"
#include "print/print_request.h"
#include "print/printer.h"
#include "tools/tool_args.h"

namespace rozurazi::tool {

// The printer a WIN mode draws on: --pdf OUT (legal paper when `legal`), --printer NAME or
// the system's default printer.
using DrawingPrinterMaker = std::unique_ptr<Printer> (*)(const Arguments& a, bool legal);

// --darkness light|medium|dark|extradark, or none.
std::optional<PrintDarkness> DarknessOf(const Arguments& a);

// The rows the window would show, checked by the default marks or, with --keys K,..., just
// the rows of those keys (UsageError for a key the list does not show).
std::vector<CatalogueRow> CheckedRows(const SettingsRecord& settings, const ReportStore& keys, const Arguments& a);

// The lock of the work folder that --pdf OUT goes into, when that is not `workFolder` (whose
// lock WithSplit takes); no lock without --pdf or for a PDF outside any work folder.
FolderLock LockPdfFolder(const Arguments& a, const std::string& workFolder);

// Splits `folder`, runs `body` on the split and merges the reports back however it ends, as
// closing the window would; holds the folder's lock throughout.
void WithSplit(const std::string& folder, const std::function<void(const ReportStore&, const ScheduleLines&)>& body);

// print DIR --mode N ... and print-file PRN --mode N ...
int RunPrintWith(const Arguments& a, DrawingPrinterMaker drawing);
int RunPrintFileWith(const Arguments& a, DrawingPrinterMaker drawing);

}  // namespace rozurazi::tool
