// Turns a print file into a PCL 5 stream in the PCL layouts (J and I: portrait 10 pt;
// H: portrait 6 pt; G: landscape 6 pt, two columns).
#pragma once

#include <string>

namespace rozurazi {

// Writes `pclFilePath` from `printFilePath` in layout `layoutLetter`; another letter writes
// no file. An empty print file gives an empty PCL file. IoError on a file failure.
void PclCompose(const std::string& printFilePath, const std::string& pclFilePath, char layoutLetter, bool legal,
                bool duplex);

}  // namespace rozurazi
