// rozurazi-tool's print, print-file and schedule as rozurazi-tool-qt runs them: a work folder
// split and catalogued as the main window does it, its checked reports printed as PRINT prints
// them, the schedule of their tracks as "Print Dezo Schedule" prints it, and the reports merged
// back afterwards. A subscriber can print the morning's reports from a timer with them.
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/decode.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "platform/qt_printer.h"
#include "platform/system_spooler.h"
#include "print/schedule.h"
#include "tools/tool_print_run.h"
#include "tools/tool_qt.h"

namespace rozurazi::tool {
namespace {

// The printer of --pdf OUT or --printer NAME, or the system's default printer.
std::unique_ptr<Printer> ChoosePrinter(const Arguments& a, PdfPaper paper) {
  if (a.Has("--pdf")) return MakePdfPrinter(a.Value("--pdf"), paper);
  // Qt's calls to the print server wait without a limit: the server is asked first, with one.
  RequirePrintServer(a.Has("--printer") ? a.Value("--printer") : std::string());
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

// The GUI application a drawing printer needs: made with the first one, ended with the command
// (after its printer), however the command ends.
std::unique_ptr<QGuiApplication>& Application() {
  static std::unique_ptr<QGuiApplication> app;
  return app;
}
struct ApplicationScope {
  ApplicationScope() = default;
  ApplicationScope(const ApplicationScope&) = delete;
  ApplicationScope& operator=(const ApplicationScope&) = delete;
  ~ApplicationScope() { Application().reset(); }
};

std::unique_ptr<Printer> QtDrawingPrinter(const Arguments& a, bool legal) {
  if (!Application()) Application() = EnsureApplication();
  return ChoosePrinter(a, legal ? PdfPaper::Legal : PdfPaper::Letter);
}

int RunPrint(const Arguments& a) {
  ApplicationScope scope;
  return RunPrintWith(a, QtDrawingPrinter);
}
int RunPrintFile(const Arguments& a) {
  ApplicationScope scope;
  return RunPrintFileWith(a, QtDrawingPrinter);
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
    // The path as UTF-8, like every path the core takes (string() is the local code page on Windows).
    const std::u8string scratchName = scratch.u8string();
    date =
        DecodeDataFile(data, std::string(scratchName.begin(), scratchName.end()), SettingsRecord().SubscriberTag.str())
            .RaceDate;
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

int RunSchedule(const Arguments& a) {
  ApplicationScope scope;
  SettingsRecord settings;
  settings.WorkFolder = Folder(a.positional[0]);
  if (a.Has("--optimum"))
    settings.ScheduleOptimumLines = static_cast<std::uint16_t>(Integer(a.Value("--optimum"), 0, 0xFFFF, "the optimum"));
  if (a.Has("--maximum"))
    settings.ScheduleMaximumLines = static_cast<std::uint16_t>(Integer(a.Value("--maximum"), 0, 0xFFFF, "the maximum"));
  settings.EmaxChanged = true;
  const std::string header = a.Has("--date") ? a.Value("--date") : RaceDateOf(settings.WorkFolder);

  auto printer = QtDrawingPrinter(a, false);
  const std::string destination = a.Has("--pdf") ? a.Value("--pdf") : printer->DeviceName();
  const FolderLock pdfLock = LockPdfFolder(a, settings.WorkFolder);
  WithSplit(settings.WorkFolder, [&](const ReportStore& keys, const ScheduleLines& schedule) {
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

std::vector<Implementation> QtPrintCommands() {
  return {{"print", RunPrint}, {"schedule", RunSchedule}, {"print-file", RunPrintFile}};
}

}  // namespace rozurazi::tool
