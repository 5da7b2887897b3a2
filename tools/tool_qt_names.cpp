/*
 * Holds a table of command names with their usage and, for some, a function that looks at the
 * argument vector and returns the name of another executable, or nullptr for none.
 * UsageOfForwarded searches the same table for a usage line.
 */
#include <string_view>

#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

#ifndef _WIN32
constexpr const char* kRawTool = "rozurazi-tool-raw";

const char* Raw(int, char**) { return kRawTool; }

// A PCL mode (--mode 4 to 7) goes raw to the printer and draws nothing.
const char* RawInPclModes(int argc, char** argv) {
  // Starts past the program and command names, and i + 1 < argc keeps the value in range. In print
  // DIR --mode 5, i reaches 3 and matches; a value of 45 fails the length test.
  for (int i = 2; i + 1 < argc; ++i) {
    const std::string_view mode = argv[i + 1];
    if (std::string_view(argv[i]) == "--mode" && mode.size() == 1 && mode[0] >= '4' && mode[0] <= '7') return kRawTool;
  }
  return nullptr;
}
#else
constexpr const char* (*Raw)(int, char**) = nullptr;
constexpr const char* (*RawInPclModes)(int, char**) = nullptr;
#endif

}  // namespace

const std::vector<CommandName>& QtCommandNames() {
  static const std::vector<CommandName> names = {
#ifndef _WIN32
      {"spool", "spool FILE [--printer NAME]", Raw},
#endif
      {"pdf", "pdf PRN OUT.pdf LETTER [--paper letter|legal|a4]"},
      {"print",
       "print DIR --mode N [--types T] [--groups G] [--emax N] [--keys K,...] [--legal] [--duplex] "
       "[--darkness light|medium|dark|extradark] [--printer NAME | --pdf OUT]",
       RawInPclModes},
      {"print-file",
       "print-file PRN --mode N [--legal] [--duplex] [--darkness light|medium|dark|extradark] "
       "[--printer NAME | --pdf OUT]",
       RawInPclModes},
      {"schedule",
       "schedule DIR [--keys K,...] [--optimum N] [--maximum N] [--x2] [--date TEXT] [--printer NAME | --pdf OUT]"},
  };
  return names;
}

// An unknown name comes back unchanged, so the result then points to the caller's own string.
const char* UsageOfForwarded(const char* name) {
  for (const CommandName& c : QtCommandNames())
    if (std::string_view(c.name) == name) return c.usage;
  return name;
}

}  // namespace rozurazi::tool
