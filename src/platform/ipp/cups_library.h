// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libcups, loaded only when a scheduler asks for what the program's own client does not
// speak (an encrypted connection, a password, Kerberos): a program that prints to a
// file, a device or a local scheduler never maps the CUPS client stack. The members bear
// the functions' own names and the CUPS headers' declarations.

#include <cups/cups.h>

#include <stdexcept>
#include <string>

namespace seitwerk::ipp {

// clang-format off
#define SEITWERK_CUPS_FUNCTIONS(X)                                                          \
  X(httpConnect2) X(httpClose) X(ippNew) X(ippDelete) X(ippReadIO) X(ippWriteIO)            \
  X(ippSetState) X(cupsDoRequest) X(cupsSendRequest) X(cupsWriteRequestData)                \
  X(cupsGetResponse) X(cupsSetPasswordCB2) X(cupsLastError)
// clang-format on

class CupsLibrary {
 public:
  // Why it cannot be used: not installed, or a function missing.
  struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Loads libcups; throws Missing.
  CupsLibrary();
  ~CupsLibrary();
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  // NOLINTBEGIN(bugprone-macro-parentheses): the argument is a name, pasted as one
#define SEITWERK_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  SEITWERK_CUPS_FUNCTIONS(SEITWERK_CUPS_MEMBER)
#undef SEITWERK_CUPS_MEMBER
  // NOLINTEND(bugprone-macro-parentheses)

  // The library's file name that is loaded.
  static constexpr const char* kFileName = "libcups.so.2";

 private:
  void* handle_ = nullptr;
};

}  // namespace seitwerk::ipp
