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
  PrinterRefusal(const std::string& printer, const std::string& why, const std::string& hint = {});
  // A refusal in words of its own: what it names (`Druckergerät "/tmp/x"`), after which
  // the origin goes, and the rest of its text (` ist eine Datei und kein Gerät: ...\n`).
  static PrinterRefusal naming(const std::string& subject, const std::string& rest);

  // The message with the origin in brackets after the name:
  // seitwerk: Drucker "cups:Q" (-d) ist nicht verwendbar: keine solche Warteschlange
  std::string textFrom(const std::string& origin) const;
  PrinterRefusal withHint(const std::string& hint) const { return naming(subject_, rest_ + hint); }

 private:
  struct Worded {};
  PrinterRefusal(Worded, std::string subject, std::string rest);

  std::string subject_;
  std::string rest_;
};

}  // namespace seitwerk
