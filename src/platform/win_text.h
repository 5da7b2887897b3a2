// Text at the Win32 calls: paths and names are UTF-8 inside the program and UTF-16 only
// where a wide (W) function takes them.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace rozurazi {

// UTF-8 to UTF-16; a byte that is not valid UTF-8 becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
// A UTF-8 path in the system's own form: UTF-16 with "\\" between its parts (the program
// writes "/", which the file calls take but the shell keeps as written).
std::wstring WidePath(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);
// The system's text for an error code of GetLastError(), without the trailing line end.
std::string SystemMessage(unsigned long code);

}  // namespace rozurazi

#endif  // _WIN32
