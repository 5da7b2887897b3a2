#include "tools/tool_print_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "data/text_io.h"
#include "platform/folder_lock.h"
#include "platform/system_spooler.h"
#include "tools/tool_commands.h"

namespace rozurazi::tool {
namespace {

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ','))
    if (!item.empty()) items.push_back(item);
  if (items.empty()) throw UsageError("--keys needs at least one report key");
  return items;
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
  int Resolution() override { Refuse(); }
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
// or the system's default printer (--pdf is refused with the command line).
std::unique_ptr<Printer> ChooseDestination(const Arguments& a) {
  return std::make_unique<Destination>(a.Has("--printer") ? a.Value("--printer") : DefaultPrinterName());
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::optional<PrintDarkness> DarknessOf(const Arguments& a) {
  if (!a.Has("--darkness")) return std::nullopt;
  const std::string& d = a.Value("--darkness");
  if (d == "light") return PrintDarkness::Light;
  if (d == "medium") return PrintDarkness::Medium;
  if (d == "dark") return PrintDarkness::Dark;
  if (d == "extradark") return PrintDarkness::ExtraDark;
  throw UsageError("the darkness is light, medium, dark or extradark, not \"" + d + "\"");
}

// The rows the window would show, checked by the default marks or, with --keys, just the
// rows of those keys; a key the list does not show is an error.
std::vector<CatalogueRow> CheckedRows(const SettingsRecord& settings, const ReportStore& keys, const Arguments& a) {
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

FolderLock LockPdfFolder(const Arguments& a, const std::string& workFolder) {
  return a.Has("--pdf") ? LockWorkFolderOfFile(a.Value("--pdf"), workFolder) : FolderLock();
}

// Splits the folder, runs `body` on the split and merges the reports back however it ends,
// as closing the window would.
void WithSplit(const std::string& folder, const std::function<void(const ReportStore&, const ScheduleLines&)>& body) {
  const FolderLock lock = FolderLock::Acquire(folder);
  ReportStore keys;
  ScheduleLines schedule;
  try {
    SplitReports(folder, keys, schedule);
    for (const std::string& warning : SplitWarnings(keys, schedule)) std::cerr << "rozurazi-tool: " << warning << "\n";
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

int RunPrintWith(const Arguments& a, DrawingPrinterMaker drawing) {
  const int mode = PrintMode(a);
  const SettingsRecord settings = ListSettings(a.positional[0], a);

  PrintRequest request;
  request.workFolder = settings.WorkFolder;
  request.printMode = mode;
  request.legal = a.Flag("--legal");
  request.duplex = a.Flag("--duplex");
  request.darkness = DarknessOf(a);

  std::unique_ptr<Printer> printer = IsPclMode(mode) ? ChooseDestination(a) : drawing(a, request.legal);
  auto spooler = MakeSystemSpooler();
  const std::string destination = a.Has("--pdf") ? a.Value("--pdf") : printer->DeviceName();
  const FolderLock pdfLock = LockPdfFolder(a, settings.WorkFolder);
  WithSplit(settings.WorkFolder, [&](const ReportStore& keys, const ScheduleLines&) {
    request.sources = CheckedReportPaths(keys, CheckedRows(settings, keys, a));
    const std::size_t reports = request.sources.size();
    const bool longPaper = RunPrintRequest(request, *printer, *spooler);
    std::cout << "printed " << reports << " report" << (reports == 1 ? "" : "s") << " in mode " << mode << " ("
              << Trimmed(kPrintModeCaptions[static_cast<std::size_t>(mode)]) << ") to " << destination << "\n";
    if (!IsPclMode(mode)) std::cout << "long paper: " << (longPaper ? "yes" : "no") << "\n";
  });
  return 0;
}

// A print file made already, printed as PRINT prints its own from the print file on.
int RunPrintFileWith(const Arguments& a, DrawingPrinterMaker drawing) {
  const int mode = PrintMode(a);
  PrintRequest request;
  request.printMode = mode;
  request.legal = a.Flag("--legal");
  request.duplex = a.Flag("--duplex");
  request.darkness = DarknessOf(a);
  const std::string& printFile = a.positional[0];
  if (!FileExists(printFile)) ThrowIoError("Cannot open file", printFile, ENOENT);
  // A PCL mode writes its stream beside the print file; a WIN mode writes only the PDF asked for.
  FolderLock lock;
  if (IsPclMode(mode)) {
    lock = LockWorkFolderOfFile(printFile);
  } else if (a.Has("--pdf")) {
    lock = LockWorkFolderOfFile(a.Value("--pdf"));
  }

  std::unique_ptr<Printer> printer = IsPclMode(mode) ? ChooseDestination(a) : drawing(a, request.legal);
  auto spooler = MakeSystemSpooler();
  const bool longPaper = PrintPrintFile(request, printFile, printFile + ".pcl", *printer, *spooler);
  if (!IsPclMode(mode)) std::cout << "long paper: " << (longPaper ? "yes" : "no") << "\n";
  return 0;
}

}  // namespace rozurazi::tool
