// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_style.h"

#include <cstring>

#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// U+0086 and U+0087 in UTF-8.
constexpr char kMarkLead = '\xC2';
constexpr char kOpenTrail = '\x86';
constexpr char kCloseTrail = '\x87';
constexpr std::string_view kOpen = "\xC2\x86";
constexpr std::string_view kClose = "\xC2\x87";
constexpr int kColourDigits = 6;

// Gives -1 for a character that is no hex digit, which ends the digit loop in styleOfMark.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void appendStyleMark(std::string& out, const TextStyle& style) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += kOpen;
  if (style.bold) out += 'b';
  if (style.underline) out += 'u';
  if (style.italic) out += 'i';
  if (style.colour) {
    out += '#';
    // Highest digit first, with the shift going from 20 down to 0: 0x00FF80 is written as 00ff80,
    // its leading zeros kept, since styleOfMark takes a colour only with all six digits.
    for (int shift = 4 * (kColourDigits - 1); shift >= 0; shift -= 4) out += kDigits[(*style.colour >> shift) & 0xF];
  }
  out += kClose;
}

std::string styleMark(const TextStyle& style) {
  std::string mark;
  appendStyleMark(mark, style);
  return mark;
}

std::size_t styleMarkLengthFrom(std::string_view text, std::size_t at) {
  // For a bold mark at 0 (C2 86 'b' C2 87) the close is found at 3, so the length is 3 + 2 - 0 =
  // 5.
  const std::size_t close = text.find(kClose, at + kOpen.size());
  return close == std::string_view::npos ? text.size() - at : close + kClose.size() - at;
}

TextStyle styleOfMark(std::string_view mark) {
  TextStyle style;
  // Starts from the plain style, so a mark replaces the style before it and adds nothing to it.
  // The closing bytes fall to the default case.
  for (std::size_t at = kOpen.size(); at < mark.size(); ++at) {
    switch (mark[at]) {
      case 'b': style.bold = true; break;
      case 'u': style.underline = true; break;
      case 'i': style.italic = true; break;
      case '#': {
        std::uint32_t colour = 0;
        int digits = 0;
        // Looks one byte ahead, so that `at` stays on the last digit taken and the outer loop
        // steps past it. A shorter run is used up without setting a colour: in "#12b" the b counts
        // as a digit, not as bold.
        for (; digits < kColourDigits && at + 1 < mark.size() && hexValue(mark[at + 1]) >= 0; ++digits, ++at)
          colour = colour << 4 | static_cast<std::uint32_t>(hexValue(mark[at + 1]));
        if (digits == kColourDigits) style.colour = colour;
        break;
      }
      default: break;
    }
  }
  return style;
}

bool holdsStyleMark(std::string_view text) {
  for (const char *at = text.data(), *end = text.data() + text.size();;) {
    // Searches for the second byte of the opening; since 86 also ends other characters (C3 86 is
    // U+00C6), the byte before it must be C2.
    at = static_cast<const char*>(std::memchr(at, kOpenTrail, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return false;
    if (at != text.data() && at[-1] == kMarkLead) return true;
    ++at;
  }
}

TextStyle styleAfter(std::string_view text, TextStyle style) {
  if (!holdsStyleMark(text)) return style;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t length = styleMarkLength(text, at)) {
      style = styleOfMark(text.substr(at, length));
      // The loop's own ++at adds the last byte of the mark.
      at += length - 1;
    }
  }
  return style;
}

std::string withoutStyleMarks(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t length = styleMarkLength(text, at)) {
      at += length;
      continue;
    }
    plain += text[at++];
  }
  return plain;
}

// Marks are taken in on the way to the next character, so of several in a row the last one counts.
// The bytes given out are a view into the line, which must outlive them; for an ill-formed
// sequence they stay as they were beside the '?'.
std::optional<StyledCharacters::Character> StyledCharacters::next() {
  while (at_ < line_.size()) {
    if (const std::size_t length = styleMarkLength(line_, at_)) {
      style_ = styleOfMark(line_.substr(at_, length));
      at_ += length;
      continue;
    }
    const Utf8Step step = decodeUtf8Step(line_, at_);
    const Character character{step.kind == Utf8Step::Kind::Character ? step.codePoint : U'?',
                              line_.substr(at_, step.length), style_};
    at_ += step.length;
    return character;
  }
  return std::nullopt;
}

}  // namespace seitwerk
