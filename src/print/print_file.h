// The print file of one print request: the chosen report files one after the other.
#pragma once

#include <string>
#include <vector>

namespace rozurazi {

// Creates `printFilePath` (an existing file is replaced) holding the lines of every source
// that exists, in order, with nothing between files. A line (ending at LF or CR LF) is copied
// whole, whatever its length and control bytes, and ends with CR LF; a missing source is
// skipped. IoError when a source cannot be read or the print file cannot be written.
void BuildPrintFile(const std::string& printFilePath, const std::vector<std::string>& sources);

}  // namespace rozurazi
