// The spooler over libcups: one job of a document of one format (application/vnd.cups-raw for
// the raw spooler, so no filter touches the bytes on their way to the device).
#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/cups_job.h"
#include "platform/system_spooler.h"

namespace rozurazi {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait on the print server looks whether the user cancelled, in seconds.
constexpr double kCancelPollSeconds = 0.2;
// How long the cancel of a dropped job may wait for the server: the user is not kept waiting
// for a server that stopped answering.
constexpr int kCancelJobSeconds = 2;

std::string TimeoutReason() {
  return "the print server did not answer for " + std::to_string(PrintServerTimeoutSeconds()) + " seconds";
}

// The waits of one connection: each call on it may wait `limit` seconds for the server, and
// ends at once when `progress` says the user cancelled. The connection looks at it every
// fraction of a second while it waits.
class Waits {
 public:
  explicit Waits(int limitSeconds) : limit_(limitSeconds) {}

  // A job begins: it waits `limitSeconds`, and only a cancel from now on ends it.
  void Restart(int limitSeconds) noexcept {
    limit_ = limitSeconds;
    cancelled_ = false;
  }
  void Watch(const PrintProgress* progress) noexcept { progress_ = progress; }
  // A call to the server begins: its wait is counted from now.
  void Begin() noexcept { begun_ = Clock::now(); }
  bool Cancelled() const noexcept { return cancelled_; }
  // Whether the user cancelled; asked before a call, so that one begun after a cancel fails at once.
  bool CancelRequested() noexcept {
    if (progress_ != nullptr && progress_->CancelRequested()) cancelled_ = true;
    return cancelled_;
  }

  void Attach(http_t* http) { httpSetTimeout(http, kCancelPollSeconds, &Waits::Answer, this); }

 private:
  // 1: wait on; 0: the call fails with ETIMEDOUT.
  static int Answer(http_t*, void* data) {
    auto* self = static_cast<Waits*>(data);
    if (self->CancelRequested()) return 0;
    return Clock::now() - self->begun_ < std::chrono::seconds(self->limit_) ? 1 : 0;
  }

  int limit_;
  const PrintProgress* progress_ = nullptr;
  Clock::time_point begun_ = Clock::now();
  bool cancelled_ = false;
};

// A connection to the print server whose waits are `waits`; nullptr when the server cannot
// be reached (`timedOut` says whether it was looked for all of `limitSeconds`). The connect
// itself is tried in slices, so that a cancel ends the wait for a host that does not answer.
http_t* ConnectToServer(Waits& waits, int limitSeconds, bool* timedOut = nullptr) {
  constexpr int kSliceMs = 250;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(limitSeconds);
  if (timedOut != nullptr) *timedOut = false;
  for (;;) {
    const Clock::time_point began = Clock::now();
    const int slice = static_cast<int>(
        std::min<long long>(kSliceMs, std::chrono::duration_cast<std::chrono::milliseconds>(end - began).count() + 1));
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, slice, nullptr);
    if (http != nullptr) {
      waits.Attach(http);
      return http;
    }
    // Refused at once: no server there, nothing to wait for.
    if (Clock::now() - began < std::chrono::milliseconds(slice / 2)) return nullptr;
    if (Clock::now() >= end) {
      if (timedOut != nullptr) *timedOut = true;
      return nullptr;
    }
    if (waits.CancelRequested()) return nullptr;
  }
}

std::string LastCupsError(http_t* http = nullptr) {
  if (http != nullptr && httpError(http) == ETIMEDOUT) return TimeoutReason();
  const char* text = cupsLastErrorString();
  std::string reason = text != nullptr && *text != '\0' ? text : "unknown error";
  if (reason.find("timed out") != std::string::npos || reason.find("Timeout") != std::string::npos)
    return TimeoutReason();
  return reason;
}

// Cancels `job` on `printer` over a connection of a short wait of its own: a server that
// stopped answering must not hang the cancel, and a cancel by the user must still reach the
// server. False when the server did not take it (it did not answer, or cannot be reached).
bool CancelOnServer(const std::string& printer, int job) noexcept {
  const int limit = std::min(kCancelJobSeconds, PrintServerTimeoutSeconds());
  Waits waits(limit);
  http_t* http = ConnectToServer(waits, limit);
  if (http == nullptr) return false;
  waits.Begin();
  cupsCancelJob2(http, printer.c_str(), job, 0);
  // A refusal (the job has ended meanwhile, say) is the server's answer: nothing to send again.
  const bool answered = httpError(http) != ETIMEDOUT;
  httpClose(http);
  return answered;
}

// The cancels of dropped jobs that did not reach a server that had stopped answering: sent
// again before the next job of any spooler of the program, so that a job the user cancelled
// is not left in the queue once the server answers again.
class UnsentCancels {
 public:
  void Add(const std::string& printer, int job) noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    try {
      jobs_.emplace_back(printer, job);
    } catch (...) {
      // Out of memory: the server drops the job itself once its wait for a document ends.
    }
  }
  // Until the first that the server does not take either.
  void Send() noexcept {
    std::lock_guard<std::mutex> hold(mutex_);
    while (!jobs_.empty() && CancelOnServer(jobs_.front().first, jobs_.front().second)) jobs_.erase(jobs_.begin());
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, int>> jobs_;
};

UnsentCancels& Unsent() {
  static UnsentCancels unsent;
  return unsent;
}

class CupsSpooler final : public RawSpooler {
 public:
  CupsSpooler(std::string format, CupsJobOptions options)
      : format_(std::move(format)), options_(std::move(options)), waits_(PrintServerTimeoutSeconds()) {}
  ~CupsSpooler() override { AbortJob(); }
  CupsSpooler(const CupsSpooler&) = delete;
  CupsSpooler& operator=(const CupsSpooler&) = delete;

  void WatchForCancel(const PrintProgress* progress) noexcept override { waits_.Watch(progress); }

  void StartJob(const std::string& printer, const std::string& title) override {
    AbortJob();
    printer_ = printer;
    if (printer.empty()) throw SpoolError(printer, "no printer was named");
    waits_.Restart(PrintServerTimeoutSeconds());
    if (waits_.CancelRequested()) throw PrintCancelled();
    Unsent().Send();
    // A connection of the job's own: an unfinished document can then be dropped by closing
    // it, while the job is cancelled over another connection.
    bool timedOut = false;
    http_ = ConnectToServer(waits_, PrintServerTimeoutSeconds(), &timedOut);
    if (http_ == nullptr) {
      if (waits_.Cancelled()) throw PrintCancelled();
      throw SpoolError(printer,
                       timedOut ? TimeoutReason() : "cannot reach the print server " + std::string(cupsServer()));
    }

    waits_.Begin();
    job_ = CreateJob(printer, title);
    if (job_ == 0) Fail();
    waits_.Begin();
    if (cupsStartDocument(http_, printer.c_str(), job_, title.c_str(), format_.c_str(), 1) != HTTP_STATUS_CONTINUE)
      Fail();
    streaming_ = true;
    written_ = 0;
  }

  void Write(const char* data, std::size_t size) override {
    if (!streaming_) throw SpoolError(printer_, "no job has been started");
    if (size == 0) return;
    // Each piece the server takes is progress: the timeout counts from the last one.
    waits_.Begin();
    if (waits_.CancelRequested() || cupsWriteRequestData(http_, data, size) != HTTP_STATUS_CONTINUE) Fail();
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
    waits_.Begin();
    if (waits_.CancelRequested() || cupsFinishDocument(http_, printer_.c_str()) != IPP_STATUS_OK) Fail();
    job_ = 0;
    CloseConnection();
  }

  void AbortJob() noexcept override {
    if (http_ == nullptr && job_ == 0) return;
    // Closing mid-document ends the request without completing it, so the scheduler never
    // sees a finished document; the cancel then removes the job itself.
    CloseConnection();
    if (job_ != 0 && !CancelOnServer(printer_, job_)) Unsent().Add(printer_, job_);
    job_ = 0;
    streaming_ = false;
  }

 private:
  // The call on the server failed: the job is dropped, and the user learns why (nothing
  // when it was the user who cancelled).
  [[noreturn]] void Fail() {
    const std::string reason = LastCupsError(http_);
    AbortJob();
    if (waits_.Cancelled()) throw PrintCancelled();
    throw SpoolError(printer_, reason);
  }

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
    if (!options_.empty()) {
      cups_option_t* options = nullptr;
      int count = 0;
      for (const auto& [name, value] : options_) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
      cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
      cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
      cupsFreeOptions(count, options);
    }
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

  const std::string format_;
  const CupsJobOptions options_;
  Waits waits_;
  std::string printer_;
  http_t* http_ = nullptr;
  int job_ = 0;
  bool streaming_ = false;
  std::size_t written_ = 0;
};

}  // namespace

std::unique_ptr<RawSpooler> MakeCupsSpooler(std::string format, CupsJobOptions options) {
  return std::make_unique<CupsSpooler>(std::move(format), std::move(options));
}

std::unique_ptr<RawSpooler> MakeSystemSpooler() { return MakeCupsSpooler(CUPS_FORMAT_RAW, {}); }

int PrintServerTimeoutSeconds() {
  const char* text = std::getenv("ROZURAZI_PRINT_SERVER_TIMEOUT");
  if (text == nullptr || *text == '\0') return kPrintServerTimeoutSeconds;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds < 1 || seconds > 3600) return kPrintServerTimeoutSeconds;
  return static_cast<int>(seconds);
}

void RequirePrintServer(const std::string& printer, const PrintProgress* progress) {
  Waits waits(PrintServerTimeoutSeconds());
  waits.Watch(progress);
  if (waits.CancelRequested()) throw PrintCancelled();
  bool connectTimedOut = false;
  http_t* http = ConnectToServer(waits, PrintServerTimeoutSeconds(), &connectTimedOut);
  if (waits.Cancelled()) {
    if (http != nullptr) httpClose(http);
    throw PrintCancelled();
  }
  // No server at all: no printers, which the printer object says.
  if (http == nullptr && !connectTimedOut) return;
  bool timedOut = connectTimedOut;
  if (http != nullptr) {
    waits.Begin();
    ipp_t* response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    timedOut = response == nullptr && httpError(http) == ETIMEDOUT;
    ippDelete(response);
    httpClose(http);
  }
  if (waits.Cancelled()) throw PrintCancelled();
  if (!timedOut) return;
  if (!printer.empty()) throw SpoolError(printer, TimeoutReason());
  throw PrinterError("Cannot print: the print server \"" + std::string(cupsServer()) + "\" did not answer for " +
                     std::to_string(PrintServerTimeoutSeconds()) + " seconds");
}

std::string DefaultPrinterName() {
  cups_dest_t* dests = nullptr;
  Waits waits(PrintServerTimeoutSeconds());
  http_t* http = ConnectToServer(waits, PrintServerTimeoutSeconds());
  waits.Begin();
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
