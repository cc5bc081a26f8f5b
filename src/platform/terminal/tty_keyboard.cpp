#include "platform/terminal/terminal.h"

namespace seitwerk {

TtyKeyboard::TtyKeyboard(Terminal& terminal, Clock& clock)
    : terminal_(terminal), clock_(clock), decoder_(terminal.term()) {}

bool TtyKeyboard::keyWaiting() {
  decoder_.feed(terminal_.readInput(0), clock_.milliseconds());
  decoder_.expire(clock_.milliseconds());
  terminal_.presentIfDue();
  return decoder_.hasKey();
}

Key TtyKeyboard::readKey() {
  terminal_.present();
  for (;;) {
    decoder_.expire(clock_.milliseconds());
    if (auto key = decoder_.take()) return *key;
    const auto untilExpiry = decoder_.msUntilExpiry(clock_.milliseconds());
    const std::string bytes = terminal_.readInput(untilExpiry ? static_cast<int>(*untilExpiry) : -1);
    decoder_.feed(bytes, clock_.milliseconds());
  }
}

}  // namespace seitwerk
