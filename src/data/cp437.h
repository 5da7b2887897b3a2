// The one table between the report text's code page 437 bytes and the screen's Unicode.
#pragma once

#include <array>

namespace rozurazi {

// Byte -> UTF-16 code unit; every byte has its own glyph, control bytes included.
extern const std::array<char16_t, 256> kCp437ToUnicode;

// UTF-16 code unit -> byte, the inverse of kCp437ToUnicode; -1 for a character that
// code page 437 cannot hold.
int Cp437FromUnicode(char16_t unit);

}  // namespace rozurazi
