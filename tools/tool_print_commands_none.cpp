// Stands in for the print commands where the tool is built without them.
#include "tools/tool_commands.h"

namespace rozurazi::tool {

std::vector<Command> PrintCommands() { return {}; }

}  // namespace rozurazi::tool
