#include "platform/text/source_encoding.h"

#include <string>

namespace seitwerk {

std::optional<SourceEncoding> parseSourceEncoding(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower.empty() || lower == "auto") return SourceEncoding::Auto;
  if (lower == "utf-8") return SourceEncoding::Utf8;
  if (lower == "latin1") return SourceEncoding::Latin9;
  if (lower == "cp850") return SourceEncoding::Cp850;
  if (lower == "cp437") return SourceEncoding::Cp437;
  return std::nullopt;
}

}  // namespace seitwerk
