// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key as the PC keyboard BIOS reports it: the character (0 for a function or
// cursor key) and the scan code. Named keys and builders for the rest.

#include <cstdint>

namespace seitwerk {

struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
  bool isCharacter() const { return ch != 0 && ch != 0xE0; }
};

// The scan code of a letter key ('A'..'Z', either case); 0 for anything else.
std::uint8_t letterScanCode(char letter);
// The scan code of a printable character key on the US layout, as far as it matters;
// 0 where unknown.
std::uint8_t characterScanCode(std::uint8_t ch);

namespace keys {
constexpr Key Esc{27, 1};
constexpr Key Enter{13, 28};
constexpr Key Tab{9, 15};
constexpr Key ShiftTab{0, 15};
constexpr Key Backspace{8, 14};
constexpr Key Space{' ', 57};
constexpr Key Up{0, 72};
constexpr Key Down{0, 80};
constexpr Key Left{0, 75};
constexpr Key Right{0, 77};
constexpr Key Home{0, 71};
constexpr Key End{0, 79};
constexpr Key PgUp{0, 73};
constexpr Key PgDn{0, 81};
constexpr Key Ins{0, 82};
constexpr Key Del{0, 83};
constexpr Key CtrlHome{0, 119};
constexpr Key CtrlEnd{0, 117};
constexpr Key CtrlPgUp{0, 132};
constexpr Key CtrlPgDn{0, 118};
constexpr Key CtrlLeft{0, 115};
constexpr Key CtrlRight{0, 116};

// Not a key: the display changed its size, and a full-screen window that waits for
// keys lays itself out anew. Every other wait passes over it.
constexpr Key Resize{0, 0xFF};

// F1..F10: scan codes 59..68; Shift+F1..F10: 84..93.
constexpr Key F(int n) { return Key{0, static_cast<std::uint8_t>(58 + n)}; }
constexpr Key ShiftF(int n) { return Key{0, static_cast<std::uint8_t>(83 + n)}; }

// A typed character (CP437 byte) with its scan code.
Key character(std::uint8_t ch);
// Ctrl+letter: character 1..26 with the letter's scan code.
Key ctrl(char letter);
// Alt+letter: character 0 with the letter's scan code.
Key alt(char letter);
}  // namespace keys

}  // namespace seitwerk
