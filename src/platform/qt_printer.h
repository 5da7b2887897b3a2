// The real printer object and raw spooler of this system.
#pragma once

#include <memory>
#include <string>

#include "print/printer.h"

namespace rozurazi {

// The system's printers (CUPS queues here), the default one current at first.
std::unique_ptr<Printer> MakeSystemPrinter();

enum class PdfPaper { Letter, Legal, A4 };
// A printer that writes `pdfPath`: 720 device units per inch, a printable area a quarter
// inch inside the paper's edges.
std::unique_ptr<Printer> MakePdfPrinter(const std::string& pdfPath, PdfPaper paper);

}  // namespace rozurazi
