// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/keys.h"

#include <cstring>

namespace seitwerk {

// Either case finds the same entry: 'c' and 'C' both index 2 and give 46.
std::uint8_t letterScanCode(char letter) {
  static constexpr std::uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

std::uint8_t characterScanCode(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return letterScanCode(static_cast<char>(ch));
  if (ch >= 'A' && ch <= 'Z') return letterScanCode(static_cast<char>(ch));
  // The digits 1 to 9 have consecutive codes, so '5' gives 2 + 4 = 6; '0' follows the 9 at 11 and
  // needs its own case below.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(2 + (ch - '1'));
  switch (ch) {
    case '0': return 11;
    case ' ': return 57;
    // The control characters here give the codes of the named keys, so character(13) equals
    // keys::Enter.
    case 13: return 28;
    case 27: return 1;
    case 8: return 14;
    case 9: return 15;
    case '-': return 12;
    case '=': return 13;
    case '.': return 52;
    case ',': return 51;
    case '/': return 53;
    default: return 0;
  }
}

namespace keys {

Key character(std::uint8_t ch) { return Key{ch, characterScanCode(ch)}; }

Key ctrl(char letter) {
  // Expects a letter, since the subtraction below checks nothing: 'c' becomes 'C', then 67 - 65 +
  // 1 = 3.
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return Key{static_cast<std::uint8_t>(upper - 'A' + 1), letterScanCode(upper)};
}

Key alt(char letter) { return Key{0, letterScanCode(letter)}; }

}  // namespace keys
}  // namespace seitwerk
