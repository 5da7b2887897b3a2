// rozurazi-tool-raw: the commands that reach the print system without drawing: spool, and print
// and print-file in the PCL modes, whose stream goes raw to the printer. It links the print
// system's library but not Qt, so a PCL print from a timer starts in a few milliseconds;
// rozurazi-tool hands these commands here, and the WIN modes to rozurazi-tool-qt.
#include <memory>
#include <string>
#include <vector>

#include "tools/tool_commands.h"
#include "tools/tool_print_run.h"

namespace {

using namespace rozurazi;
using namespace rozurazi::tool;

std::unique_ptr<Printer> NoDrawing(const Arguments&, bool) {
  throw UsageError("the WIN modes (0-3) draw through Qt: run them through rozurazi-tool");
}

int RunPrint(const std::vector<std::string>& args) { return RunPrintWith(args, NoDrawing); }
int RunPrintFile(const std::vector<std::string>& args) { return RunPrintFileWith(args, NoDrawing); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<Command> commands = DataCommands();
  for (const Command& c : PrintCommands()) commands.push_back(c);
  for (const Command& c : SpoolCommands()) commands.push_back(c);
  commands.push_back({"print", UsageOfForwarded("print"), RunPrint});
  commands.push_back({"print-file", UsageOfForwarded("print-file"), RunPrintFile});
  return RunTool(argc, argv, commands, {}, nullptr);
}
