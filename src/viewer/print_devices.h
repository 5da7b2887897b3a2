// The printer object and the raw spooler the main window prints through for the whole
// program run. They are made on first use by a factory that tests replace (a recording
// printer, a PDF printer, the spooler of a private print server).
#pragma once

#include <functional>
#include <memory>

#include "print/printer.h"
#include "print/raw_spooler.h"

namespace rozurazi {

struct PrintDevices {
  std::unique_ptr<Printer> printer;
  std::unique_ptr<RawSpooler> spooler;
};

using PrintDeviceFactory = std::function<PrintDevices()>;

// Replaces the factory of the windows made from now on; an empty one restores the system's
// printers and spooler.
void SetPrintDeviceFactory(PrintDeviceFactory factory);
// True when no factory replaces the system's printers and spooler.
bool PrintsThroughTheSystem();
// The devices the current factory makes.
PrintDevices MakePrintDevices();

}  // namespace rozurazi
