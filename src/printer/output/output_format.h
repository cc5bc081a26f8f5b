// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language a spooled job is sent in: PCL as a PCL printer takes it, or PDF drawn
// from the same bytes; Auto leaves the choice to what the queue says it takes.

#include <optional>
#include <string_view>

namespace seitwerk {

enum class OutputFormat { Auto, Pcl, Pdf };

// "pcl", "pdf" or "auto", lower case as the settings write them.
constexpr std::optional<OutputFormat> parseOutputFormat(std::string_view name) {
  if (name == "auto") return OutputFormat::Auto;
  if (name == "pcl") return OutputFormat::Pcl;
  if (name == "pdf") return OutputFormat::Pdf;
  return std::nullopt;
}

}  // namespace seitwerk
