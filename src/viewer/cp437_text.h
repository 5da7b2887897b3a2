// Report text (code page 437 bytes) as the viewer shows it.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace rozurazi {

// The bytes as screen text: every byte through the one code page 437 table (control
// bytes as their glyphs); CR LF, LF and a lone CR end a line, and the line end after the
// last line adds no empty line.
QString Cp437ToText(std::string_view bytes);

// The whole file at `path`; IoError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace rozurazi
