#include "tools/tool_args.h"

#include <charconv>

namespace rozurazi::tool {

Arguments Parse(const std::vector<std::string>& args, std::size_t positionalCount,
                const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions) {
  Arguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      if (valueOptions.count(a)) {
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        out.values[a] = args[++i];
      } else if (flagOptions.count(a)) {
        out.flags.insert(a);
      } else {
        throw UsageError("unknown option " + a);
      }
    } else {
      out.positional.push_back(a);
    }
  }
  if (out.positional.size() != positionalCount) {
    throw UsageError("expected " + std::to_string(positionalCount) + " argument" + (positionalCount == 1 ? "" : "s"));
  }
  return out;
}

long long Integer(const std::string& text, long long lo, long long hi, const std::string& what) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) {
    throw UsageError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not \"" + text + "\"");
  }
  return value;
}

std::string Folder(std::string dir) {
  if (dir.empty()) dir = ".";
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

}  // namespace rozurazi::tool
