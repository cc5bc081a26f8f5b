// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/doubles/map_environment.h"

namespace seitwerk {

// Looks a name up in the map; an unset name gives nullopt, an empty value an empty string.
std::optional<std::string> MapEnvironment::get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace seitwerk
