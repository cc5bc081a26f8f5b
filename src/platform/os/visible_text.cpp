// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/visible_text.h"

#include <cstdint>

#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// The C0 controls, DEL and the C1 controls (U+0080 to U+009F).
bool isControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

// Writes one byte as four characters, high half first: 0x1B gives \x1B.
void appendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// Goes through the text one decoded step at a time and copies or escapes each sequence as a whole.
// A C1 control such as U+0085 is well-formed as the bytes C2 85, so it comes out as \xC2\x85.
std::string visible(std::string_view bytes, bool keepLineFeeds) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Step step = decodeUtf8Step(bytes, at);
    const std::string_view sequence = bytes.substr(at, step.length);
    const bool wellFormed = step.kind == Utf8Step::Kind::Character;
    if (wellFormed && step.codePoint == '\n' && keepLineFeeds) {
      out += '\n';
    } else if (!wellFormed || isControl(step.codePoint)) {
      for (const char c : sequence) appendEscaped(out, static_cast<std::uint8_t>(c));
    } else {
      out += sequence;
    }
    // The loop ends only because each step covers at least one byte.
    at += step.length;
  }
  return out;
}

}  // namespace

std::string visibleName(std::string_view bytes) { return visible(bytes, false); }

std::string visibleConsoleText(std::string_view text) { return visible(text, true); }

std::string quotedWord(std::string_view word) {
  constexpr std::size_t kLongestQuote = 60;
  std::size_t end = 0;
  // Counts decoded steps while end counts bytes, so the cut falls between sequences.
  for (std::size_t characters = 0; end < word.size() && characters < kLongestQuote; ++characters)
    end += decodeUtf8Step(word, end).length;
  // A word of exactly 60 characters leaves end at its size and gets no "…".
  return "\"" + std::string(word.substr(0, end)) + (end < word.size() ? "…" : "") + "\"";
}

}  // namespace seitwerk
