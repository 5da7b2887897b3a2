// rozurazi-tool: the program's data and print operations from the command line, for scripts
// and checks. It loads no Qt and (on Linux) not the print system: the command lines that need
// them run in rozurazi-tool-raw and rozurazi-tool-qt beside it.
#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace rozurazi::tool;
  std::vector<Implementation> commands = CoreCommands();
#ifdef _WIN32
  // The spooler is part of the system.
  for (const Implementation& c : SpoolCommands()) commands.push_back(c);
  for (const Implementation& c : RawPrintCommands()) commands.push_back(c);
  return RunTool(argc, argv, Needs::PrintSystem, commands);
#else
  return RunTool(argc, argv, Needs::Core, commands);
#endif
}
