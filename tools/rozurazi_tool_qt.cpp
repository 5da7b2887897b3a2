// rozurazi-tool-qt: rozurazi-tool's commands that draw through Qt (it carries the others too,
// so it can be run on its own).
#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace rozurazi::tool;
  std::vector<Implementation> commands = CoreCommands();
  for (const Implementation& c : SpoolCommands()) commands.push_back(c);
  for (const Implementation& c : QtCommands()) commands.push_back(c);
  return RunTool(argc, argv, Needs::Qt, commands);
}
