// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/printer_refusal.h"

#include "platform/os/exit_status.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// Builds the text of a refusal from a subject and a rest, with the origin in brackets between them
// when there is one. Both parts are kept beside the finished message, so that it can be worded
// again once the origin is known.
std::string message(const std::string& subject, const std::string& origin, const std::string& rest) {
  return "seitwerk: " + subject + (origin.empty() ? "" : " (" + origin + ")") + rest;
}

}  // namespace

PrinterRefusal::PrinterRefusal(const std::string& printer, const std::string& why, const std::string& hint)
    : PrinterRefusal(Worded{}, tr("Drucker \"") + visibleName(printer) + "\"",
                     tr(" ist nicht verwendbar: ") + why + "\n" + hint) {}

// The base is initialised first, so message() reads both strings before they are moved into the
// members.
PrinterRefusal::PrinterRefusal(Worded, std::string subject, std::string rest)
    : ProgramEnd(kRefusedSettingStatus, message(subject, "", rest)),
      subject_(std::move(subject)),
      rest_(std::move(rest)) {}

PrinterRefusal PrinterRefusal::naming(const std::string& subject, const std::string& rest) {
  return PrinterRefusal(Worded{}, subject, rest);
}

std::string PrinterRefusal::textFrom(const std::string& origin) const { return message(subject_, origin, rest_); }

}  // namespace seitwerk
