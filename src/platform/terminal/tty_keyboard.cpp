// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal.h"

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Passes the bytes the terminal reads to the decoder, with the time, and hands out the keys that
// result. The polling calls go through takeIn(), which does not wait; readKey() loops until it has
// a key or a resize.
TtyKeyboard::TtyKeyboard(Terminal& terminal, Clock& clock)
    : terminal_(terminal), clock_(clock), decoder_(terminal.term()) {}

void TtyKeyboard::takeIn() {
  decoder_.feed(terminal_.readInput(0), clock_.milliseconds());
  decoder_.expire(clock_.milliseconds());
  terminal_.presentIfDue();
  swallowWhileTooSmall();
}

bool TtyKeyboard::keyWaiting() {
  takeIn();
  return decoder_.hasKey();
}

bool TtyKeyboard::takeEscape() {
  takeIn();
  return decoder_.takeThrough(keys::Esc.ch);
}

Key TtyKeyboard::readKey() {
  terminal_.present();
  for (;;) {
    decoder_.expire(clock_.milliseconds());
    swallowWhileTooSmall();
    // Checked before the keys, so the caller learns of the new size before it gets keys already
    // decoded.
    if (terminal_.takeResize()) return keys::Resize;
    if (auto key = decoder_.take()) return *key;
    const auto untilExpiry = decoder_.msUntilExpiry(clock_.milliseconds());
    // Without a pending expiry the wait has no limit. An empty result just starts the next round,
    // which expires the input or reports the resize.
    const std::string bytes = terminal_.readInput(untilExpiry ? static_cast<int>(*untilExpiry) : -1);
    decoder_.feed(bytes, clock_.milliseconds());
  }
}

void TtyKeyboard::swallowWhileTooSmall() {
  if (!terminal_.tooSmall()) return;
  while (const std::optional<Key> key = decoder_.take()) {
    if (*key == keys::Esc || key->ch == 'q' || key->ch == 'Q' || key->ch == keys::ctrl('C').ch)
      throw EndAtOnce(kLeftTooSmallStatus, tr("seitwerk: beendet, das Terminal war kleiner als 80 x 24 Zeichen.\n"));
  }
}

}  // namespace seitwerk
