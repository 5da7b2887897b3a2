// The raw spooler over the Windows print spooler: one document of data type "RAW", one
// page bracket around all of it; page breaks are the data's own.
#ifdef _WIN32

#include <windows.h>
#include <winspool.h>

#include <memory>
#include <string>

#include "platform/system_spooler.h"
#include "platform/win_text.h"

namespace rozurazi {
namespace {

class WinSpooler final : public RawSpooler {
 public:
  WinSpooler() = default;
  ~WinSpooler() override { AbortJob(); }
  WinSpooler(const WinSpooler&) = delete;
  WinSpooler& operator=(const WinSpooler&) = delete;

  void StartJob(const std::string& printer, const std::string& title) override {
    AbortJob();
    printer_ = printer;
    title_ = title;
    if (printer.empty()) throw SpoolError(printer, "no printer was named");
    // The wide calls: a printer's name may hold any character, and the program keeps it in UTF-8.
    std::wstring name = Widen(printer_);
    if (!OpenPrinterW(name.data(), &handle_, nullptr)) {
      handle_ = nullptr;
      Fail();
    }
    std::wstring document = Widen(title_);
    wchar_t raw[] = L"RAW";
    DOC_INFO_1W info = {};
    info.pDocName = document.data();
    info.pOutputFile = nullptr;
    info.pDatatype = raw;
    if (StartDocPrinterW(handle_, 1, reinterpret_cast<BYTE*>(&info)) == 0) Fail();
    docStarted_ = true;
    if (!StartPagePrinter(handle_)) Fail();
    pageStarted_ = true;
  }

  void Write(const char* data, std::size_t size) override {
    if (!pageStarted_) throw SpoolError(printer_, "no job has been started");
    while (size > 0) {
      const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WritePrinter(handle_, const_cast<char*>(data), piece, &written)) Fail();
      data += piece;
      size -= piece;
    }
  }

  void FinishJob() override {
    if (!pageStarted_) throw SpoolError(printer_, "no job has been started");
    pageStarted_ = false;
    if (!EndPagePrinter(handle_)) Fail();
    docStarted_ = false;
    if (!EndDocPrinter(handle_)) Fail();
    ClosePrinter(handle_);
    handle_ = nullptr;
  }

  void AbortJob() noexcept override {
    if (handle_ == nullptr) return;
    // The spool file of an unfinished job is deleted rather than printed in part.
    if (docStarted_) AbortPrinter(handle_);
    ClosePrinter(handle_);
    handle_ = nullptr;
    docStarted_ = false;
    pageStarted_ = false;
  }

 private:
  [[noreturn]] void Fail() {
    const std::string reason = SystemMessage(GetLastError());
    AbortJob();
    throw SpoolError(printer_, reason);
  }

  std::string printer_;
  std::string title_;
  HANDLE handle_ = nullptr;
  bool docStarted_ = false;
  bool pageStarted_ = false;
};

}  // namespace

std::unique_ptr<RawSpooler> MakeSystemSpooler() { return std::make_unique<WinSpooler>(); }

// The Windows spooler is a service of this machine: its calls hand a job over and return.
void RequirePrintServer(const std::string&, const PrintProgress*) {}

std::string DefaultPrinterName() {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  std::wstring name(size, L'\0');
  if (size == 0 || !GetDefaultPrinterW(name.data(), &size)) throw PrinterError("no printer is installed");
  name.resize(size > 0 ? size - 1 : 0);
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.c_str(), static_cast<int>(name.size()), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace rozurazi

#endif  // _WIN32
