// What the rozurazi-tool commands share in reading their arguments. A command line that does
// not fit throws UsageError; the tool then prints the command's usage and exits with 2.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/error.h"
#include "data/settings.h"
#include "platform/folder_lock.h"

namespace rozurazi::tool {

// The arguments of one command line: positional ones, options with a value, and flags.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& name) const { return values.count(name) > 0; }
  bool Flag(const std::string& name) const { return flags.count(name) > 0; }
  const std::string& Value(const std::string& name) const { return values.at(name); }
};

// A decimal integer within [lo, hi], nothing else in the text.
long long Integer(const std::string& text, long long lo, long long hi, const std::string& what);

// The work folder form of a directory argument: ending in the separator.
std::string Folder(std::string dir);

// The lock of the work folder that the folder `dir` belongs to (the folder itself, or the work
// folder whose Data/ it is, ...), for a command that writes into `dir`; no lock when it lies
// in no work folder, where no run of the program can own what is written.
FolderLock LockWorkFolderHolding(const std::string& dir);
// The same for a command that writes the file `path`: the lock of the folder it lies in; no
// lock when that is the work folder `held`, whose lock the command holds already.
FolderLock LockWorkFolderOfFile(const std::string& path, const std::string& held = {});

// The layout letter of a print file (G, H, I or J).
char LayoutLetter(const std::string& text);

// --mode N (0-7), which the print commands need.
int PrintMode(const Arguments& a);

// The settings of the report list for the work folder `dir`, with what --types, --groups and
// --emax give (the emax limit applied).
SettingsRecord ListSettings(const std::string& dir, const Arguments& a);

}  // namespace rozurazi::tool
