// The program's one family of errors. Every failure the program reports is an Error: what
// was being done, on which file or device (when there is one), and the system's reason.
// The I/O, printer, spool, resource and usage errors derive from it.
#pragma once

#include <stdexcept>
#include <string>

namespace rozurazi {

class Error : public std::runtime_error {
 public:
  // The message reads: operation "path": reason (parts left out when empty).
  Error(std::string operation, std::string path, std::string reason);

  const std::string& operation() const { return operation_; }
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 protected:
  // For errors whose message is worded by the error itself.
  Error(const std::string& message, std::string operation, std::string path, std::string reason);

 private:
  std::string operation_;
  std::string path_;
  std::string reason_;
};

// A failed file operation.
class IoError : public Error {
 public:
  using Error::Error;
};

// A printer that cannot be used: none installed, a document that cannot be started.
class PrinterError : public Error {
 public:
  explicit PrinterError(const std::string& reason) : Error(reason, {}, {}, reason) {}
  PrinterError(std::string operation, std::string printer, std::string reason)
      : Error(std::move(operation), std::move(printer), std::move(reason)) {}
};

// The spooler refused a job: unknown printer, job not accepted, a write that failed.
class SpoolError : public Error {
 public:
  SpoolError(const std::string& printer, const std::string& reason)
      : Error("The printer \"" + printer + "\" did not take the job: " + reason, "Cannot print", printer, reason) {}
  const std::string& printer() const { return path(); }
};

// A file the program should carry and does not (a build made without its resources).
class ResourceError : public Error {
 public:
  explicit ResourceError(const std::string& name)
      : Error("Resource " + name + " not found", "Cannot find resource", name, "not built into the program") {}
};

// A command line that does not fit the command's usage.
class UsageError : public Error {
 public:
  explicit UsageError(const std::string& reason) : Error(reason, {}, {}, reason) {}
};

}  // namespace rozurazi
