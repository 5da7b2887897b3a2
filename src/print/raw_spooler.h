// The raw print spooler: one job of bytes sent to a printer unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "data/error.h"
#include "print/print_progress.h"

namespace rozurazi {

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
  // From now on, until told again (nullptr), a wait on the print server also ends when
  // `progress` says the user cancelled: the call drops the job and throws PrintCancelled.
  // Set while no job runs.
  virtual void WatchForCancel(const PrintProgress* /*progress*/) noexcept {}
};

}  // namespace rozurazi
