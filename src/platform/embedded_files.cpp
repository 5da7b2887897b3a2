#include "platform/embedded_files.h"

#include "data/file.h"
#include "data/text_io.h"

namespace rozurazi {

std::string_view EmbeddedFileBytes(std::string_view name) {
  for (const EmbeddedFile* f = EmbeddedFileTable(); f->name != nullptr; ++f) {
    if (name == f->name) return std::string_view(reinterpret_cast<const char*>(f->data), f->size);
  }
  throw ResourceError(std::string(name));
}

void CopyResourceToFile(std::string_view name, const std::string& path) {
  std::string_view bytes = EmbeddedFileBytes(name);
  // A file (not a link) that holds these bytes already is left as it is: every start writes
  // the help texts, and rewriting one unchanged only costs the start.
  if (FileHolds(path, bytes)) return;
  LineWriter out(path);
  out.Write(bytes);
  out.Close();
}

}  // namespace rozurazi
