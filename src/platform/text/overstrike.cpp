// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/overstrike.h"

#include <cstring>

namespace seitwerk {

namespace {

constexpr char kBackspace = '\b';

// What a backspace can strike over: a character that takes a column.
bool isCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F;
}

}  // namespace

void OverstrikeFilter::apply(std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    if (!overstruck_) {
      // Most text holds no backspace: everything before the next one goes out at once.
      const void* found = std::memchr(bytes.data(), kBackspace, bytes.size());
      const std::size_t run = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                                    : bytes.size();
      if (run > 0) {
        if (holding_) out.push_back(held_);
        out.append(bytes.data(), run - 1);
        held_ = bytes[run - 1];
        holding_ = true;
        bytes.remove_prefix(run);
        continue;
      }
    }
    step(bytes.front(), out);
    bytes.remove_prefix(1);
  }
}

void OverstrikeFilter::step(char c, std::string& out) {
  if (overstruck_) {
    overstruck_ = false;
    if (isCharacter(c)) {
      held_ = c;  // the second character wins
      return;
    }
    out.push_back(held_);  // no character to strike: the backspace stays
    out.push_back(kBackspace);
    holding_ = false;
  }
  if (c == kBackspace && holding_ && isCharacter(held_)) {
    overstruck_ = true;
    return;
  }
  if (holding_) out.push_back(held_);
  held_ = c;
  holding_ = true;
}

void OverstrikeFilter::finish(std::string& out) {
  if (holding_) out.push_back(held_);
  if (overstruck_) out.push_back(kBackspace);
  holding_ = overstruck_ = false;
}

}  // namespace seitwerk
