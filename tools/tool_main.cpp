// The entry shared by the tool's executables: the usage, the dispatch by the commands'
// declarations, the one form of error line, and the hand-over of a command line that needs more
// than this executable provides.
#include <cerrno>
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/error.h"
#include "platform/environment.h"
#include "tools/tool_commands.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace rozurazi::tool {

namespace {

constexpr const char* kToolName = "rozurazi-tool";

void PrintUsage(std::ostream& out) {
  out << "usage: " << kToolName << " COMMAND [ARGUMENTS]\n";
  for (const CommandDeclaration& c : Declarations()) out << "  " << kToolName << " " << Usage(c) << "\n";
  out << "(" << kToolName << " --help describes each command)\n";
}

// The executable beside this one that provides `needs`.
const char* ExecutableFor(Needs needs) { return needs == Needs::Qt ? "rozurazi-tool-qt" : kToolName; }

#ifdef _WIN32
// One argument as the C runtime splits a command line again: quoted, backslashes before a
// quote doubled, the quote escaped.
std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  out += L'"';
  return out;
}
#endif

// Runs `program` in this process's place with the same arguments; returns only on failure.
int HandOver(const char* program, char** argv) {
  // A helper of the tool: beside it (the build folder), else where a package puts helpers,
  // <prefix>/libexec/rozurazi/ for a tool in <prefix>/bin/.
#ifdef _WIN32
  const std::string name = std::string(program) + ".exe";
#else
  const std::string name = program;
#endif
  const std::string found = ProgramFilePath(name, "libexec/rozurazi");
  if (found.empty()) {
    std::cerr << kToolName << ": cannot start \"" << name << "\" for the command \"" << argv[1]
              << "\": the tool's own folder is not known\n";
    return 1;
  }
  const std::filesystem::path target = std::filesystem::u8path(found);
#ifdef _WIN32
  std::vector<std::wstring> wide;
  for (char** a = argv; *a != nullptr; ++a) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, *a, -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, *a, -1, w.data(), n);
    wide.push_back(QuoteArgument(w));
  }
  std::vector<const wchar_t*> wargv;
  for (const std::wstring& w : wide) wargv.push_back(w.c_str());
  wargv.push_back(nullptr);
  const intptr_t status = _wspawnv(_P_WAIT, target.c_str(), wargv.data());
  if (status >= 0) return static_cast<int>(status);
#else
  ::execv(target.c_str(), argv);
#endif
  const int err = errno;
  // The path in UTF-8 like every other path the tool prints (string() would take the
  // local code page on Windows).
  const std::u8string shown = target.u8string();
  std::cerr << kToolName << ": cannot start \"" << std::string(shown.begin(), shown.end()) << "\" for the command \""
            << argv[1] << "\": " << std::generic_category().message(err) << "\n";
  return 1;
}

}  // namespace

std::string VersionLine() { return std::string(kToolName) + " " + ROZURAZI_VERSION; }

#ifdef _WIN32
// The arguments in UTF-8, as the program keeps every path, taken from the wide command line:
// the argv of main holds them in the local code page, which cannot spell every name.
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) {
    const int wlen = static_cast<int>(wcslen(wide[i]));
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], wlen, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(n), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], wlen, arg.data(), n, nullptr, nullptr);
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}
#endif

int RunTool(int argc, char** argv, Needs provides, const std::vector<Implementation>& implementations) {
#ifdef _WIN32
  std::vector<std::string> utf8 = Utf8Arguments();
  std::vector<char*> utf8argv;
  for (std::string& a : utf8) utf8argv.push_back(a.data());
  utf8argv.push_back(nullptr);
  if (!utf8.empty()) {
    argc = static_cast<int>(utf8.size());
    argv = utf8argv.data();
  }
  // What the tool prints is the same bytes as on every other system (LF line ends, report
  // text unchanged), so scripts compare outputs across systems; a console shows UTF-8.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
#endif
#ifdef SIGXFSZ
  // A file-size limit makes a write fail with a clear error instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc < 2) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    std::cout << ToolHelp();
    return 0;
  }
  if (name == "--version") {
    std::cout << VersionLine() << "\n";
    return 0;
  }
  const CommandDeclaration* command = FindDeclaration(name);
  if (command == nullptr) {
    std::cerr << kToolName << ": unknown command \"" << name << "\"\n";
    PrintUsage(std::cerr);
    return 2;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << "usage:\n" << Help(*command);
    return 0;
  }
  try {
    const Arguments a = Parse(*command, args);
    const Needs needs = NeedsOf(*command, a);
    if (needs > provides) return HandOver(ExecutableFor(needs), argv);
    for (const Implementation& i : implementations) {
      if (name == i.name) return i.run(a);
    }
    throw Error("Cannot run", name, std::string(kToolName) + " was built without this command");
  } catch (const UsageError& e) {
    std::cerr << kToolName << ": " << e.what() << "\nusage: " << kToolName << " " << Usage(*command) << "\n";
    return 2;
  } catch (const std::exception& e) {
    // An error's text names the operation, the file and the reason.
    std::cerr << kToolName << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace rozurazi::tool
