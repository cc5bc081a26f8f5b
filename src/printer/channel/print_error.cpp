// SPDX-License-Identifier: GPL-3.0-or-later
#include <exception>

#include "printer/channel/printer_channel.h"

namespace seitwerk {

void PrintError(PrinterOperator& printerOperator, int code, std::string_view message) {
  // The error halt keeps a message of at most 255 characters.
  printerOperator.haltForError(code, message.substr(0, 255));
  std::terminate();  // an error halt that returned would be a fault of its own
}

}  // namespace seitwerk
