// rozurazi-tool's pcl command: a print file to PCL, through the core alone.
#include <string>
#include <vector>

#include "print/pcl_compose.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {
namespace {

constexpr const char* kPclUsage = "pcl PRN OUT LETTER [--legal] [--duplex]";

// Checks just the length: empty or longer text throws, and any single character is passed on to
// PclCompose.
char LayoutLetter(const std::string& text) {
  if (text.size() != 1) throw UsageError("the layout is one letter (G, H, I or J), not \"" + text + "\"");
  return text[0];
}

int RunPcl(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 3, {}, {"--legal", "--duplex"});
  PclCompose(a.positional[0], a.positional[1], LayoutLetter(a.positional[2]), a.Flag("--legal"), a.Flag("--duplex"));
  return 0;
}

}  // namespace

// The file for builds without print commands defines the same function with an empty list, so a
// program links one or the other.
std::vector<Command> PrintCommands() {
  return {
      {"pcl", kPclUsage, RunPcl},
  };
}

}  // namespace rozurazi::tool
