// The subcommands of rozurazi-tool. A command returns the process exit code; a command line
// that does not fit throws UsageError (exit 2, with the usage), any other Error fails the
// command (exit 1); both are printed as one line "rozurazi-tool: ...".
#pragma once

#include <string>
#include <vector>

namespace rozurazi::tool {

struct Command {
  const char* name;
  const char* usage;                                 // e.g. "decode DAT TXT [--tag T]"
  int (*run)(const std::vector<std::string>& args);  // args after the command name
};

// decode, date, split, merge, catalogue, limit, scratch, options, sample-day
std::vector<Command> DataCommands();
// pcl: a print file to PCL, core only
std::vector<Command> PrintCommands();
// spool: a file sent raw to a printer through the system's spooler
std::vector<Command> SpoolCommands();
// The commands that draw through Qt (pdf, print, schedule), and on Linux also spool, whose
// print-system library pulls in some thirty others: rozurazi-tool carries only their names and
// usages and hands them to rozurazi-tool-qt, so that the data commands start in a few
// milliseconds and load neither Qt nor the print system.
struct CommandName {
  const char* name;
  const char* usage;
  // The executable beside this one that runs the command line, when it is not the default one
  // (rozurazi-tool-raw for spool and the PCL modes of print, which need the print system but no
  // Qt); nullptr for the default.
  const char* (*executable)(int argc, char** argv) = nullptr;
};
const std::vector<CommandName>& QtCommandNames();
// The usage of the forwarded command `name` (the name itself when there is none).
const char* UsageOfForwarded(const char* name);
// The implementations of the Qt commands, linked into rozurazi-tool-qt only.
std::vector<Command> QtCommands();

// The tool's entry: runs the command argv[1] from `commands`; a name in `forwarded` is handed to
// the executable `forwardTo` beside this one, with the same arguments.
int RunTool(int argc, char** argv, const std::vector<Command>& commands, const std::vector<CommandName>& forwarded,
            const char* forwardTo);

}  // namespace rozurazi::tool
