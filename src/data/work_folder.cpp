#include "data/work_folder.h"

#include "data/file.h"

namespace rozurazi {

namespace {

bool IsWorkFolder(const std::string& folder) {
  return NameTaken(folder + std::string(names::kLockFile)) || NameTaken(folder + std::string(names::kCombinedText));
}

// Whether `name` (with its trailing separator) is one of the work folder's own folders, in
// any case, as Windows compares names.
bool IsOwnFolder(std::string_view name) {
  const auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::string_view own : {names::kExecFolder, names::kDataFolder, names::kHelpFolder, names::kArchiveFolder}) {
    if (own.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < own.size() && same; ++i) same = folded(own[i]) == folded(name[i]);
    if (same) return true;
  }
  return false;
}

}  // namespace

std::string WorkFolderHolding(const std::string& given) {
  std::string folder = given.empty() ? std::string("./") : given;
  if (IsWorkFolder(folder)) return folder;
  // Up from the folder's own name, which "." or "sub/.." do not show.
  std::string absolute = AbsolutePath(folder);
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  const std::size_t cut = absolute.find_last_of('/');
  if (cut == std::string::npos || cut + 1 >= absolute.size()) return {};
  std::string parent = absolute.substr(0, cut + 1);
  if (!IsOwnFolder(absolute.substr(cut + 1) + "/") || !IsWorkFolder(parent)) return {};
  return parent;
}

}  // namespace rozurazi
