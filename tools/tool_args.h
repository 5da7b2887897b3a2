// What every rozurazi-tool command shares: its arguments and their checks. A command line that
// does not fit throws UsageError; the tool then prints the command's usage and exits with 2.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/error.h"

namespace rozurazi::tool {

// The arguments of one command: positional ones, options with a value, and flags.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& name) const { return values.count(name) > 0; }
  bool Flag(const std::string& name) const { return flags.count(name) > 0; }
  const std::string& Value(const std::string& name) const { return values.at(name); }
};

// Exactly `positionalCount` positional arguments, the named options and flags, nothing else.
Arguments Parse(const std::vector<std::string>& args, std::size_t positionalCount,
                const std::set<std::string>& valueOptions, const std::set<std::string>& flagOptions);

// A decimal integer within [lo, hi], nothing else in the text.
long long Integer(const std::string& text, long long lo, long long hi, const std::string& what);

// The work folder form of a directory argument: ending in the separator.
std::string Folder(std::string dir);

}  // namespace rozurazi::tool
