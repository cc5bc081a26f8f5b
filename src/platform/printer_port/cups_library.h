#pragma once
// libcups, loaded when a CUPS queue is chosen and only then: a program that prints to a
// file or a device never maps the CUPS client stack (TLS, Kerberos and the rest). The
// functions the queue target uses are reached through this object under their own
// names; the declarations come from the CUPS headers.

#include <cups/cups.h>

#include <string>

namespace seitwerk {

#define SEITWERK_CUPS_FUNCTIONS(X)                                                               \
  X(cupsSetServer) X(cupsServer) X(ippPort) X(httpConnect2) X(httpClose) X(cupsGetNamedDest)   \
  X(cupsGetOption) X(cupsFreeDests) X(httpAssembleURIf) X(ippNewRequest) X(ippAddString)       \
  X(ippAddStrings) X(ippAddInteger) X(cupsDoRequest) X(ippGetStatusCode) X(ippDelete)          \
  X(ippFindAttribute) X(ippGetInteger) X(ippGetBoolean) X(ippGetCount) X(ippGetString)         \
  X(cupsCreateJob) X(cupsStartDocument) X(cupsWriteRequestData) X(cupsGetResponse)             \
  X(cupsCancelJob2)

class CupsLibrary {
 public:
  // Loads libcups; throws ProgramEnd (status 2) with a German message when it is not
  // installed or lacks a function.
  CupsLibrary();
  ~CupsLibrary();
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

#define SEITWERK_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  SEITWERK_CUPS_FUNCTIONS(SEITWERK_CUPS_MEMBER)
#undef SEITWERK_CUPS_MEMBER

  // The library's file name that is loaded.
  static constexpr const char* kFileName = "libcups.so.2";

 private:
  void* handle_ = nullptr;
};

}  // namespace seitwerk
