// The options file's number helpers on arbitrary values and texts. The input is a number
// (four bytes), a width, a base, then the text.
//
// Checks against plain models: HexDigits is the upper-case hexadecimal form without leading
// zeros and reads back through ParseDigits; FitWidth keeps the text's last `width`
// characters or fills "0" in front; ParseDigits takes the digits of its base in either case,
// skips every other character, and wraps round as an unsigned 32-bit number.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rozurazi;
  using namespace rozurazi::fuzz;
  InputCursor in(data, size);
  const std::uint32_t value = in.U32();
  const std::size_t width = in.Byte() % 40;
  const unsigned base = in.Byte();
  const std::string_view text = in.Rest();

  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
  FUZZ_CHECK(HexDigits(value) == hex, HexDigits(value) + " for " + std::to_string(value));
  FUZZ_CHECK(ParseDigits(HexDigits(value), 16) == value, std::to_string(value));

  const std::string fitted = FitWidth(text, width);
  if (width == 0) {
    FUZZ_CHECK(fitted == text, Show(fitted));
  } else if (text.size() >= width) {
    FUZZ_CHECK(fitted == text.substr(text.size() - width), Show(fitted));
  } else {
    FUZZ_CHECK(fitted == std::string(width - text.size(), '0') + std::string(text), Show(fitted));
  }

  // Bases outside 2..16 are taken as the nearest of them.
  const unsigned b = base < 2 ? 2 : base > 16 ? 16 : base;
  std::uint32_t number = 0;
  for (char c : text) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    const int digit = u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : 99;
    if (digit < static_cast<int>(b)) number = number * b + static_cast<std::uint32_t>(digit);
  }
  FUZZ_CHECK(ParseDigits(text, base) == number,
             std::to_string(ParseDigits(text, base)) + " in base " + std::to_string(base) + " of " + Show(text));
  return 0;
}
