// The embedded files on Windows: data resources (RCDATA) of the program file, written into
// it by the build's resource script, one per letter, read in place from the loaded image.
#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/win_text.h"

namespace rozurazi {
namespace {

struct Entry {
  std::string name;
  const unsigned char* data;
  std::size_t size;
};

BOOL CALLBACK CollectEntry(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR param) {
  // Every embedded file is named by a letter; a resource known only by number is not one.
  if (IS_INTRESOURCE(name)) return TRUE;
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return TRUE;
  auto* entries = reinterpret_cast<std::vector<Entry>*>(param);
  entries->push_back({Narrow(name), static_cast<const unsigned char*>(bytes), SizeofResource(module, found)});
  return TRUE;
}

std::vector<EmbeddedFile> LoadTable() {
  static std::vector<Entry> entries;
  EnumResourceNamesW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(10), CollectEntry,
                     reinterpret_cast<LONG_PTR>(&entries));
  std::vector<EmbeddedFile> table;
  for (const Entry& e : entries) table.push_back({e.name.c_str(), e.data, e.size});
  table.push_back({nullptr, nullptr, 0});
  return table;
}

}  // namespace

const EmbeddedFile* EmbeddedFileTable() {
  // Resources stay mapped for the life of the process; the table is built once.
  static const std::vector<EmbeddedFile> table = LoadTable();
  return table.data();
}

}  // namespace rozurazi

#endif  // _WIN32
