// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/doubles/scripted_keyboard.h"

namespace seitwerk {

// Queues text as keys, byte by byte, and hands them out in order. The observer also runs before
// the read that throws.
void ScriptedKeyboard::type(std::string_view text) {
  for (char c : text) script_.push_back(keys::character(static_cast<std::uint8_t>(c)));
}

Key ScriptedKeyboard::readKey() {
  if (observer_) observer_(next_);
  if (next_ >= script_.size()) throw KeyScriptExhausted();
  return script_[next_++];
}

}  // namespace seitwerk
