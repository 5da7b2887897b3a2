// The printer object: the program run's current printer and its canvas, as the
// printing code uses them. Implemented over Qt (CUPS queues, PDF files) and, for the
// composers' tests, by a recorder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/error.h"
#include "print/print_progress.h"

namespace rozurazi {

enum class PageOrientation { Portrait, Landscape };

class Printer {
 public:
  virtual ~Printer() = default;

  // Installed printers, in the system's order.
  virtual std::vector<std::string> PrinterNames() = 0;
  // Index of the current printer in PrinterNames().
  virtual int PrinterIndex() = 0;
  // Makes printer `index` current; -1 selects the system's default printer.
  virtual void SetPrinterIndex(int index) = 0;
  // The current printer's device name (for the raw spooler, its destination).
  virtual std::string DeviceName() = 0;

  virtual PageOrientation Orientation() = 0;
  virtual void SetOrientation(PageOrientation orientation) = 0;
  // The printable area in device units, for the current orientation.
  virtual int PageWidth() = 0;
  virtual int PageHeight() = 0;
  // Device units per inch of the current printer.
  virtual int Resolution() = 0;

  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Ends a begun document after a failure; does nothing when none is open.
  virtual void Abort() = 0;
  // From now on, until told again (nullptr), a document's waits on the print server also end
  // when `progress` says the user cancelled (PrintCancelled). Set while no document prints.
  virtual void WatchForCancel(const PrintProgress* /*progress*/) noexcept {}

  // Canvas font: family name, size in points, bold or regular.
  virtual void SetFont(const std::string& name, int sizePoints, bool bold) = 0;
  // Draws `text` (code page 437 bytes) with its top-left corner at device point (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
};

}  // namespace rozurazi
