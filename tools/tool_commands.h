// The subcommands of rozurazi-tool. Each returns the process exit code; errors print one
// line naming the file and the reason on standard error.
#pragma once

#include <string>
#include <vector>

namespace rozurazi::tool {

struct Command {
  const char* name;
  const char* usage;                                 // e.g. "decode DAT TXT [--tag T]"
  int (*run)(const std::vector<std::string>& args);  // args after the command name
};

// decode, date, split, merge, catalogue, limit, options, sample-day
std::vector<Command> DataCommands();
// pcl, pdf, spool
std::vector<Command> PrintCommands();

}  // namespace rozurazi::tool
