// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes the bytes a tty sends into keys as the PC keyboard BIOS reports them.
//
// A table maps the escape sequences of xterm, tmux, GNU screen, rxvt and the Linux
// console to keys; bytes are collected while they begin a table entry or a control
// sequence, and an unknown control sequence is dropped whole. ESC and a letter is
// Alt+letter, ESC and another unknown byte is Esc and that byte; a lone ESC becomes Esc
// after kEscapeTimeoutMs without a following byte. Typed UTF-8 comes out as CP437.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/screen/keys.h"

namespace seitwerk {

class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeTimeoutMs = 30;

  // The Linux console and rxvt send CSI 23~ and CSI 24~ for Shift+F1 and Shift+F2,
  // where xterm means F11 and F12: `term` (the TERM value) decides.
  explicit KeyDecoder(std::string_view term = "");

  void feed(std::uint8_t byte, std::int64_t nowMs);
  void feed(std::string_view bytes, std::int64_t nowMs);
  // Resolves a pending ESC once its time is up.
  void expire(std::int64_t nowMs);
  // Milliseconds until expire() would resolve what is pending; nothing if nothing is.
  std::optional<std::int64_t> msUntilExpiry(std::int64_t nowMs) const;

  bool hasKey() const { return !keys_.empty(); }
  std::optional<Key> take();
  // Takes the keys up to and including the first one with that character code; false,
  // taking none, when there is none.
  bool takeThrough(std::uint8_t ch);

 private:
  void resolve();
  void resolveEscape();
  void resolveText();
  void emit(Key key) { keys_.push_back(key); }
  // Esc, and the bytes after it decoded anew.
  void escapeThenRest();

  bool shiftedFunctionKeysAsVt_ = false;
  std::string pending_;
  std::int64_t lastByteMs_ = 0;
  std::deque<Key> keys_;
};

}  // namespace seitwerk
