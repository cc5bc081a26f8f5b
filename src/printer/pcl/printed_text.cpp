// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/printed_text.h"

namespace seitwerk {

namespace {

// Copies a text byte by byte, and actsAsCommand() decides which bytes need the treatment that the
// profile chose; the two codes below 0x20 named here are exempt from it.
constexpr unsigned char kPilcrow = 0x14;
constexpr unsigned char kSection = 0x15;
constexpr unsigned char kDelete = 0x7F;

}  // namespace

bool actsAsCommand(unsigned char byte) {
  return (byte < 0x20 && byte != kPilcrow && byte != kSection) || byte == kDelete;
}

std::string printedText(std::string_view text, TextCommandBytes commandBytes) {
  if (commandBytes == TextCommandBytes::Raw) return std::string(text);
  std::string printed;
  printed.reserve(text.size());
  for (const char c : text) {
    if (!actsAsCommand(static_cast<unsigned char>(c))) {
      printed.push_back(c);
    } else if (commandBytes == TextCommandBytes::QuestionMark) {
      printed.push_back('?');
    } else {
      // The escape covers one byte, so each needs its own: "A" and ESC become 1 + 5 + 1 = 7 bytes.
      printed += kTransparentByte;
      printed.push_back(c);
    }
  }
  return printed;
}

}  // namespace seitwerk
