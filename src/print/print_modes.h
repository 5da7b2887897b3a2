// The print mode selector's rules: the selector's position for a mode, and what a step of
// the selector keeps in OptionFlags.
#pragma once

#include <cstdint>

#include "data/settings.h"

namespace rozurazi {

constexpr int kLastPrintMode = static_cast<int>(kPrintModeCount) - 1;

// The selector runs the other way from the mode table: position 7 is mode 0.
constexpr int SelectorPositionOf(int printMode) { return kLastPrintMode - printMode; }
constexpr int PrintModeAt(int selectorPosition) { return kLastPrintMode - selectorPosition; }

// OptionFlags after a step of the selector: the mode in bits 0-2, the legal and duplex bits
// from the PCL options' boxes, every other bit clear.
constexpr std::uint16_t OptionFlagsFor(int printMode, bool legal, bool duplex) {
  return static_cast<std::uint16_t>((static_cast<unsigned>(printMode) & kOptionPrintModeMask) |
                                    (legal ? kOptionLegal : 0u) | (duplex ? kOptionDuplex : 0u));
}

}  // namespace rozurazi
