// rozurazi-tool: the program's data and print operations from the command line, for
// scripts and checks.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_commands.h"

namespace {

void PrintUsage(std::ostream& out, const std::vector<rozurazi::tool::Command>& commands) {
  out << "usage: rozurazi-tool COMMAND [ARGUMENTS]\n";
  for (const rozurazi::tool::Command& c : commands) out << "  rozurazi-tool " << c.usage << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<rozurazi::tool::Command> commands = rozurazi::tool::DataCommands();
  for (const rozurazi::tool::Command& c : rozurazi::tool::PrintCommands()) commands.push_back(c);

  if (argc < 2) {
    PrintUsage(std::cerr, commands);
    return 2;
  }
  std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout, commands);
    return 0;
  }
  for (const rozurazi::tool::Command& c : commands) {
    if (name != c.name) continue;
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
      return c.run(args);
    } catch (const std::exception& e) {
      // An I/O error's text names the operation, the file and the reason.
      std::cerr << "rozurazi-tool: " << e.what() << "\n";
      return 1;
    }
  }
  std::cerr << "rozurazi-tool: unknown command \"" << name << "\"\n";
  PrintUsage(std::cerr, commands);
  return 2;
}
