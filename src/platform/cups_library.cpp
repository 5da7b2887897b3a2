// The print system's library, loaded when the program first prints rather than when it
// starts: libcups brings some twenty libraries of its own (TLS, Kerberos, service discovery),
// whose loading and set-up cost every start a few milliseconds for nothing. The functions the
// program calls are defined here under their own names; each loads the library on its first
// call and hands its arguments on. The declarations come from the library's headers, so a
// signature that does not match them does not compile.
#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include <mutex>
#include <string>

#include "data/error.h"

namespace {

constexpr const char* kLibrary = "libcups.so.2";

void* Library() {
  static void* handle = nullptr;
  static std::string failure;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      failure = why != nullptr ? why : "it cannot be loaded";
    }
  });
  if (handle == nullptr) throw rozurazi::PrinterError("Cannot use the print system", kLibrary, failure);
  return handle;
}

// The library's own function `name`, of the type the header declares for it.
template <typename Function>
Function Find(const char* name) {
  void* function = dlsym(Library(), name);
  if (function == nullptr)
    throw rozurazi::PrinterError("Cannot use the print system", kLibrary, std::string(name) + " is missing");
  return reinterpret_cast<Function>(function);
}

}  // namespace

// The library's function of the same name, found once.
#define ROZURAZI_CUPS(name) static const auto real = Find<decltype(&::name)>(#name)

extern "C" {

ipp_status_t cupsCancelJob2(http_t* http, const char* name, int job_id, int purge) {
  ROZURAZI_CUPS(cupsCancelJob2);
  return real(http, name, job_id, purge);
}

int cupsCreateJob(http_t* http, const char* name, const char* title, int num_options, cups_option_t* options) {
  ROZURAZI_CUPS(cupsCreateJob);
  return real(http, name, title, num_options, options);
}

ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
  ROZURAZI_CUPS(cupsDoRequest);
  return real(http, request, resource);
}

http_encryption_t cupsEncryption(void) {
  ROZURAZI_CUPS(cupsEncryption);
  return real();
}

ipp_status_t cupsFinishDocument(http_t* http, const char* name) {
  ROZURAZI_CUPS(cupsFinishDocument);
  return real(http, name);
}

void cupsFreeDests(int num_dests, cups_dest_t* dests) {
  ROZURAZI_CUPS(cupsFreeDests);
  real(num_dests, dests);
}

cups_dest_t* cupsGetDest(const char* name, const char* instance, int num_dests, cups_dest_t* dests) {
  ROZURAZI_CUPS(cupsGetDest);
  return real(name, instance, num_dests, dests);
}

int cupsGetDests2(http_t* http, cups_dest_t** dests) {
  ROZURAZI_CUPS(cupsGetDests2);
  return real(http, dests);
}

ipp_status_t cupsLastError(void) {
  ROZURAZI_CUPS(cupsLastError);
  return real();
}

const char* cupsLastErrorString(void) {
  ROZURAZI_CUPS(cupsLastErrorString);
  return real();
}

const char* cupsServer(void) {
  ROZURAZI_CUPS(cupsServer);
  return real();
}

http_status_t cupsStartDocument(http_t* http, const char* name, int job_id, const char* docname, const char* format,
                                int last_document) {
  ROZURAZI_CUPS(cupsStartDocument);
  return real(http, name, job_id, docname, format, last_document);
}

const char* cupsUser(void) {
  ROZURAZI_CUPS(cupsUser);
  return real();
}

http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
  ROZURAZI_CUPS(cupsWriteRequestData);
  return real(http, buffer, length);
}

int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options) {
  ROZURAZI_CUPS(cupsAddOption);
  return real(name, value, num_options, options);
}

void cupsFreeOptions(int num_options, cups_option_t* options) {
  ROZURAZI_CUPS(cupsFreeOptions);
  real(num_options, options);
}

int cupsPrintFile2(http_t* http, const char* name, const char* filename, const char* title, int num_options,
                   cups_option_t* options) {
  ROZURAZI_CUPS(cupsPrintFile2);
  return real(http, name, filename, title, num_options, options);
}

http_uri_status_t httpAssembleURI(http_uri_coding_t encoding, char* uri, int urilen, const char* scheme,
                                  const char* username, const char* host, int port, const char* resource) {
  ROZURAZI_CUPS(httpAssembleURI);
  return real(encoding, uri, urilen, scheme, username, host, port, resource);
}

// The formatting form: the resource is formatted here, then assembled as above.
http_uri_status_t httpAssembleURIf(http_uri_coding_t encoding, char* uri, int urilen, const char* scheme,
                                   const char* username, const char* host, int port, const char* resourcef, ...) {
  char resource[HTTP_MAX_URI];
  va_list arguments;
  va_start(arguments, resourcef);
  const int length = vsnprintf(resource, sizeof resource, resourcef, arguments);
  va_end(arguments);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof resource) {
    if (uri != nullptr && urilen > 0) *uri = '\0';
    return HTTP_URI_STATUS_OVERFLOW;
  }
  return httpAssembleURI(encoding, uri, urilen, scheme, username, host, port, resource);
}

void httpClose(http_t* http) {
  ROZURAZI_CUPS(httpClose);
  real(http);
}

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family, http_encryption_t encryption,
                     int blocking, int msec, int* cancel) {
  ROZURAZI_CUPS(httpConnect2);
  return real(host, port, addrlist, family, encryption, blocking, msec, cancel);
}

int httpError(http_t* http) {
  ROZURAZI_CUPS(httpError);
  return real(http);
}

void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data) {
  ROZURAZI_CUPS(httpSetTimeout);
  real(http, timeout, cb, user_data);
}

ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, const char* language,
                              const char* value) {
  ROZURAZI_CUPS(ippAddString);
  return real(ipp, group, value_tag, name, language, value);
}

void ippDelete(ipp_t* ipp) {
  ROZURAZI_CUPS(ippDelete);
  real(ipp);
}

ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
  ROZURAZI_CUPS(ippFindAttribute);
  return real(ipp, name, value_tag);
}

int ippGetInteger(ipp_attribute_t* attr, int element) {
  ROZURAZI_CUPS(ippGetInteger);
  return real(attr, element);
}

ipp_t* ippNewRequest(ipp_op_t op) {
  ROZURAZI_CUPS(ippNewRequest);
  return real(op);
}

int ippPort(void) {
  ROZURAZI_CUPS(ippPort);
  return real();
}

}  // extern "C"
