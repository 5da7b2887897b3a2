// Small helpers shared by the core tests: a temporary folder with file helpers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace rozurazi {

// What a shell command prints on its standard output (for the PDF read-back tools).
inline std::string RunCommand(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class TempDir {
 public:
  TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
  // A folder under `base`.
  explicit TempDir(const std::filesystem::path& base) {
    std::random_device rd;
    for (;;) {
      path_ = base / ("rozurazi-test-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Paths are UTF-8 text, as the program keeps them; a std::string given to
  // std::filesystem::path or a file stream directly would be read in the local code page
  // on Windows.
  static std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }

  // The folder with a trailing separator, as WorkFolder holds it.
  std::string Folder() const {
    const std::u8string folder = path_.u8string();
    return std::string(folder.begin(), folder.end()) + "/";
  }
  std::string Path(const std::string& name) const { return Folder() + name; }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(FsPath(Path(name))); }

  std::string Write(const std::string& name, const std::string& bytes) const { return WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(FsPath(Path(name))); }

  static std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

#ifndef _WIN32
// One argument for the shell, quoted.
inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a program run as a separate process printed, and how it ended.
struct ProgramRun {
  int exit = -1;  // -1 when it did not exit (a signal ended it)
  std::string out;
  std::string err;
};

// Runs `program` with `args`, `input` on its standard input, after the shell commands
// `before` (limits for its process, say "ulimit -f 64 && ").
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = "", const std::string& before = "") {
  TempDir io;
  const std::string in = io.Write("stdin", input);
  std::string command = before + ShellQuoted(program);
  for (const std::string& a : args) command += " " + ShellQuoted(a);
  command += " <" + ShellQuoted(in) + " >" + ShellQuoted(io.Path("stdout")) + " 2>" + ShellQuoted(io.Path("stderr"));
  const int status = std::system(command.c_str());
  ProgramRun r;
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = io.Read("stdout");
  r.err = io.Read("stderr");
  return r;
}
#endif

}  // namespace rozurazi
