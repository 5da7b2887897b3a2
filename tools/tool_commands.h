// The commands of rozurazi-tool, each declared once: its name, its arguments and options, what
// it does and what it needs to run. The parser, --help, COMMAND --help, the manual page (made
// from --help) and the choice of the executable that runs a command line all come from the
// declaration.
//
// A command returns the process exit code; a command line that does not fit throws UsageError
// (exit 2, with the usage), any other Error fails the command (exit 1); both are printed as one
// line "rozurazi-tool: ...".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/tool_args.h"

namespace rozurazi::tool {

// What a command needs beyond the core, in increasing order: each executable provides one level
// and everything below it.
//   Core  the data commands, the PCL composer and the raw spooler: rozurazi-tool, which links
//         neither Qt nor libcups (libcups is loaded at the first print, cups_library.cpp)
//   Qt    drawing through the printer driver: rozurazi-tool-qt
enum class Needs { Core, Qt };

// One option: a flag when `value` is null, else an option taking a value written `value` in the
// usage. Options of the same nonzero `group` exclude each other; a `required` one must be given.
struct OptionDeclaration {
  const char* name;
  const char* value = nullptr;
  int group = 0;
  bool required = false;
};

struct CommandDeclaration {
  const char* name;
  std::vector<const char*> positional;  // their names in the usage: "DAT", "TXT"
  std::vector<OptionDeclaration> options;
  // What the command does, its arguments and options, and what it prints: one paragraph, which
  // --help wraps under the usage.
  const char* description = "";
  Needs needs = Needs::Core;
  // When what a command needs depends on its arguments (print in a PCL mode needs no Qt), this
  // decides instead of `needs`; it also refuses arguments that do not fit, with UsageError.
  Needs (*needsFor)(const Arguments& a) = nullptr;
};

// Every command of the tool, in the order of --help.
const std::vector<CommandDeclaration>& Declarations();
// nullptr when there is no such command.
const CommandDeclaration* FindDeclaration(const std::string& name);
// "decode DAT TXT [--tag T]": the command's usage, from its declaration.
std::string Usage(const CommandDeclaration& command);
// The command's usage line "  rozurazi-tool USAGE" and its description below it, wrapped to
// lines of at most `width` characters indented by six spaces.
std::string Help(const CommandDeclaration& command, std::size_t width = 79);
// --help: the synopsis, then Help of every command, one blank line between them.
std::string ToolHelp();
// The arguments after the command name, as its declaration reads them (a repeated option: the
// last one holds); UsageError when they do not fit.
Arguments Parse(const CommandDeclaration& command, const std::vector<std::string>& args);
// What the command line `a` of `command` needs.
Needs NeedsOf(const CommandDeclaration& command, const Arguments& a);

// How one executable runs a declared command.
struct Implementation {
  const char* name;
  int (*run)(const Arguments& a);
};

// The implementations, by what they need.
std::vector<Implementation> CoreCommands();      // decode ... sample-day, pcl
std::vector<Implementation> SpoolCommands();     // spool
std::vector<Implementation> RawPrintCommands();  // print and print-file in the PCL modes only
std::vector<Implementation> QtCommands();        // pdf, and print, print-file and schedule in every mode

// "rozurazi-tool 1.0": what --version prints, the program's version.
std::string VersionLine();

// The tool's entry: runs the command line in argv with this executable's `implementations`
// when it needs no more than `provides`, else hands it to the executable that provides what it
// needs, beside this one, with the same arguments.
int RunTool(int argc, char** argv, Needs provides, const std::vector<Implementation>& implementations);

}  // namespace rozurazi::tool
