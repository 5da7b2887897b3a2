// rozurazi-tool: the program's data and print operations from the command line, for scripts
// and checks. It links neither Qt nor libcups (the print system's library is loaded at the
// first print): the command lines that draw through Qt run in rozurazi-tool-qt beside it.
#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace rozurazi::tool;
  std::vector<Implementation> commands = CoreCommands();
  for (const Implementation& c : SpoolCommands()) commands.push_back(c);
  for (const Implementation& c : RawPrintCommands()) commands.push_back(c);
  return RunTool(argc, argv, Needs::Core, commands);
}
