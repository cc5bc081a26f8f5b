// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/printer_refusal.h"

#include "platform/os/exit_status.h"
#include "platform/os/visible_text.h"

namespace seitwerk {

namespace {

// Builds the message for both uses: the constructor hands ProgramEnd one without an origin, and
// textFrom() composes it anew from the parts kept as members.
std::string message(const std::string& printer, const std::string& origin, const std::string& why,
                    const std::string& hint) {
  const std::string from = origin.empty() ? "" : " (" + origin + ")";
  return "seitwerk: Drucker \"" + visibleName(printer) + "\"" + from + " ist nicht verwendbar: " + why + "\n" + hint;
}

}  // namespace

// The base is initialized before the members, so message() still reads the three strings whole;
// only then are they moved.
PrinterRefusal::PrinterRefusal(std::string printer, std::string why, std::string hint)
    : ProgramEnd(kUnusablePrinterStatus, message(printer, "", why, hint)),
      printer_(std::move(printer)),
      why_(std::move(why)),
      hint_(std::move(hint)) {}

std::string PrinterRefusal::textFrom(const std::string& origin) const {
  return message(printer_, origin, why_, hint_);
}

}  // namespace seitwerk
