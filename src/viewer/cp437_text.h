// Report text (code page 437 bytes) as the viewer shows it.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "data/file.h"  // ReadWholeFile

namespace rozurazi {

// The bytes as screen text: every byte through the one code page 437 table (control
// bytes as their glyphs); CR LF, LF and a lone CR end a line, and the line end after the
// last line adds no empty line.
QString Cp437ToText(std::string_view bytes);

}  // namespace rozurazi
