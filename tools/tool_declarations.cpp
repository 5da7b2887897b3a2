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
// Shares its group with kPdf, so Parse refuses the two together. Usage joins only neighbours of
// one group, so keep the pair side by side in every option list.
const OptionDeclaration kPrinter{"--printer", "NAME", kDestination};
const OptionDeclaration kPdf{"--pdf", "OUT", kDestination};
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
  // Throws for a mode outside 0-7 before anything is decided from it. Mode 2 then returns Qt with
  // or without --pdf; mode 5 returns Core, or is refused when --pdf is given.
  const int mode = PrintMode(a);
  if (!IsPclMode(mode)) return Needs::Qt;
  if (a.Has("--pdf")) throw UsageError("--pdf needs a WIN mode (0-3); a PCL mode is sent raw to a printer");
  return Needs::Core;
}

Needs LayoutNeeds(const Arguments& a, Needs needs) {
  // Called only for its UsageError, so a wrong letter is refused before the command runs or is
  // handed to another executable. The index holds because Parse has checked the argument count and
  // both commands using this declare LETTER third.
  LayoutLetter(a.positional[2]);
  return needs;
}

}  // namespace

const std::vector<CommandDeclaration>& Declarations() {
  // Built at the first call and kept until the process ends, which is why FindDeclaration may
  // return pointers into it. The order of the entries is the order of the help output.
  static const std::vector<CommandDeclaration> commands = {
      {"decode",
       {"DAT", "TXT"},
       {{"--tag", "T"}},
       "Decode the data file DAT into the combined report text TXT, with the subscriber tag T (four "
       "characters or more; 0000 without --tag), and print the race date. A file "
       "that holds fewer text blocks than its header announces is decoded as far as it goes and warned "
       "about on standard error."},
      {"date", {"N"}, {}, "Print the date text of the day number N (0-65535), as a data file's header gives it."},
      {"split",
       {"DIR"},
       {},
       "Split DIR/Rozurazi.TXT into its report files and their twins, as the program does at start, and "
       "print the report keys as the text holds them, then \"schedule N\" with the number of lines of "
       "DIR/DezoDump.LST. After a failure it prints the keys whose files were written, then \"split "
       "incomplete\"."},
      {"merge",
       {"DIR"},
       {{"--allow-empty"}, {"--partial"}},
       "Merge the report files of DIR back into DIR/Rozurazi.TXT, as the program does at close, reading "
       "the report keys on standard input as split prints them; after \"split incomplete\" it removes "
       "those files and keeps the text. It refuses to empty the text when no key, or no key's file, is "
       "there, unless --allow-empty, and a key list that leaves out reports of the text, unless "
       "--partial."},
      {"catalogue",
       {"DIR"},
       {kTypes, kGroups, kEmax, {"--no-limit"}},
       "Split DIR and print the report list the window shows: \"[x] \" or \"[ ] \" and the row, then "
       "\"selected N\". --types and --groups choose the report types and track groups (the program's "
       "defaults without them), --emax the performance lines kept per horse; the E reports are trimmed to "
       "that unless --no-limit. The reports stay split."},
      {"limit",
       {"TWIN", "OUT", "N"},
       {},
       "Write to OUT the E report TWIN (a report's untrimmed twin) with at most N performance lines per "
       "horse (0 keeps one)."},
      {"scratch",
       {"FILE"},
       {},
       "Take the horses marked \"!\" out of the odds blocks of the report FILE and rescale the odds of "
       "the rest, as the scratch editor's OK does; the file is replaced whole."},
      {"options", {"FILE"}, {}, "Print the values read from the options file FILE, as name=value lines."},
      {"sample-day",
       {"DIR"},
       {{"--seed", "S"}, {"--reports", "N"}},
       "Write an invented racing day into DIR: the data file DIR/Rozurazi.DAT and its schedule "
       "DIR/DezoDump.LST; --seed varies the day, --reports sets its number of reports."},
      {"pcl",
       {"PRN", "OUT", "LETTER"},
       {kLegal, kDuplex},
       "Compose the print file PRN into the PCL 5 stream OUT in the layout LETTER (G, H, I or J), on "
       "letter paper or with --legal on legal paper, with --duplex on both sides.",
       Needs::Core,
       [](const Arguments& a) { return LayoutNeeds(a, Needs::Core); }},
      {"spool",
       {"FILE"},
       {{"--printer", "NAME"}},
       "Send FILE unchanged to the printer NAME (the system's default printer without --printer) as a "
       "raw job."},
      {"pdf",
       {"PRN", "OUT.pdf", "LETTER"},
       {{"--paper", "letter|legal|a4"}},
       "Print the print file PRN in the layout LETTER (G, H, I or J) through the printer-driver layouts "
       "into the PDF file OUT.pdf, on letter paper unless --paper says otherwise; prints whether the "
       "printout asked for long paper.",
       Needs::Qt,
       [](const Arguments& a) { return LayoutNeeds(a, Needs::Qt); }},
      {"print",
       {"DIR"},
       {kMode, kTypes, kGroups, kEmax, kKeys, kLegal, kDuplex, kDarkness, kPrinter, kPdf},
       "Split and list the work folder DIR as the window does, print the checked reports (those the "
       "default marks check, or the keys given with --keys) in print mode N (0-3 through the printer "
       "driver, 4-7 as a raw PCL stream) as PRINT does, and merge the reports back. The printout goes to "
       "the printer NAME, the system's default printer, or in a WIN mode into the PDF file OUT; --types, "
       "--groups and --emax set the list as for catalogue, --legal prints on legal paper, --duplex on both "
       "sides, and --darkness is the print density a PCL job asks the printer for.",
       Needs::Qt,
       PrintNeeds},
      {"print-file",
       {"PRN"},
       {kMode, kLegal, kDuplex, kDarkness, kPrinter, kPdf},
       "Print the print file PRN made already in print mode N, as PRINT does from its print file on; a "
       "PCL mode writes its stream beside it as PRN.pcl. The options are those of print.",
       Needs::Qt,
       PrintNeeds},
      {"schedule",
       {"DIR"},
       {kKeys, {"--optimum", "N"}, {"--maximum", "N"}, {"--x2"}, {"--date", "TEXT"}, kPrinter, kPdf},
       "Print the day's post-time schedule of the tracks of the checked reports (the default marks, or "
       "the keys given with --keys), as \"Print Dezo Schedule\" does, under the race date of "
       "DIR/Data/Rozurazi.DAT (or --date TEXT): --optimum and --maximum set the lines a page aims at and "
       "holds (32-64), and --x2 prints a schedule of two pages side by side on one sheet. The destination "
       "is that of print.",
       Needs::Qt},
  };
  return commands;
}

const CommandDeclaration* FindDeclaration(const std::string& name) {
  for (const CommandDeclaration& c : Declarations())
    if (name == c.name) return &c;
  return nullptr;
}

// Positional names come first, then the options in declared order, with required ones bare and the
// others in brackets: print starts as "print DIR --mode N [--types T]".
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
    // The increment inside the body consumes the neighbour, so the outer loop does not print it a
    // second time: --printer followed by --pdf becomes "[--printer NAME | --pdf OUT]". Group 0
    // means no group, and without that test all ungrouped neighbours would be joined.
    while (o.group != 0 && i + 1 < options.size() && options[i + 1].group == o.group)
      choice += " | " + spelled(options[++i]);
    usage += " [" + choice + "]";
  }
  return usage;
}

// Fills each line with as many words as fit and starts a new one when the next word would pass the
// width. The usage line above the description is not wrapped.
std::string Help(const CommandDeclaration& command, std::size_t width) {
  std::string help = "  rozurazi-tool " + Usage(command) + "\n";
  const std::string indent(6, ' ');
  std::string line;
  const std::string_view text = command.description;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    // Counts the indent, the line so far, one blank and the new word: at width 79 a line holds 73
    // characters after the indent. The test for an empty line keeps a word longer than that from
    // first pushing out a line of bare indent; such a word stands whole on its own line.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      help += indent + line + "\n";
      line.clear();
    }
    // Two blanks in a row give an empty word, which is skipped, so they print as one.
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
    // After the last word this is one past the end of the text, which ends the loop before substr
    // could be called with it.
    at = end + 1;
  }
  // The loop writes a line only when the next word overflows it, so the last one is still pending
  // here. An empty description leaves nothing to write.
  if (!line.empty()) help += indent + line + "\n";
  return help;
}

std::string ToolHelp() {
  std::string help =
      "usage: rozurazi-tool COMMAND [ARGUMENTS]\n"
      "       rozurazi-tool COMMAND --help\n"
      "       rozurazi-tool --version\n"
      "\n"
      "The commands:\n";
  // Help ends with a line break, so the one put in front makes the blank line between commands.
  for (const CommandDeclaration& c : Declarations()) help += "\n" + Help(c);
  return help;
}

// Reads the arguments in one pass, so options and positional arguments may be mixed in any order.
// The argument count and the required options can be judged only after the pass; the commands rely
// on that count check when they index positional directly.
Arguments Parse(const CommandDeclaration& command, const std::vector<std::string>& args) {
  Arguments out;
  std::vector<const OptionDeclaration*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a double dash with something after it starts an option. A negative number such as "-5",
    // a single "-" and a bare "--" therefore count as positional arguments, which lets limit take
    // a negative N.
    if (a.size() <= 2 || a.compare(0, 2, "--") != 0) {
      out.positional.push_back(a);
      continue;
    }
    const OptionDeclaration* option = nullptr;
    // The whole argument must equal the name, so "--tag=T" is unknown and the value has to be the
    // next argument.
    for (const OptionDeclaration& o : command.options)
      if (a == o.name) option = &o;
    if (option == nullptr) throw UsageError("unknown option " + a);
    for (const OptionDeclaration* g : given) {
      // Comparing the pointers lets the same option be repeated: "--printer A --printer B" passes
      // and B holds, while "--printer A --pdf B" is refused. Options of group 0 exclude nothing.
      if (option->group != 0 && g->group == option->group && g != option) {
        throw UsageError(std::string(g->name) + " and " + option->name + " exclude each other");
      }
    }
    given.push_back(option);
    if (option->value == nullptr) {
      out.flags.insert(a);
    } else {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      // The next argument is taken whatever it looks like, even when it starts with "--". The
      // reference a was bound before the increment, so it still names the option.
      out.values[a] = args[++i];  // the last one given holds
    }
  }
  const std::size_t count = command.positional.size();
  if (out.positional.size() != count) {
    throw UsageError("expected " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  }
  for (const OptionDeclaration& o : command.options) {
    // Has looks among the options with values and not among the flags, so an option declared
    // required must take a value; a required flag would be refused even when given.
    if (o.required && !out.Has(o.name)) throw UsageError(std::string(o.name) + " is needed");
  }
  return out;
}

// A needsFor function replaces the fixed level entirely: print is declared as Qt, yet "--mode 5"
// without --pdf yields Core and can run without Qt. Pass only what Parse returned for the same
// command, since these functions index the positional arguments unchecked. They may throw
// UsageError.
Needs NeedsOf(const CommandDeclaration& command, const Arguments& a) {
  return command.needsFor != nullptr ? command.needsFor(a) : command.needs;
}

}  // namespace rozurazi::tool
