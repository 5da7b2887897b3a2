#include "tools/tool_commands.h"

namespace rozurazi::tool {

const std::vector<CommandName>& QtCommandNames() {
  static const std::vector<CommandName> names = {
#ifndef _WIN32
      {"spool", "spool FILE [--printer NAME]"},
#endif
      {"pdf", "pdf PRN OUT.pdf LETTER [--paper letter|legal|a4]"},
      {"print",
       "print DIR --mode N [--types T] [--groups G] [--emax N] [--keys K,...] [--legal] [--duplex] "
       "[--darkness light|medium|dark|extradark] [--printer NAME | --pdf OUT]"},
      {"print-file",
       "print-file PRN --mode N [--legal] [--duplex] [--darkness light|medium|dark|extradark] "
       "[--printer NAME | --pdf OUT]"},
      {"schedule",
       "schedule DIR [--keys K,...] [--optimum N] [--maximum N] [--x2] [--date TEXT] [--printer NAME | --pdf OUT]"},
  };
  return names;
}

}  // namespace rozurazi::tool
