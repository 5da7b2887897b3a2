#include "print/spool_raw.h"

#include <memory>

#include "data/file.h"

namespace rozurazi {

void SpoolRaw(const std::string& path, const std::string& printerName, RawSpooler& spooler) {
  spooler.StartJob(printerName, kSpoolJobTitle);
  // Whatever fails from here on, the job is dropped rather than left open in the queue.
  try {
    File file = File::OpenForReading(path);
    auto buffer = std::make_unique<char[]>(kSpoolBlockSize);
    for (;;) {
      const std::size_t n = file.Read(buffer.get(), kSpoolBlockSize);
      if (n > 0) spooler.Write(buffer.get(), n);
      if (n < kSpoolBlockSize) break;
    }
    file.Close();
    spooler.FinishJob();
  } catch (...) {
    spooler.AbortJob();
    throw;
  }
}

}  // namespace rozurazi
