#include "print/spool_raw.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "data/text_io.h"

namespace rozurazi {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void SpoolRaw(const std::string& path, const std::string& printerName, RawSpooler& spooler) {
  spooler.StartJob(printerName, kSpoolJobTitle);
  // Whatever fails from here on, the job is dropped rather than left open in the queue.
  try {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb"));
    if (!file) ThrowIoError("Cannot open file", path, errno);
    auto buffer = std::make_unique<char[]>(kSpoolBlockSize);
    for (;;) {
      const std::size_t n = std::fread(buffer.get(), 1, kSpoolBlockSize, file.get());
      if (n > 0) spooler.Write(buffer.get(), n);
      if (n < kSpoolBlockSize) {
        if (std::ferror(file.get())) ThrowIoError("Cannot read file", path, errno);
        break;
      }
    }
    file.reset();
    spooler.FinishJob();
  } catch (...) {
    spooler.AbortJob();
    throw;
  }
}

}  // namespace rozurazi
