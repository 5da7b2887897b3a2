// rozurazi-tool's spool command: a file sent unchanged to a printer as one raw job.
#include <string>
#include <vector>

#include "platform/system_spooler.h"
#include "print/spool_raw.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {
namespace {

constexpr const char* kSpoolUsage = "spool FILE [--printer NAME]";

int RunSpool(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 1, {"--printer"}, {});
  const std::string destination = a.Has("--printer") ? a.Value("--printer") : DefaultPrinterName();
  auto spooler = MakeSystemSpooler();
  SpoolRaw(a.positional[0], destination, *spooler);
  return 0;
}

}  // namespace

std::vector<Command> SpoolCommands() { return {{"spool", kSpoolUsage, RunSpool}}; }

}  // namespace rozurazi::tool
