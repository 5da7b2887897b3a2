#include "tools/tool_commands.h"

namespace rozurazi::tool {

const std::vector<CommandName>& QtCommandNames() {
  static const std::vector<CommandName> names = {
#ifndef _WIN32
      {"spool", "spool FILE [--printer NAME]"},
#endif
      {"pdf", "pdf PRN OUT.pdf LETTER [--paper letter|legal|a4]"},
  };
  return names;
}

}  // namespace rozurazi::tool
