// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_printer.h"

namespace seitwerk::testing {

// Sends and status queries draw on one shared script, so each uses up an answer, while a flush
// takes none. The observer runs first and can still change the answer about to be given.
std::uint8_t ScriptedPrinter::next() {
  if (observer_) observer_();
  if (answers_.empty()) return steady_;
  const std::uint8_t answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::uint8_t ScriptedPrinter::send(std::uint8_t byte) {
  ++sends;
  taken.push_back(byte);
  return next();
}

std::uint8_t ScriptedPrinter::status() {
  ++statusQueries;
  return next();
}

std::uint8_t ScriptedPrinter::flush() {
  ++flushes;
  return steady_;
}

}  // namespace seitwerk::testing
