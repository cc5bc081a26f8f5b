// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes from a tty, in pieces at chosen times, through the key decoder: whatever they
// are, the decoder never loses track. Input: one byte choosing the terminal, then
// pairs of (milliseconds to wait, byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using seitwerk::KeyDecoder;
  if (size == 0) return 0;
  static const char* const kTerms[] = {"xterm", "linux", "rxvt-unicode", "screen", "tmux-256color"};
  KeyDecoder decoder(kTerms[data[0] % 5]);
  std::int64_t now = 0;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    now += data[i] % 64;
    decoder.expire(now);
    decoder.feed(data[i + 1], now);
    if (data[i] & 0x80) {
      while (decoder.take()) {
      }
    }
    if (data[i] & 0x40) decoder.takeThrough(27);
  }
  // Once every wait is over nothing stays pending.
  if (const auto wait = decoder.msUntilExpiry(now)) {
    if (*wait < 0 || *wait > KeyDecoder::kEscapeTimeoutMs) std::abort();
    decoder.expire(now + *wait);
  }
  decoder.expire(now + KeyDecoder::kEscapeTimeoutMs + 1);
  if (decoder.msUntilExpiry(now + KeyDecoder::kEscapeTimeoutMs + 1)) std::abort();
  while (decoder.take()) {
  }
  if (decoder.hasKey()) std::abort();
  return 0;
}
