// What a print tells the one who started it, and asks them: the sheets done, and whether the
// user cancelled.
#pragma once

#include "data/error.h"

namespace rozurazi {

// Told of each sheet (WIN modes) as it is done; returning false cancels: the document is
// aborted, nothing more prints, and the print throws PrintCancelled.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual bool SheetDone(int sheetsDone) = 0;
  // True once the user asked the print to stop. A print that waits on the print server asks
  // it while it waits, from the thread that prints: it must answer from any thread.
  virtual bool CancelRequested() const noexcept { return false; }
};

// The user cancelled a print: nothing of the document reached the printer.
class PrintCancelled : public Error {
 public:
  PrintCancelled() : Error("Printing cancelled", "Print", {}, "cancelled") {}
};

}  // namespace rozurazi
