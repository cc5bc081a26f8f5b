// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/queue_names.h"

#include <algorithm>

namespace seitwerk::ipp {

bool hasControlCharacter(std::string_view text) {
  // The cast matters where char is signed: a byte of 0x80 or more, as in the UTF-8 form of "ü",
  // would be negative there and count as below 0x20.
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string percentEncoded(std::string_view text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // High half first: a blank (0x20) becomes "%20". Since c is unsigned, both indices stay
      // within 0 to 15.
      encoded += hex[c >> 4];
      encoded += hex[c & 0xF];
    }
  }
  return encoded;
}

std::string queueUri(std::string_view queue) { return "ipp://localhost" + queueResource(queue); }

// A "/" in the name becomes "%2F", so the name stays one path segment.
std::string queueResource(std::string_view queue) { return "/printers/" + percentEncoded(queue); }

}  // namespace seitwerk::ipp
