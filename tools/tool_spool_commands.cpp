// rozurazi-tool's commands that reach the print system without drawing: spool, and print and
// print-file in the PCL modes, whose stream goes raw to the printer (rozurazi-tool-qt runs
// their WIN modes).
#include <memory>
#include <string>
#include <vector>

#include "platform/system_spooler.h"
#include "print/spool_raw.h"
#include "tools/tool_commands.h"
#include "tools/tool_print_run.h"

namespace rozurazi::tool {
namespace {

int RunSpool(const Arguments& a) {
  const std::string destination = a.Has("--printer") ? a.Value("--printer") : DefaultPrinterName();
  auto spooler = MakeSystemSpooler();
  SpoolRaw(a.positional[0], destination, *spooler);
  return 0;
}

// The WIN modes need Qt; the tool hands them to rozurazi-tool-qt before this is reached.
std::unique_ptr<Printer> NoDrawing(const Arguments&, bool) {
  throw Error("Cannot print", "", "the WIN modes (0-3) draw through Qt, which this executable does not load");
}

int RunPrint(const Arguments& a) { return RunPrintWith(a, NoDrawing); }
int RunPrintFile(const Arguments& a) { return RunPrintFileWith(a, NoDrawing); }

}  // namespace

std::vector<Implementation> SpoolCommands() { return {{"spool", RunSpool}}; }

std::vector<Implementation> RawPrintCommands() { return {{"print", RunPrint}, {"print-file", RunPrintFile}}; }

}  // namespace rozurazi::tool
