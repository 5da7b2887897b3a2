#include "print/print_request.h"

#include <cstddef>
#include <future>
#include <string_view>

#include "data/text_io.h"
#include "data/work_folder.h"
#include "print/driver_compose.h"
#include "print/pcl_compose.h"
#include "print/print_file.h"
#include "print/spool_raw.h"

namespace rozurazi {

namespace {

constexpr int kPrintModes = 8;
constexpr int kFirstPclMode = 4;
constexpr char kLayoutLetters[] = {'J', 'I', 'H', 'G'};

// The universal exit of PJL: ends whatever language the printer was in.
constexpr std::string_view kUniversalExit = "\x1b%-12345X";

// Passes a raw job on to `inner`, framed by a PJL header that sets the print density and the
// closing universal exit. A job with no bytes stays empty: it has nothing to print darker.
class PjlDensitySpooler final : public RawSpooler {
 public:
  PjlDensitySpooler(RawSpooler& inner, int density)
      : inner_(inner),
        header_(std::string(kUniversalExit) + "@PJL SET DENSITY=" + std::to_string(density) +
                "\r\n@PJL ENTER LANGUAGE=PCL\r\n") {}

  void StartJob(const std::string& printer, const std::string& title) override {
    started_ = false;
    inner_.StartJob(printer, title);
  }
  void Write(const char* data, std::size_t size) override {
    if (size == 0) return;
    if (!started_) {
      inner_.Write(header_.data(), header_.size());
      started_ = true;
    }
    inner_.Write(data, size);
  }
  void FinishJob() override {
    if (started_) inner_.Write(kUniversalExit.data(), kUniversalExit.size());
    inner_.FinishJob();
  }
  void AbortJob() noexcept override { inner_.AbortJob(); }

 private:
  RawSpooler& inner_;
  std::string header_;
  bool started_ = false;
};

// A job started ahead, on a thread of its own, while the stream is composed: the print
// server creates the job while the composer works, instead of after it. SpoolRaw's StartJob
// then waits for that start and takes it over; the other calls go to the spooler.
class StartedAhead final : public RawSpooler {
 public:
  StartedAhead(RawSpooler& inner, const std::string& printer)
      : inner_(inner),
        start_(std::async(std::launch::async, [&inner, printer] { inner.StartJob(printer, kSpoolJobTitle); })) {}
  // A job started but never taken over (the composer failed) is dropped.
  ~StartedAhead() override {
    if (start_.valid()) {
      try {
        start_.get();
        inner_.AbortJob();
      } catch (...) {
      }
    }
  }
  StartedAhead(const StartedAhead&) = delete;
  StartedAhead& operator=(const StartedAhead&) = delete;

  void StartJob(const std::string&, const std::string&) override { start_.get(); }
  void Write(const char* data, std::size_t size) override { inner_.Write(data, size); }
  void FinishJob() override { inner_.FinishJob(); }
  void AbortJob() noexcept override { inner_.AbortJob(); }

 private:
  RawSpooler& inner_;
  std::future<void> start_;
};

void DeleteIfThere(const std::string& path) {
  if (FileExists(path)) DeleteFile(path);
}

// On the way out of a failed request: the first error is the one to report.
void DeleteQuietly(const std::string& path) noexcept {
  try {
    DeleteIfThere(path);
  } catch (...) {
  }
}

}  // namespace

char LayoutLetterOf(int printMode) {
  if (printMode < 0 || printMode >= kPrintModes) return '\0';
  return kLayoutLetters[printMode % kFirstPclMode];
}

bool IsPclMode(int printMode) { return printMode >= kFirstPclMode; }

int PjlDensityOf(PrintDarkness darkness) {
  switch (darkness) {
    case PrintDarkness::Light:
      return 1;
    case PrintDarkness::Medium:
      return 3;
    case PrintDarkness::Dark:
      return 4;
    case PrintDarkness::ExtraDark:
      break;
  }
  return 5;
}

bool PrintPrintFile(const PrintRequest& request, const std::string& printFilePath, const std::string& pclFilePath,
                    Printer& printer, RawSpooler& spooler, PrintProgress* progress) {
  const char letter = LayoutLetterOf(request.printMode);
  if (letter == '\0') throw UsageError("there is no print mode " + std::to_string(request.printMode));
  bool legal = request.legal;
  if (!IsPclMode(request.printMode)) {
    DriverCompose(printer, printFilePath, letter, legal, progress);
    return legal;
  }
  try {
    // The destination first: without a printer there is nothing to compose for.
    const std::string device = request.rawQueue.empty() ? printer.DeviceName() : request.rawQueue;
    StartedAhead job(spooler, device);
    PclCompose(printFilePath, pclFilePath, letter, request.legal, request.duplex);
    if (request.darkness) {
      PjlDensitySpooler dark(job, PjlDensityOf(*request.darkness));
      SpoolRaw(pclFilePath, device, dark);
    } else {
      SpoolRaw(pclFilePath, device, job);
    }
  } catch (...) {
    DeleteQuietly(pclFilePath);
    throw;
  }
  DeleteIfThere(pclFilePath);
  return legal;
}

bool RunPrintRequest(const PrintRequest& request, Printer& printer, RawSpooler& spooler, PrintProgress* progress) {
  if (LayoutLetterOf(request.printMode) == '\0')
    throw UsageError("there is no print mode " + std::to_string(request.printMode));
  const std::string printFile = request.workFolder + std::string(names::kPrintFile);
  const std::string pclFile = request.workFolder + std::string(names::kPclFile);
  bool legal = request.legal;
  try {
    BuildPrintFile(printFile, request.sources);
    legal = PrintPrintFile(request, printFile, pclFile, printer, spooler, progress);
  } catch (...) {
    DeleteQuietly(printFile);
    DeleteQuietly(pclFile);
    throw;
  }
  DeleteIfThere(printFile);
  // A PCL file left by an interrupted request goes too.
  DeleteIfThere(pclFile);
  return legal;
}

}  // namespace rozurazi
