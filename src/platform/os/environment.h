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
