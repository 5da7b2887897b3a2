// The raw spooler over libcups: one job of format application/vnd.cups-raw, so no filter
// touches the bytes on their way to the device.
#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/system_spooler.h"

namespace rozurazi {
namespace {

std::string TimeoutReason() {
  return "the print server did not answer for " + std::to_string(PrintServerTimeoutSeconds()) + " seconds";
}

// A connection to the print server whose every wait for an answer ends after the timeout,
// so that a server that stopped answering fails the job instead of hanging it; nullptr
// when the server cannot be reached.
http_t* ConnectToServer() {
  const int seconds = PrintServerTimeoutSeconds();
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, seconds * 1000, nullptr);
  if (http != nullptr) httpSetTimeout(http, seconds, nullptr, nullptr);
  return http;
}

std::string LastCupsError(http_t* http = nullptr) {
  if (http != nullptr && httpError(http) == ETIMEDOUT) return TimeoutReason();
  const char* text = cupsLastErrorString();
  std::string reason = text != nullptr && *text != '\0' ? text : "unknown error";
  if (reason.find("timed out") != std::string::npos || reason.find("Timeout") != std::string::npos)
    return TimeoutReason();
  return reason;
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
    http_ = ConnectToServer();
    if (http_ == nullptr) throw SpoolError(printer, "cannot reach the print server " + std::string(cupsServer()));

    job_ = CreateJob(printer, title);
    if (job_ == 0) {
      const std::string reason = LastCupsError(http_);
      CloseConnection();
      throw SpoolError(printer, reason);
    }
    if (cupsStartDocument(http_, printer.c_str(), job_, title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      const std::string reason = LastCupsError(http_);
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
      const std::string reason = LastCupsError(http_);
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
      const std::string reason = LastCupsError(http_);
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
    if (job_ != 0) {
      // Over a connection with the same timeout: a server that stopped answering must not
      // hang the cancel either.
      if (http_t* http = ConnectToServer()) {
        cupsCancelJob2(http, printer_.c_str(), job_, 0);
        httpClose(http);
      }
    }
    job_ = 0;
    streaming_ = false;
  }

 private:
  // Create-Job over the job's own connection. (cupsCreateJob would first look the printer
  // up over the library's shared connection, which waits a minute or more for a server
  // that stopped answering.) The scheduler's own reason stays for a refusal. 0 on failure.
  int CreateJob(const std::string& printer, const std::string& title) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    const std::string resource = "/printers/" + printer;
    ipp_t* response = cupsDoRequest(http_, request, resource.c_str());
    int job = 0;
    if (response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
      if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) job = ippGetInteger(id, 0);
    }
    ippDelete(response);
    return job;
  }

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

int PrintServerTimeoutSeconds() {
  const char* text = std::getenv("ROZURAZI_PRINT_SERVER_TIMEOUT");
  if (text == nullptr || *text == '\0') return kPrintServerTimeoutSeconds;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds < 1 || seconds > 3600) return kPrintServerTimeoutSeconds;
  return static_cast<int>(seconds);
}

std::string DefaultPrinterName() {
  cups_dest_t* dests = nullptr;
  http_t* http = ConnectToServer();
  const int count = cupsGetDests2(http != nullptr ? http : CUPS_HTTP_DEFAULT, &dests);
  const bool timedOut = http != nullptr && httpError(http) == ETIMEDOUT;
  if (http != nullptr) httpClose(http);
  if (timedOut) {
    cupsFreeDests(count, dests);
    throw PrinterError("Cannot find the default printer", cupsServer(), TimeoutReason());
  }
  cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
  std::string name = dest != nullptr ? dest->name : (count > 0 ? dests[0].name : "");
  cupsFreeDests(count, dests);
  if (name.empty()) throw PrinterError("no printer is installed");
  return name;
}

}  // namespace rozurazi
