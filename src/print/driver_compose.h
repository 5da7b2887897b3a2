// Prints a print file through the printer object in the printer-driver layouts
// (J and I: portrait 9 pt; H: portrait 7 pt; G: landscape 7 pt, two columns).
#pragma once

#include <string>

#include "print/printer.h"

namespace rozurazi {

class PrintProgress;

// Prints `printFilePath` in layout `layoutLetter`. Sets `legalFlag` to the long-paper test
// of the last page laid out (unchanged when none is). Another letter prints nothing.
// IoError when the file cannot be read; printer errors pass through. `progress`, when
// given, hears of every finished sheet; when it answers false the document is aborted and
// PrintCancelled is thrown.
void DriverCompose(Printer& printer, const std::string& printFilePath, char layoutLetter, bool& legalFlag,
                   PrintProgress* progress = nullptr);

}  // namespace rozurazi
