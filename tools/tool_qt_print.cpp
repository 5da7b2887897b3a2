// rozurazi-tool's print and schedule: a work folder split and catalogued as the main window
// does it, its checked reports printed as PRINT prints them, the schedule of their tracks as
// "Print Dezo Schedule" prints it, and the reports merged back afterwards. A subscriber can
// print the morning's reports from a timer with them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/decode.h"
#include "data/reports.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/qt_printer.h"
#include "platform/system_spooler.h"
#include "print/print_request.h"
#include "print/schedule.h"
#include "tools/tool_args.h"
#include "tools/tool_qt.h"

namespace rozurazi::tool {
namespace {

const char* UsageOf(const char* name) {
  for (const CommandName& c : QtCommandNames())
    if (std::string(c.name) == name) return c.usage;
  return name;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ','))
    if (!item.empty()) items.push_back(item);
  if (items.empty()) throw UsageError("--keys needs at least one report key");
  return items;
}

std::optional<PrintDarkness> DarknessOf(const Arguments& a) {
  if (!a.Has("--darkness")) return std::nullopt;
  const std::string& d = a.Value("--darkness");
  if (d == "light") return PrintDarkness::Light;
  if (d == "medium") return PrintDarkness::Medium;
  if (d == "dark") return PrintDarkness::Dark;
  if (d == "extradark") return PrintDarkness::ExtraDark;
  throw UsageError("the darkness is light, medium, dark or extradark, not \"" + d + "\"");
}

// A PCL job needs of the printer object only its destination: this one names it and draws
// nothing, so a PCL print starts no GUI application and asks Qt for no printer list.
class Destination final : public Printer {
 public:
  explicit Destination(std::string name) : name_(std::move(name)) {}
  std::vector<std::string> PrinterNames() override { return {name_}; }
  int PrinterIndex() override { return 0; }
  void SetPrinterIndex(int index) override {
    if (index != 0 && index != -1) Refuse();
  }
  std::string DeviceName() override { return name_; }
  PageOrientation Orientation() override { return PageOrientation::Portrait; }
  void SetOrientation(PageOrientation) override { Refuse(); }
  int PageWidth() override { Refuse(); }
  int PageHeight() override { Refuse(); }
  void BeginDoc() override { Refuse(); }
  void NewPage() override { Refuse(); }
  void EndDoc() override { Refuse(); }
  void Abort() override {}
  void SetFont(const std::string&, int, bool) override { Refuse(); }
  void TextOut(int, int, std::string_view) override { Refuse(); }

 private:
  [[noreturn]] void Refuse() { throw PrinterError("Cannot draw", name_, "raw PCL printing draws nothing"); }
  std::string name_;
};

// The destination of a PCL job: --printer NAME (the print server says whether it knows it),
// or the system's default printer.
std::unique_ptr<Printer> ChooseDestination(const Arguments& a) {
  if (a.Has("--pdf")) throw UsageError("--pdf needs a WIN mode (0-3); a PCL mode is sent raw to a printer");
  return std::make_unique<Destination>(a.Has("--printer") ? a.Value("--printer") : DefaultPrinterName());
}

// The printer of --pdf OUT or --printer NAME, or the system's default printer.
std::unique_ptr<Printer> ChoosePrinter(const Arguments& a, PdfPaper paper) {
  if (a.Has("--pdf") && a.Has("--printer")) throw UsageError("--printer and --pdf exclude each other");
  if (a.Has("--pdf")) return MakePdfPrinter(a.Value("--pdf"), paper);
  auto printer = MakeSystemPrinter();
  if (a.Has("--printer")) {
    const std::string& name = a.Value("--printer");
    const std::vector<std::string> names = printer->PrinterNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
      std::string known;
      for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
      throw PrinterError("Cannot print", name,
                         names.empty() ? "no printer is installed" : "no such printer (installed: " + known + ")");
    }
    printer->SetPrinterIndex(static_cast<int>(it - names.begin()));
  }
  return printer;
}

// The rows the window would show, checked by the default marks or, with --keys, just the
// rows of those keys; a key the list does not show is an error.
std::vector<CatalogueRow> CheckedRows(const SettingsRecord& settings, const ReportKeys& keys, const Arguments& a) {
  Catalogue catalogue = BuildCatalogue(settings, keys);
  const std::string full = ListCapacityWarning(catalogue);
  if (!full.empty()) std::cerr << "rozurazi-tool: " << full << "\n";
  if (a.Has("--keys")) {
    const std::vector<std::string> wanted = SplitList(a.Value("--keys"));
    for (CatalogueRow& row : catalogue.Rows) row.Checked = false;
    for (const std::string& key : wanted) {
      auto it = std::find_if(catalogue.Rows.begin(), catalogue.Rows.end(),
                             [&](const CatalogueRow& row) { return row.Text == key; });
      if (it == catalogue.Rows.end()) throw UsageError("the report list shows no report \"" + key + "\"");
      it->Checked = true;
    }
  }
  return catalogue.Rows;
}

// Splits the folder, runs `body` on the split and merges the reports back however it ends,
// as closing the window would.
template <typename Body>
void WithSplit(const std::string& folder, Body body) {
  ReportKeys keys;
  ScheduleLines schedule;
  try {
    SplitReports(folder, keys, schedule);
    const std::string warning = SplitCapacityWarning(keys, schedule);
    if (!warning.empty()) std::cerr << "rozurazi-tool: " << warning << "\n";
    body(keys, schedule);
  } catch (...) {
    try {
      MergeReports(folder, keys);
    } catch (const std::exception& e) {
      std::cerr << "rozurazi-tool: " << e.what() << "\n";
    }
    throw;
  }
  MergeReports(folder, keys);
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

int RunPrint(const std::vector<std::string>& args) {
  const Arguments a =
      Parse(args, 1, {"--mode", "--types", "--groups", "--emax", "--keys", "--printer", "--pdf", "--darkness"},
            {"--legal", "--duplex"});
  if (!a.Has("--mode")) throw UsageError("--mode is needed (0-3 print through the printer driver, 4-7 as PCL)");
  const int mode = static_cast<int>(Integer(a.Value("--mode"), 0, 7, "the print mode"));
  if (a.Has("--pdf") && IsPclMode(mode))
    throw UsageError("--pdf needs a WIN mode (0-3); a PCL mode is sent raw to a printer");
  SettingsRecord settings;
  settings.WorkFolder = Folder(a.positional[0]);
  if (a.Has("--types")) settings.SelectedReportTypes = a.Value("--types");
  if (a.Has("--groups")) settings.SelectedGroups = a.Value("--groups");
  if (a.Has("--emax")) settings.emax = static_cast<std::uint16_t>(Integer(a.Value("--emax"), 0, 0xFFFF, "emax"));
  settings.EmaxChanged = true;

  PrintRequest request;
  request.workFolder = settings.WorkFolder;
  request.printMode = mode;
  request.legal = a.Flag("--legal");
  request.duplex = a.Flag("--duplex");
  request.darkness = DarknessOf(a);

  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<Printer> printer;
  if (IsPclMode(mode)) {
    printer = ChooseDestination(a);
  } else {
    app = EnsureApplication();
    printer = ChoosePrinter(a, request.legal ? PdfPaper::Legal : PdfPaper::Letter);
  }
  auto spooler = MakeSystemSpooler();
  const std::string destination = a.Has("--pdf") ? a.Value("--pdf") : printer->DeviceName();
  WithSplit(settings.WorkFolder, [&](const ReportKeys& keys, const ScheduleLines&) {
    int reports = 0;
    for (const CatalogueRow& row : CheckedRows(settings, keys, a)) {
      if (!row.Checked) continue;
      const std::string path = keys.ReportPath(row.Text);
      if (path.empty()) continue;
      request.sources.push_back(path);
      ++reports;
    }
    const bool longPaper = RunPrintRequest(request, *printer, *spooler);
    std::cout << "printed " << reports << " report" << (reports == 1 ? "" : "s") << " in mode " << mode << " ("
              << Trimmed(kPrintModeCaptions[static_cast<std::size_t>(mode)]) << ") to " << destination << "\n";
    if (!IsPclMode(mode)) std::cout << "long paper: " << (longPaper ? "yes" : "no") << "\n";
  });
  return 0;
}

// A print file made already, printed as PRINT prints its own from the print file on.
int RunPrintFile(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 1, {"--mode", "--printer", "--pdf", "--darkness"}, {"--legal", "--duplex"});
  if (!a.Has("--mode")) throw UsageError("--mode is needed (0-3 print through the printer driver, 4-7 as PCL)");
  const int mode = static_cast<int>(Integer(a.Value("--mode"), 0, 7, "the print mode"));
  if (a.Has("--pdf") && IsPclMode(mode))
    throw UsageError("--pdf needs a WIN mode (0-3); a PCL mode is sent raw to a printer");
  PrintRequest request;
  request.printMode = mode;
  request.legal = a.Flag("--legal");
  request.duplex = a.Flag("--duplex");
  request.darkness = DarknessOf(a);
  const std::string& printFile = a.positional[0];
  if (!FileExists(printFile)) ThrowIoError("Cannot open file", printFile, ENOENT);

  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<Printer> printer;
  if (IsPclMode(mode)) {
    printer = ChooseDestination(a);
  } else {
    app = EnsureApplication();
    printer = ChoosePrinter(a, request.legal ? PdfPaper::Legal : PdfPaper::Letter);
  }
  auto spooler = MakeSystemSpooler();
  const bool longPaper = PrintPrintFile(request, printFile, printFile + ".pcl", *printer, *spooler);
  if (!IsPclMode(mode)) std::cout << "long paper: " << (longPaper ? "yes" : "no") << "\n";
  return 0;
}

// The race date of the folder's data file, as the window shows it; empty without one.
std::string RaceDateOf(const std::string& folder) {
  const std::string data = folder + std::string(names::kDataFile);
  if (!FileExists(data)) return {};
  // Decoded into a scratch file of its own, so the folder's combined text stays as it is.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("rozurazi-date-" + std::to_string(std::random_device{}()) + ".txt");
  std::string date;
  try {
    date = DecodeDataFile(data, scratch.string(), SettingsRecord().SubscriberTag.str()).RaceDate;
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    throw;
  }
  std::error_code ec;
  std::filesystem::remove(scratch, ec);
  return date;
}

const char* PlanName(SchedulePageKind kind) {
  switch (kind) {
    case SchedulePageKind::Single:
      return "one page";
    case SchedulePageKind::Two:
      return "two pages";
    case SchedulePageKind::Many:
      break;
  }
  return "many pages";
}

int RunSchedule(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 1, {"--keys", "--optimum", "--maximum", "--printer", "--pdf", "--date"}, {"--x2"});
  SettingsRecord settings;
  settings.WorkFolder = Folder(a.positional[0]);
  if (a.Has("--optimum"))
    settings.ScheduleOptimumLines = static_cast<std::uint16_t>(Integer(a.Value("--optimum"), 0, 0xFFFF, "the optimum"));
  if (a.Has("--maximum"))
    settings.ScheduleMaximumLines = static_cast<std::uint16_t>(Integer(a.Value("--maximum"), 0, 0xFFFF, "the maximum"));
  settings.EmaxChanged = true;
  const std::string header = a.Has("--date") ? a.Value("--date") : RaceDateOf(settings.WorkFolder);

  auto app = EnsureApplication();
  auto printer = ChoosePrinter(a, PdfPaper::Letter);
  const std::string destination = a.Has("--pdf") ? a.Value("--pdf") : printer->DeviceName();
  WithSplit(settings.WorkFolder, [&](const ReportKeys& keys, const ScheduleLines& schedule) {
    const SchedulePrint printed = PrintDezoSchedule(settings.WorkFolder, schedule, CheckedRows(settings, keys, a),
                                                    header, settings, a.Flag("--x2"), *printer);
    if (printed.lines.empty()) {
      std::cout << "no schedule line belongs to a checked report: nothing printed\n";
      return;
    }
    std::cout << "printed " << printed.lines.size() << " schedule lines, " << printed.plan.linesPerPage << " a page ("
              << PlanName(printed.plan.kind) << "), to " << destination << "\n";
  });
  return 0;
}

}  // namespace

std::vector<Command> QtPrintCommands() {
  return {
      {"print", UsageOf("print"), RunPrint},
      {"schedule", UsageOf("schedule"), RunSchedule},
      {"print-file", UsageOf("print-file"), RunPrintFile},
  };
}

}  // namespace rozurazi::tool
