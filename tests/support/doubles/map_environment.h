// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Environment variables from a map of the test's own.

#include <map>
#include <optional>
#include <string>

#include "platform/os/environment.h"

namespace seitwerk {

class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  void set(const std::string& name, std::string value) { values_[name] = std::move(value); }
  void unset(const std::string& name) { values_.erase(name); }
  std::optional<std::string> get(const std::string& name) const override;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace seitwerk
