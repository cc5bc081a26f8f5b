// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/configuration.h"

namespace seitwerk {

// Settings are looked up in layers: the process's environment first, then the configuration files
// in the order the constructor stored them. The first layer that has a name wins. Both lookups
// walk the layers in the same order, so the origin reported belongs to the value returned.
std::optional<std::string> userConfigurationFile(const Environment& process) {
  const std::string configHome = process.value("XDG_CONFIG_HOME");
  // A relative path counts as unset and falls through to HOME.
  if (configHome.starts_with("/")) return configHome + "/seitwerk/seitwerk.conf";
  const std::string home = process.value("HOME");
  if (home.empty()) return std::nullopt;
  return home + "/.config/seitwerk/seitwerk.conf";
}

ConfiguredEnvironment::ConfiguredEnvironment(const Environment& process, const ConfigurationCall& call)
    : process_(process) {
  if (call.none) return;
  if (call.file) {
    // Dereferenced unchecked: a required file that cannot be had must end the program inside read.
    files_.push_back(*SettingsFile::read(*call.file, true));
    return;
  }
  // The order here is the precedence: the user's file hides the system's.
  for (const std::optional<std::string>& path : {userConfigurationFile(process), std::optional(call.systemFile)}) {
    if (!path) continue;
    if (auto file = SettingsFile::read(*path, false)) files_.push_back(std::move(*file));
  }
}

std::optional<std::string> ConfiguredEnvironment::get(const std::string& name) const {
  if (auto value = process_.get(name)) return value;
  for (const SettingsFile& file : files_)
    if (auto value = file.get(name)) return value;
  return std::nullopt;
}

std::string ConfiguredEnvironment::origin(const std::string& name) const {
  if (process_.get(name)) return process_.origin(name);
  for (const SettingsFile& file : files_)
    if (file.get(name)) return file.origin(name);
  return name;
}

}  // namespace seitwerk
