// The raw spooler over libcups: one job of format application/vnd.cups-raw, so no filter
// touches the bytes on their way to the device.
#include <cups/cups.h>

#include <memory>
#include <string>

#include "platform/system_spooler.h"

namespace rozurazi {
namespace {

std::string LastCupsError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : "unknown error";
}

class CupsSpooler final : public RawSpooler {
 public:
  CupsSpooler() = default;
  ~CupsSpooler() override { AbortJob(); }
  CupsSpooler(const CupsSpooler&) = delete;
  CupsSpooler& operator=(const CupsSpooler&) = delete;

  void StartJob(const std::string& printer, const std::string& title) override {
    AbortJob();
    printer_ = printer;
    if (printer.empty()) throw SpoolError(printer, "no printer was named");
    // A connection of the job's own: an unfinished document can then be dropped by closing
    // it, while the job is cancelled over another connection.
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http_ == nullptr) throw SpoolError(printer, "cannot reach the print server " + std::string(cupsServer()));

    job_ = cupsCreateJob(http_, printer.c_str(), title.c_str(), 0, nullptr);
    if (job_ == 0) {
      std::string reason = LastCupsError();
      // cupsCreateJob reports an unknown printer only as an internal error with a stale
      // system message; asking for the destination then gives the scheduler's own reason.
      // Asked only after a refusal, it costs a job that is taken no extra round trip.
      cups_dest_t* dest = cupsGetNamedDest(http_, printer.c_str(), nullptr);
      if (dest == nullptr)
        reason = LastCupsError();
      else
        cupsFreeDests(1, dest);
      CloseConnection();
      throw SpoolError(printer, reason);
    }
    if (cupsStartDocument(http_, printer.c_str(), job_, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      const std::string reason = LastCupsError();
      AbortJob();
      throw SpoolError(printer, reason);
    }
    streaming_ = true;
    written_ = 0;
  }

  void Write(const char* data, std::size_t size) override {
    if (!streaming_) throw SpoolError(printer_, "no job has been started");
    if (size == 0) return;
    if (cupsWriteRequestData(http_, data, size) != HTTP_STATUS_CONTINUE) {
      const std::string reason = LastCupsError();
      AbortJob();
      throw SpoolError(printer_, reason);
    }
    written_ += size;
  }

  void FinishJob() override {
    if (!streaming_) throw SpoolError(printer_, "no job has been started");
    streaming_ = false;
    if (written_ == 0) {
      // The scheduler refuses a document of no bytes ("No file in print request"). A job
      // with nothing in it has nothing for the printer to do: it is cancelled, not failed.
      AbortJob();
      return;
    }
    const ipp_status_t status = cupsFinishDocument(http_, printer_.c_str());
    if (status != IPP_STATUS_OK) {
      const std::string reason = LastCupsError();
      AbortJob();
      throw SpoolError(printer_, reason);
    }
    job_ = 0;
    CloseConnection();
  }

  void AbortJob() noexcept override {
    if (http_ == nullptr && job_ == 0) return;
    // Closing mid-document ends the request without completing it, so the scheduler never
    // sees a finished document; the cancel then removes the job itself.
    CloseConnection();
    if (job_ != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), job_, 0);
    job_ = 0;
    streaming_ = false;
  }

 private:
  void CloseConnection() noexcept {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
  }

  std::string printer_;
  http_t* http_ = nullptr;
  int job_ = 0;
  bool streaming_ = false;
  std::size_t written_ = 0;
};

}  // namespace

std::unique_ptr<RawSpooler> MakeSystemSpooler() { return std::make_unique<CupsSpooler>(); }

std::string DefaultPrinterName() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
  std::string name = dest != nullptr ? dest->name : (count > 0 ? dests[0].name : "");
  cupsFreeDests(count, dests);
  if (name.empty()) throw PrinterError("no printer is installed");
  return name;
}

}  // namespace rozurazi
