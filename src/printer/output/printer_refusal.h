// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A printer that cannot be used: the program ends (status 2) with a German message that
// names the printer as it was given and says why. Where the value came from (-d,
// SEITWERK_PRINTER, PRINTER, LPDEST or the default queue) only the start-up knows: it
// puts it in with textFrom().

#include <string>

#include "platform/os/program_end.h"

namespace seitwerk {

class PrinterRefusal : public ProgramEnd {
 public:
  // The printer's name ("cups:Q", "pdf:"), why it cannot be used, and a hint that follows
  // on lines of its own.
  PrinterRefusal(std::string printer, std::string why, std::string hint = {});

  // The message with the origin in brackets after the name:
  // seitwerk: Drucker "cups:Q" (-d) ist nicht verwendbar: keine solche Warteschlange
  std::string textFrom(const std::string& origin) const;
  PrinterRefusal withHint(const std::string& hint) const { return PrinterRefusal(printer_, why_, hint_ + hint); }

 private:
  std::string printer_;
  std::string why_;
  std::string hint_;
};

}  // namespace seitwerk
