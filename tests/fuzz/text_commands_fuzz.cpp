// SPDX-License-Identifier: GPL-3.0-or-later
// The printer commands of a line passed raw, left out of any line: what is left is a
// part of the line, never more, and a line without ESC is left whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "printer/pcl/text_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string text = seitwerk::withoutPrinterCommands(line);
  if (text.size() > line.size()) std::abort();
  if (line.find('\x1B') == std::string_view::npos && text != line) std::abort();
  return 0;
}
