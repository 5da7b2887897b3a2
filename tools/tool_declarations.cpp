// The declaration of every rozurazi-tool command, and what is made of it: the usage, the
// parser and what a command line needs. To add a command, declare it here and give it an
// implementation in the list of what it needs (tool_commands.h).
#include <string_view>

#include "print/print_request.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {

namespace {

// The destination of a print: a printer, or a PDF file (only in the WIN modes).
constexpr int kDestination = 1;
// The shared group number ties this to kPdf: Parse refuses the two together, and Usage prints them
// as one choice, provided they stand next to each other in a command's list.
const OptionDeclaration kPrinter{"--printer", "NAME", kDestination};
const OptionDeclaration kPdf{"--pdf", "OUT", kDestination};
// Group 0 excludes nothing; the last field makes the option required, so Parse throws UsageError
// for print or print-file without it.
const OptionDeclaration kMode{"--mode", "N", 0, true};
const OptionDeclaration kKeys{"--keys", "K,..."};
const OptionDeclaration kLegal{"--legal"};
const OptionDeclaration kDuplex{"--duplex"};
const OptionDeclaration kDarkness{"--darkness", "light|medium|dark|extradark"};
// The report list's settings.
const OptionDeclaration kTypes{"--types", "T"};
const OptionDeclaration kGroups{"--groups", "G"};
const OptionDeclaration kEmax{"--emax", "N"};

// print and print-file: a PCL mode goes raw to the printer and draws nothing.
Needs PrintNeeds(const Arguments& a) {
  const int mode = PrintMode(a);
  if (!IsPclMode(mode)) return Needs::Qt;
  // Thrown while the needs are worked out, so RunTool prints the usage and returns 2 before any
  // command runs or is handed over.
  if (a.Has("--pdf")) throw UsageError("--pdf needs a WIN mode (0-3); a PCL mode is sent raw to a printer");
  return Needs::PrintSystem;
}

// Parse has already checked the count of three, so positional[2] exists. The letter itself is
// dropped: the call is made for what it may throw, before RunTool decides on a hand-over.
Needs LayoutNeeds(const Arguments& a, Needs needs) {
  LayoutLetter(a.positional[2]);
  return needs;
}

}  // namespace

// Built once at the first call and kept until the program ends, so the pointers that
// FindDeclaration returns stay valid. The table's order is the order of the usage list.
const std::vector<CommandDeclaration>& Declarations() {
  static const std::vector<CommandDeclaration> commands = {
      {"decode", {"DAT", "TXT"}, {{"--tag", "T"}}},
      {"date", {"N"}, {}},
      {"split", {"DIR"}, {}},
      {"merge", {"DIR"}, {{"--allow-empty"}, {"--partial"}}, "(report keys on standard input, as split prints them)"},
      {"catalogue", {"DIR"}, {kTypes, kGroups, kEmax, {"--no-limit"}}},
      {"limit", {"TWIN", "OUT", "N"}, {}},
      {"scratch", {"FILE"}, {}, "(rewrites the report file in place)"},
      {"options", {"FILE"}, {}},
      {"sample-day", {"DIR"}, {{"--seed", "S"}, {"--reports", "N"}}},
      {"pcl",
       {"PRN", "OUT", "LETTER"},
       {kLegal, kDuplex},
       nullptr,
       Needs::Core,
       [](const Arguments& a) { return LayoutNeeds(a, Needs::Core); }},
      {"spool", {"FILE"}, {{"--printer", "NAME"}}, nullptr, Needs::PrintSystem},
      {"pdf",
       {"PRN", "OUT.pdf", "LETTER"},
       {{"--paper", "letter|legal|a4"}},
       nullptr,
       Needs::Qt,
       [](const Arguments& a) { return LayoutNeeds(a, Needs::Qt); }},
      {"print",
       {"DIR"},
       {kMode, kTypes, kGroups, kEmax, kKeys, kLegal, kDuplex, kDarkness, kPrinter, kPdf},
       nullptr,
       Needs::Qt,
       PrintNeeds},
      {"print-file", {"PRN"}, {kMode, kLegal, kDuplex, kDarkness, kPrinter, kPdf}, nullptr, Needs::Qt, PrintNeeds},
      {"schedule",
       {"DIR"},
       {kKeys, {"--optimum", "N"}, {"--maximum", "N"}, {"--x2"}, {"--date", "TEXT"}, kPrinter, kPdf},
       nullptr,
       Needs::Qt},
  };
  return commands;
}

const CommandDeclaration* FindDeclaration(const std::string& name) {
  for (const CommandDeclaration& c : Declarations())
    if (name == c.name) return &c;
  return nullptr;
}

std::string Usage(const CommandDeclaration& command) {
  std::string usage = command.name;
  for (const char* p : command.positional) usage += std::string(" ") + p;
  const std::vector<OptionDeclaration>& options = command.options;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const OptionDeclaration& o = options[i];
    const auto spelled = [](const OptionDeclaration& d) {
      return d.value != nullptr ? std::string(d.name) + " " + d.value : std::string(d.name);
    };
    if (o.required) {
      usage += " " + spelled(o);
      continue;
    }
    // Options that exclude each other stand in one bracket.
    std::string choice = spelled(o);
    // Only neighbours are joined, and the inner ++i consumes them so that the outer loop does not
    // print them again: kPrinter followed by kPdf gives [--printer NAME | --pdf OUT].
    while (o.group != 0 && i + 1 < options.size() && options[i + 1].group == o.group)
      choice += " | " + spelled(options[++i]);
    usage += " [" + choice + "]";
  }
  if (command.note != nullptr) usage += std::string("  ") + command.note;
  return usage;
}

Arguments Parse(const CommandDeclaration& command, const std::vector<std::string>& args) {
  Arguments out;
  std::vector<const OptionDeclaration*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A bare --, a single-dash word such as -5 and an empty string all count as positional.
    if (a.size() <= 2 || a.compare(0, 2, "--") != 0) {
      out.positional.push_back(a);
      continue;
    }
    const OptionDeclaration* option = nullptr;
    for (const OptionDeclaration& o : command.options)
      if (a == o.name) option = &o;
    if (option == nullptr) throw UsageError("unknown option " + a);
    for (const OptionDeclaration* g : given) {
      // g != option compares addresses within command.options, so repeating --pdf passes, while
      // --pdf after --printer throws.
      if (option->group != 0 && g->group == option->group && g != option) {
        throw UsageError(std::string(g->name) + " and " + option->name + " exclude each other");
      }
    }
    given.push_back(option);
    if (option->value == nullptr) {
      out.flags.insert(a);
    } else {
      // The next word is taken as the value whatever it looks like: --tag --x stores --x and does
      // not test it as an option.
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      out.values[a] = args[++i];  // the last one given holds
    }
  }
  const std::size_t count = command.positional.size();
  // Counted after the loop, so options may stand before, between or after the positionals.
  // Commands index positional without checking its size and rely on this.
  if (out.positional.size() != count) {
    throw UsageError("expected " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  }
  for (const OptionDeclaration& o : command.options) {
    if (o.required && !out.Has(o.name)) throw UsageError(std::string(o.name) + " is needed");
  }
  return out;
}

// needsFor, when set, overrides needs: print declares Qt, yet in a PCL mode PrintNeeds returns
// PrintSystem. RunTool compares the result with >, so the order of the Needs values matters. The
// arguments must be ones that Parse accepted.
Needs NeedsOf(const CommandDeclaration& command, const Arguments& a) {
  return command.needsFor != nullptr ? command.needsFor(a) : command.needs;
}

}  // namespace rozurazi::tool
