// How large a report the viewer and the scratch editor open. Laying a text out costs them
// several times the text in memory and seconds per hundred megabytes, so a report above the
// limit is not read at all: they say why instead, and the report stays what it is for the
// rest of the program (print, archive, merge-back, the search of all reports).
#pragma once

#include <cstdint>
#include <string>

namespace rozurazi {

// 8 MiB: about 100,000 lines of 80 columns, many times any day's report (a whole day's
// text is well under 2 MB).
constexpr std::uint64_t kViewerSizeLimit = std::uint64_t{8} << 20;

// What the viewer shows in place of the file at `path` (UTF-8): empty when its size is at
// most `limit` (or it cannot be sized: reading it then gives the usual error), otherwise a
// notice that names the file and its size and says it can still be printed and archived.
std::string ViewerRefusal(const std::string& path, std::uint64_t limit = kViewerSizeLimit);

// The notice for the file named `name` of `size` bytes, over `limit`.
std::string TooLargeToShowNotice(const std::string& name, std::uint64_t size, std::uint64_t limit);

// What the scratch editor says instead of opening the file at `path`: empty when the viewer
// would show it, otherwise a message that names the file and its size and says the report
// is left as it is.
std::string EditorRefusal(const std::string& path, std::uint64_t limit = kViewerSizeLimit);

}  // namespace rozurazi
