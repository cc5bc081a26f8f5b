// SPDX-License-Identifier: GPL-3.0-or-later
// CP437 and UTF-8: every CP437 byte string survives the trip to UTF-8 and back, any
// byte string converts without fault and never grows, and a name that is UTF-8 of CP437
// characters shows as its conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (seitwerk::cp437(seitwerk::cp437ToUtf8(bytes)) != bytes) std::abort();
  const std::string fromUtf8 = seitwerk::cp437(bytes);
  if (fromUtf8.size() > bytes.size()) std::abort();
  const std::string shown = seitwerk::displayCp437(bytes);
  if (shown.size() > bytes.size()) std::abort();
  const bool cp437Text = seitwerk::cp437ToUtf8(fromUtf8) == bytes;
  if (cp437Text && shown != fromUtf8) std::abort();
  return 0;
}
