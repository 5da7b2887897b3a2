// The raw print spooler: one job of bytes sent to a printer unchanged.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace rozurazi {

// The spooler refused a job: unknown printer, job not accepted, a write that failed.
class SpoolError : public std::runtime_error {
 public:
  SpoolError(std::string printer, std::string reason)
      : std::runtime_error("The printer \"" + printer + "\" did not take the job: " + reason),
        printer_(std::move(printer)),
        reason_(std::move(reason)) {}
  const std::string& printer() const { return printer_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string printer_;
  std::string reason_;
};

class RawSpooler {
 public:
  virtual ~RawSpooler() = default;
  // Opens `printer` and starts one raw job titled `title`; SpoolError when refused.
  virtual void StartJob(const std::string& printer, const std::string& title) = 0;
  // Sends bytes of the job; SpoolError when the spooler does not take them.
  virtual void Write(const char* data, std::size_t size) = 0;
  // Ends the job; SpoolError when the spooler does not accept it.
  virtual void FinishJob() = 0;
  // Ends a started job after a failure; never throws.
  virtual void AbortJob() noexcept = 0;
};

}  // namespace rozurazi
