// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/screen_text.h"

#include <cstdint>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"

namespace seitwerk {
namespace {

bool isC1Control(char32_t codePoint) { return codePoint >= 0x80 && codePoint < 0xA0; }

}  // namespace

char32_t cp437Character(char byte) { return byte == '\0' ? U'\0' : cp437ToUnicode(static_cast<std::uint8_t>(byte)); }

std::u32string cp437Characters(std::string_view cp437) {
  // One character for each byte, so a position in the bytes is the same position in the result.
  std::u32string out(cp437.size(), U'\0');
  for (std::size_t i = 0; i < cp437.size(); ++i) out[i] = cp437Character(cp437[i]);
  return out;
}

std::u32string displayCharacters(std::string_view bytes) {
  std::u32string out;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Step step = decodeUtf8Step(bytes, at);
    char32_t shown = U'?';
    // Whatever fails this test keeps the '?' set above. C2 85 is well-formed but decodes to the C1
    // control U+0085, so its two bytes become a single '?'. ASCII goes through the CP437 table,
    // which turns control codes into glyphs.
    if (step.kind == Utf8Step::Kind::Character && !isC1Control(step.codePoint))
      shown = step.codePoint < 0x80 ? cp437ToUnicode(static_cast<std::uint8_t>(step.codePoint)) : step.codePoint;
    out.push_back(shown);
    at += step.length;
  }
  return out;
}

}  // namespace seitwerk
