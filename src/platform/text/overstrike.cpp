// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/overstrike.h"

#include <cstring>

namespace seitwerk {

namespace {

constexpr char kBackspace = '\b';
constexpr std::string_view kUnderscore = "_";

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What a backspace can strike over: a character that takes a column (the decoding
// gives no C1 control code, so every sequence from 128 on is one).
bool isCharacter(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character.front());
  return lead >= 0x20 && lead != 0x7F;
}

// The length of the character that begins the text.
std::size_t firstLength(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && isContinuation(text[length])) ++length;
  return length;
}

// Where the last character of the text begins.
std::size_t lastStart(std::string_view text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && isContinuation(text[start])) --start;
  return start;
}

}  // namespace

void OverstrikeFilter::apply(std::string_view text, std::string& out) {
  while (!text.empty()) {
    if (!overstruck_) {
      // Most text holds no backspace: everything before the next one goes out at once.
      const void* found = std::memchr(text.data(), kBackspace, text.size());
      const std::size_t run = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                                    : text.size();
      if (run > 0) {
        const std::string_view before = text.substr(0, run);
        const std::size_t last = lastStart(before);
        giveHeld(out);
        give(out, before.substr(0, last), TextStyle{});
        hold(before.substr(last), TextStyle{});
        text.remove_prefix(run);
        continue;
      }
    }
    const std::size_t length = firstLength(text);
    step(text.substr(0, length), out);
    text.remove_prefix(length);
  }
}

void OverstrikeFilter::step(std::string_view character, std::string& out) {
  if (overstruck_) {
    overstruck_ = false;
    if (isCharacter(character)) {
      hold(character, struck(character));  // the second character wins
      return;
    }
    giveHeld(out);  // no character to strike: the backspace stays
    give(out, std::string_view(&kBackspace, 1), TextStyle{});
  }
  if (character.front() == kBackspace && !held_.empty() && isCharacter(held_)) {
    overstruck_ = true;
    return;
  }
  giveHeld(out);
  hold(character, TextStyle{});
}

TextStyle OverstrikeFilter::struck(std::string_view over) const {
  if (reading_ == OverstrikeReading::Plain) return TextStyle{};
  TextStyle style = heldStyle_;  // along "_ BS x BS x"
  if (over == held_)
    style.bold = true;
  else if (held_ == kUnderscore)
    style.underline = true;
  else
    return TextStyle{};
  return style;
}

void OverstrikeFilter::hold(std::string_view character, const TextStyle& style) {
  held_.assign(character);
  heldStyle_ = style;
}

void OverstrikeFilter::giveHeld(std::string& out) {
  give(out, held_, heldStyle_);
  held_.clear();
}

void OverstrikeFilter::give(std::string& out, std::string_view text, const TextStyle& style) {
  if (text.empty()) return;
  if (style != given_) {
    appendStyleMark(out, style);
    given_ = style;
  }
  out.append(text);
}

void OverstrikeFilter::finish(std::string& out) {
  giveHeld(out);
  if (overstruck_) give(out, std::string_view(&kBackspace, 1), TextStyle{});
  overstruck_ = false;
  given_ = TextStyle{};
}

}  // namespace seitwerk
