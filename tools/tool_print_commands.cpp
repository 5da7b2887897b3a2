// rozurazi-tool's printing commands: a print file to PCL, a print file to PDF through the
// printer-driver composer, and a file sent raw to a printer.
#include <QtGui/QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt_printer.h"
#include "print/driver_compose.h"
#include "print/pcl_compose.h"
#include "print/spool_raw.h"
#include "tool_commands.h"

namespace rozurazi::tool {
namespace {

// A command line that does not fit the usage.
struct UsageError {
  std::string text;
};

struct Parsed {
  std::vector<std::string> positional;
  std::vector<std::string> flags;             // --legal, --duplex
  std::optional<std::string> paper, printer;  // --paper X, --printer X
};

Parsed Parse(const std::vector<std::string>& args, const std::vector<std::string>& flagNames,
             const std::vector<std::string>& valueNames) {
  Parsed p;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      p.positional.push_back(a);
      continue;
    }
    bool known = false;
    for (const std::string& f : flagNames) {
      if (a == f) {
        p.flags.push_back(a);
        known = true;
      }
    }
    for (const std::string& v : valueNames) {
      if (a != v) continue;
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      (v == "--paper" ? p.paper : p.printer) = args[++i];
      known = true;
    }
    if (!known) throw UsageError{"unknown option " + a};
  }
  return p;
}

bool Has(const Parsed& p, const std::string& flag) {
  for (const std::string& f : p.flags) {
    if (f == flag) return true;
  }
  return false;
}

char LayoutLetter(const std::string& text) {
  if (text.size() != 1) throw UsageError{"the layout is one letter (G, H, I or J), not \"" + text + "\""};
  return text[0];
}

// The printer object needs a GUI application; a tool run without a display uses the
// offscreen platform.
std::unique_ptr<QGuiApplication> EnsureApplication() {
  if (QGuiApplication::instance() != nullptr) return nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
#ifdef _WIN32
    _putenv_s("QT_QPA_PLATFORM", "offscreen");
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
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

// Runs a command body; every failure becomes one line on standard error and exit code 1
// (2 for a command line that does not fit).
template <typename Body>
int Guarded(const char* command, const char* usage, Body body) {
  try {
    return body();
  } catch (const UsageError& e) {
    std::cerr << command << ": " << e.text << "\nusage: " << usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << command << ": " << e.what() << "\n";
    return 1;
  }
}

constexpr const char* kPclUsage = "pcl PRN OUT LETTER [--legal] [--duplex]";
constexpr const char* kPdfUsage = "pdf PRN OUT.pdf LETTER [--paper letter|legal|a4]";
constexpr const char* kSpoolUsage = "spool FILE [--printer NAME]";

int RunPcl(const std::vector<std::string>& args) {
  return Guarded("pcl", kPclUsage, [&] {
    const Parsed p = Parse(args, {"--legal", "--duplex"}, {});
    if (p.positional.size() != 3) throw UsageError{"expected PRN, OUT and LETTER"};
    PclCompose(p.positional[0], p.positional[1], LayoutLetter(p.positional[2]), Has(p, "--legal"), Has(p, "--duplex"));
    return 0;
  });
}

int RunPdf(const std::vector<std::string>& args) {
  return Guarded("pdf", kPdfUsage, [&] {
    const Parsed p = Parse(args, {}, {"--paper"});
    if (p.positional.size() != 3) throw UsageError{"expected PRN, OUT.pdf and LETTER"};
    const char letter = LayoutLetter(p.positional[2]);
    PdfPaper paper = PdfPaper::Letter;
    if (p.paper) {
      if (*p.paper == "legal") {
        paper = PdfPaper::Legal;
      } else if (*p.paper == "a4") {
        paper = PdfPaper::A4;
      } else if (*p.paper != "letter") {
        throw UsageError{"unknown paper \"" + *p.paper + "\""};
      }
    }
    auto app = EnsureApplication();
    bool legal = false;
    {
      auto printer = MakePdfPrinter(p.positional[1], paper);
      DriverCompose(*printer, p.positional[0], letter, legal);
    }
    std::cout << "long paper: " << (legal ? "yes" : "no") << "\n";
    return 0;
  });
}

int RunSpool(const std::vector<std::string>& args) {
  return Guarded("spool", kSpoolUsage, [&] {
    const Parsed p = Parse(args, {}, {"--printer"});
    if (p.positional.size() != 1) throw UsageError{"expected FILE"};
    std::string destination;
    if (p.printer) {
      destination = *p.printer;
    } else {
      auto app = EnsureApplication();
      destination = MakeSystemPrinter()->DeviceName();
    }
    auto spooler = MakeSystemSpooler();
    SpoolRaw(p.positional[0], destination, *spooler);
    return 0;
  });
}

}  // namespace

std::vector<Command> PrintCommands() {
  return {
      {"pcl", kPclUsage, RunPcl},
      {"pdf", kPdfUsage, RunPdf},
      {"spool", kSpoolUsage, RunSpool},
  };
}

}  // namespace rozurazi::tool
