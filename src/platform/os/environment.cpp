// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/environment.h"

#include <cstdlib>

namespace seitwerk {

// Looks a name up in the process's variables or, for an overlay, in its own map before the
// environment below; a variable set to nothing is still found.
std::optional<std::string> ProcessEnvironment::get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> OverlayEnvironment::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it != values_.end()) return it->second;
  return below_.get(name);
}

std::string OverlayEnvironment::origin(const std::string& name) const {
  // values_ decides here too: an origin given for a name without a value is never used.
  if (!values_.contains(name)) return below_.origin(name);
  const auto given = origins_.find(name);
  return given != origins_.end() ? given->second : name;
}

}  // namespace seitwerk
