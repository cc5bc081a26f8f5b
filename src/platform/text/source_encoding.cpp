// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/source_encoding.h"

#include <string>

#include "platform/text/ascii_text.h"

namespace seitwerk {

// Matches the whole lowered name against fixed spellings. Blanks are not trimmed, so " cp850"
// gives nullopt, and "utf8" without the hyphen does too; "latin1" selects Latin9.
std::optional<SourceEncoding> parseSourceEncoding(std::string_view name) {
  const std::string lower = lowered(name);
  if (lower.empty() || lower == "auto") return SourceEncoding::Auto;
  if (lower == "utf-8") return SourceEncoding::Utf8;
  if (lower == "latin1") return SourceEncoding::Latin9;
  if (lower == "cp850") return SourceEncoding::Cp850;
  if (lower == "cp437") return SourceEncoding::Cp437;
  return std::nullopt;
}

}  // namespace seitwerk
