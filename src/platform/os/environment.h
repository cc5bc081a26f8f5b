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
  // Where the name's value comes from, as a refusal names it: the variable itself, or
  // what stands in its place (an option of the call).
  virtual std::string origin(const std::string& name) const { return name; }
};

class ProcessEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// Values of its own in front of another environment: a name it holds is answered from
// it, every other name from the environment below (which must outlive it). `origins`
// names where some of its values came from (an option: "--duplex"); the others come
// from the variable's own name.
class OverlayEnvironment : public Environment {
 public:
  OverlayEnvironment(const Environment& below, std::map<std::string, std::string> values,
                     std::map<std::string, std::string> origins = {})
      : below_(below), values_(std::move(values)), origins_(std::move(origins)) {}
  std::optional<std::string> get(const std::string& name) const override;
  std::string origin(const std::string& name) const override;

 private:
  const Environment& below_;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> origins_;
};

}  // namespace seitwerk
