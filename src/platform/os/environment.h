// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Environment variables, read afresh at every lookup. Tests use a map of their own.

#include <map>
#include <optional>
#include <string>

namespace seitwerk {

class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
  // An unset variable counts as empty.
  std::string value(const std::string& name) const { return get(name).value_or(""); }
};

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// Values of its own in front of another environment: a name it holds is answered from
// it, every other name from the environment below (which must outlive it).
class OverlayEnvironment : public Environment {
 public:
  OverlayEnvironment(const Environment& below, std::map<std::string, std::string> values)
      : below_(below), values_(std::move(values)) {}
  std::optional<std::string> get(const std::string& name) const override;

 private:
  const Environment& below_;
  std::map<std::string, std::string> values_;
};

}  // namespace seitwerk
