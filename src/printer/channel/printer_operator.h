// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator as the printer channel and the page image reach them: asked to ready a
// printer that reports a fault, and shown the error that ends the program. The shell
// puts both on the screen: the prompt on the top line, the error in the error halt.

#include <functional>
#include <string_view>

namespace seitwerk {

class PrinterOperator {
 public:
  virtual ~PrinterOperator() = default;

  // Shows the prompt line (CP437) while the printer reports a fault and returns once
  // printerReady() says it is ready again (true) or the operator gives up (false).
  virtual bool holdUntilReady(std::string_view promptLine, const std::function<bool()>& printerReady) = 0;
  // Ends the program with the error: its code and its message (CP437).
  [[noreturn]] virtual void haltForError(int code, std::string_view message) = 0;
};

}  // namespace seitwerk
