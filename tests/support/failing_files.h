// Files that fail on demand, as a full disk, a locked file or a failing drive would, on
// every system. Installed into the core's file handle for the object's lifetime:
//
//   FailingFiles faults;
//   faults.FailWriteAfter("Rozurazi.TXT", 100);   // the 101st byte written to it fails
//   EXPECT_THROW(DecodeDataFile(...), IoError);
//
// A rule matches a file when its path, or the path of the file it stands in for (the file a
// temporary replacement is written for), ends with the rule's text; an empty text matches
// every file. A rename matches by the name it renames from or to.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file.h"

namespace rozurazi {

class FailingFiles : public FileFaults {
 public:
  FailingFiles() { previous_ = InstallFileFaults(this); }
  ~FailingFiles() override { InstallFileFaults(previous_); }
  FailingFiles(const FailingFiles&) = delete;
  FailingFiles& operator=(const FailingFiles&) = delete;

  // Writing fails once `bytes` bytes have reached the file: the bytes before stay in it.
  FailingFiles& FailWriteAfter(std::string path, std::uint64_t bytes, int err = ENOSPC) {
    return Add(FileOperation::Write, std::move(path), bytes, err);
  }
  // Reading fails once `bytes` bytes have been read from the file.
  FailingFiles& FailReadAfter(std::string path, std::uint64_t bytes = 0, int err = EIO) {
    return Add(FileOperation::Read, std::move(path), bytes, err);
  }
  FailingFiles& FailOpen(std::string path, int err = EACCES) {
    return Add(FileOperation::OpenForReading, std::move(path), 0, err);
  }
  FailingFiles& FailCreate(std::string path, int err = EACCES) {
    return Add(FileOperation::Create, std::move(path), 0, err);
  }
  FailingFiles& FailRename(std::string path, int err = EACCES) {
    return Add(FileOperation::Rename, std::move(path), 0, err);
  }
  FailingFiles& FailDelete(std::string path, int err = EACCES) {
    return Add(FileOperation::Delete, std::move(path), 0, err);
  }
  FailingFiles& FailSync(std::string path, int err = EIO) { return Add(FileOperation::Sync, std::move(path), 0, err); }

  // How many operations the rules made fail so far.
  int Failures() const { return failures_; }
  // Every path a matching operation reached, in order (for checking what was touched).
  const std::vector<std::string>& Seen() const { return seen_; }

  int Check(const FileRequest& request, std::size_t& size) override {
    for (const Rule& rule : rules_) {
      if (rule.operation != request.operation) continue;
      if (!Matches(rule.path, request.path) && !Matches(rule.path, request.shownPath) &&
          !(request.operation == FileOperation::Rename && Matches(rule.path, request.target)))
        continue;
      if (request.operation == FileOperation::Write || request.operation == FileOperation::Read) {
        if (request.offset + request.size <= rule.after) continue;
        size = request.offset >= rule.after ? 0 : static_cast<std::size_t>(rule.after - request.offset);
      }
      seen_.push_back(request.path);
      ++failures_;
      return rule.err;
    }
    return 0;
  }

 private:
  struct Rule {
    FileOperation operation;
    std::string path;
    std::uint64_t after;
    int err;
  };

  static bool Matches(std::string_view suffix, std::string_view path) {
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  }

  FailingFiles& Add(FileOperation operation, std::string path, std::uint64_t after, int err) {
    rules_.push_back(Rule{operation, std::move(path), after, err});
    return *this;
  }

  FileFaults* previous_ = nullptr;
  std::vector<Rule> rules_;
  std::vector<std::string> seen_;
  int failures_ = 0;
};

}  // namespace rozurazi
