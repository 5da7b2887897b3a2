#include "platform/embedded_files.h"

#include <filesystem>
#include <system_error>

#include "data/file.h"
#include "data/text_io.h"

namespace rozurazi {

std::string_view EmbeddedFileBytes(std::string_view name) {
  for (const EmbeddedFile* f = EmbeddedFileTable(); f->name != nullptr; ++f) {
    if (name == f->name) return std::string_view(reinterpret_cast<const char*>(f->data), f->size);
  }
  throw ResourceError(std::string(name));
}

namespace {

std::filesystem::path FsPath(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

}  // namespace

void CopyResourceToFile(std::string_view name, const std::string& path) {
  std::string_view bytes = EmbeddedFileBytes(name);
  // A file (not a link) that holds these bytes already is left as it is: every start writes
  // the help texts, and rewriting one unchanged only costs the start.
  std::error_code ec;
  const auto standing = std::filesystem::symlink_status(FsPath(path), ec);
  if (!ec && standing.type() == std::filesystem::file_type::regular &&
      std::filesystem::file_size(FsPath(path), ec) == bytes.size() && !ec && ReadWholeFile(path) == bytes)
    return;
  LineWriter out(path);
  out.Write(bytes);
  out.Close();
}

}  // namespace rozurazi
