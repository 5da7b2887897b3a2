// rozurazi-tool-raw: the commands that reach the print system without drawing (spool, and print
// and print-file in the PCL modes). It links the print system's library but not Qt, so a PCL
// print from a timer starts in a few milliseconds; rozurazi-tool hands these command lines here,
// and the WIN modes to rozurazi-tool-qt.
#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace rozurazi::tool;
  std::vector<Implementation> commands = CoreCommands();
  for (const Implementation& c : SpoolCommands()) commands.push_back(c);
  for (const Implementation& c : RawPrintCommands()) commands.push_back(c);
  return RunTool(argc, argv, Needs::PrintSystem, commands);
}
