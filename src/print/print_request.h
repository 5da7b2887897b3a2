// One print request, as PRINT and "PRINT Current View  Only" make it: the print file from the
// chosen report files, the composer of the print mode, the temporary files deleted at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/error.h"
#include "print/print_progress.h"
#include "print/printer.h"
#include "print/raw_spooler.h"

namespace rozurazi {

// Modes 0..3 print through the printer driver, modes 4..7 as a raw PCL stream; within each
// family the layout letters are J, I, H, G.
char LayoutLetterOf(int printMode);
bool IsPclMode(int printMode);  // printMode >= 4

// The print density a PCL job asks the printer for (the PCL Printer Options' Darkness
// choice). It travels as a PJL header before the PCL stream; printers without PJL ignore it.
enum class PrintDarkness { Light, Medium, Dark, ExtraDark };

struct PrintRequest {
  std::string workFolder;            // ends in the separator
  std::vector<std::string> sources;  // full paths, in order; a missing file is skipped
  int printMode = 2;
  bool legal = false;   // LegalFlag handed to the PCL composer
  bool duplex = false;  // DuplexFlag
  // PCL modes only: none sends the composed stream unchanged; a density wraps the job in
  // "ESC %-12345X @PJL SET DENSITY=n ... @PJL ENTER LANGUAGE=PCL" and the closing
  // "ESC %-12345X" (Light 1, Medium 3, Dark 4, ExtraDark 5). The WIN modes ignore it: the
  // printer driver has its own settings.
  std::optional<PrintDarkness> darkness;
  // PCL modes only: the queue the stream goes to; empty for the printer object's current
  // printer. The WIN modes draw through the printer object whatever it names.
  std::string rawQueue;
};

// Writes WorkFolder + Rozurazi.PRN from the sources (lines copied whole, CR LF), composes it
// by mode (DriverCompose through `printer`; or PclCompose into WorkFolder + Rozurazi.PCL,
// then SpoolRaw to request.rawQueue, else to printer.DeviceName(), through `spooler`), and
// deletes both temporary files however it ends. Returns the LegalFlag after the request (a WIN mode sets it to its
// long-paper test). Errors (SpoolError naming the printer and the reason, IoError,
// PrinterError, PrintCancelled) propagate after the temporary files are deleted.
bool RunPrintRequest(const PrintRequest& request, Printer& printer, RawSpooler& spooler,
                     PrintProgress* progress = nullptr);

// The second half of a request, on a print file that exists: composes `printFilePath` by
// `request.printMode` (PCL modes through `pclFilePath`, which is deleted however it ends) and
// returns the LegalFlag after it. `request.sources` and `request.workFolder` are not used.
bool PrintPrintFile(const PrintRequest& request, const std::string& printFilePath, const std::string& pclFilePath,
                    Printer& printer, RawSpooler& spooler, PrintProgress* progress = nullptr);

// The PJL density value of a darkness choice (1, 3, 4, 5).
int PjlDensityOf(PrintDarkness darkness);

}  // namespace rozurazi
