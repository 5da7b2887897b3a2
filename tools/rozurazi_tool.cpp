// rozurazi-tool: the program's data and print operations from the command line, for scripts
// and checks. It loads no Qt: the commands that draw through Qt (and on Linux the print
// system's) run in rozurazi-tool-qt.
#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace rozurazi::tool;
  std::vector<Command> commands = DataCommands();
  for (const Command& c : PrintCommands()) commands.push_back(c);
#ifdef _WIN32
  for (const Command& c : SpoolCommands()) commands.push_back(c);
#endif
  return RunTool(argc, argv, commands, QtCommandNames(), "rozurazi-tool-qt");
}
