// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/utf8.h"

#include <cstdint>

namespace seitwerk {

namespace {

// Decodes, checks and writes UTF-8. ruleFor turns a lead byte into a length and a range for the
// second byte, and decodeUtf8Step applies them. isValidUtf8 walks a text by the same steps, so the
// check and the decoding agree. appendUtf8 goes the other way and does not check its code point.
struct LeadRule {
  std::size_t length;  // 0: the byte begins no sequence
  std::uint8_t secondLow, secondHigh;
};

// The ranges of the second byte keep out the overlong forms (E0, F0), the surrogates
// (ED) and what lies past U+10FFFF (F4).
LeadRule ruleFor(std::uint8_t lead) {
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  // This range includes ED, so the narrower ED rule must be tested first.
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Step decodeUtf8Step(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {Utf8Step::Kind::Character, lead, 1};
  const LeadRule rule = ruleFor(lead);
  if (rule.length == 0) return {Utf8Step::Kind::Invalid, 0, 1};
  // The mask keeps the lead's payload bits. For E2 82 AC it is 0x0F, and the value grows from 0x2
  // to 0x82 to 0x20AC.
  char32_t codePoint = lead & (0x7F >> rule.length);
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (at + i >= text.size()) return {Utf8Step::Kind::Incomplete, 0, i};
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    const std::uint8_t low = i == 1 ? rule.secondLow : 0x80;
    const std::uint8_t high = i == 1 ? rule.secondHigh : 0xBF;
    // The offending byte is not counted, so it can begin the next sequence: E2 41 gives one
    // invalid byte, then 'A'.
    if (next < low || next > high) return {Utf8Step::Kind::Invalid, 0, i};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {Utf8Step::Kind::Character, codePoint, rule.length};
}

bool isValidUtf8(std::string_view text, bool allowIncompleteEnd) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = decodeUtf8Step(text, at);
    if (step.kind == Utf8Step::Kind::Invalid) return false;
    if (step.kind == Utf8Step::Kind::Incomplete) return allowIncompleteEnd;
    at += step.length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the top bits 3 go into the lead, the low six bits 0x29 into the second
    // byte.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace seitwerk
