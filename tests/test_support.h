// Small helpers shared by the core tests: a temporary folder with file helpers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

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

}  // namespace rozurazi
