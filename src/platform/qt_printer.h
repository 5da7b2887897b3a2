// The real printer object of this system, over Qt.
#pragma once

#include <memory>
#include <string>

#include "print/printer.h"

class QPrinter;

namespace rozurazi {

// The system's printers (CUPS queues here), the default one current at first.
std::unique_ptr<Printer> MakeSystemPrinter();

enum class PdfPaper { Letter, Legal, A4 };
// A printer that writes `pdfPath`: 720 device units per inch, a printable area a quarter
// inch inside the paper's edges.
std::unique_ptr<Printer> MakePdfPrinter(const std::string& pdfPath, PdfPaper paper);

// A printer object that draws on `target` as it stands, never spooling on its own: for a
// print preview's QPrinter. `target` must outlive it.
std::unique_ptr<Printer> MakePrinterOn(QPrinter& target);

// The QPrinter behind a Qt printer object (nullptr for others), for the print-setup dialog
// and the print preview. A printer or a PDF file chosen on it in the print-setup dialog
// becomes the object's current choice; a later SetPrinterIndex chooses a printer again.
QPrinter* QtPrinterOf(Printer& printer);

// True when the system's printer object writes a PDF file chosen in the print-setup dialog
// instead of printing (false for a printer made for one PDF file and for all others).
bool PrintsToChosenPdfFile(Printer& printer);

}  // namespace rozurazi
