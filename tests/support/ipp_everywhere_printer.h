// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A driverless (IPP Everywhere) printer for tests: ippeveprinter from cups-ipp-utils on a
// free local port, taking PDF and PWG raster and keeping every document it receives in a
// temporary directory. It announces nothing: no DNS-SD service (-r off), and its DNS-SD
// client talks to a D-Bus of its own, on which no Avahi daemon answers (ippeveprinter
// will not start without a bus to reach). Stopped (SIGTERM to each pid) when the object
// goes.

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace seitwerk::testing {

class IppEverywherePrinter {
 public:
  // Why no such printer can run here, or empty when one can.
  static std::string unavailableReason();

  struct Options {
    // It prints both sides of a sheet (ippeveprinter -2): sides-supported lists the
    // two-sided keywords.
    bool twoSided = false;
  };
  // Starts it and waits until it answers; throws std::runtime_error when it does not.
  IppEverywherePrinter() : IppEverywherePrinter(Options{}) {}
  explicit IppEverywherePrinter(Options options);
  ~IppEverywherePrinter();
  IppEverywherePrinter(const IppEverywherePrinter&) = delete;
  IppEverywherePrinter& operator=(const IppEverywherePrinter&) = delete;

  // ipp://localhost:PORT/ipp/print
  std::string uri() const;
  // The documents received, oldest first: their file paths, named "<job id>-<job name>.<type>".
  std::vector<std::string> documents() const;
  // The log of what it was asked (ippeveprinter -v).
  std::string log() const;

 private:
  TemporaryDirectory directory_;
  int port_ = 0;
  pid_t bus_ = -1;
  pid_t printer_ = -1;
};

}  // namespace seitwerk::testing
