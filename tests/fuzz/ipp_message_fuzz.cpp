// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding of an IPP message from the scheduler: whatever the octets, it never
// reads past them; what it accepts ends inside them, encodes into octets that decode
// to the same message and end just where they do, and its lookups hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/ipp/ipp_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using seitwerk::ipp::Message;
  using seitwerk::ipp::ValueTag;
  const std::string_view octets(reinterpret_cast<const char*>(data), size);
  std::size_t used = 0;
  const std::optional<Message> m = Message::decode(octets, &used);
  if (!m) return 0;
  if (used > size || octets[used - 1] != '\x03') std::abort();

  const std::string again = m->encode();
  std::size_t againUsed = 0;
  const std::optional<Message> back = Message::decode(again, &againUsed);
  if (!back || *back != *m || againUsed != again.size()) std::abort();

  for (const auto& attribute : m->attributes()) {
    if (attribute.values.empty()) std::abort();
    const ValueTag tag = attribute.values.front().tag;
    if (m->find(attribute.name, tag) == nullptr) std::abort();
    const auto strings = m->strings(attribute.name, tag);
    if (!strings.empty() && m->string(attribute.name, tag) != strings.front()) std::abort();
    (void)m->integer(attribute.name, tag);
    (void)m->boolean(attribute.name);
  }
  return 0;
}
