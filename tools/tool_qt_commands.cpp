// rozurazi-tool-qt's pdf command (a print file to PDF through the printer-driver composer),
// the GUI application its drawing needs, and the list of its commands.
#include <QtGui/QGuiApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt_printer.h"
#include "print/driver_compose.h"
#include "tools/tool_args.h"
#include "tools/tool_commands.h"
#include "tools/tool_qt.h"

namespace rozurazi::tool {
namespace {

int RunPdf(const Arguments& a) {
  const char letter = LayoutLetter(a.positional[2]);
  PdfPaper paper = PdfPaper::Letter;
  if (a.Has("--paper")) {
    const std::string& p = a.Value("--paper");
    if (p == "legal") {
      paper = PdfPaper::Legal;
    } else if (p == "a4") {
      paper = PdfPaper::A4;
    } else if (p != "letter") {
      throw UsageError("unknown paper \"" + p + "\"");
    }
  }
  const FolderLock lock = LockWorkFolderOfFile(a.positional[1]);
  auto app = EnsureApplication();
  bool legal = false;
  {
    auto printer = MakePdfPrinter(a.positional[1], paper);
    DriverCompose(*printer, a.positional[0], letter, legal);
  }
  std::cout << "long paper: " << (legal ? "yes" : "no") << "\n";
  return 0;
}

}  // namespace

// The printer object needs a GUI application; a tool run without a display uses the
// offscreen platform.
std::unique_ptr<QGuiApplication> EnsureApplication() {
  if (QGuiApplication::instance() != nullptr) return nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The tool's errors are its own one-line reports; Qt's chatter (a missing runtime
  // folder, a painter that could not begin) would only bury them.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
  });
  static int argc = 1;
  static char name[] = "rozurazi-tool";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

std::vector<Implementation> QtCommands() {
  std::vector<Implementation> commands = {{"pdf", RunPdf}};
  for (const Implementation& c : QtPrintCommands()) commands.push_back(c);
  return commands;
}

}  // namespace rozurazi::tool
