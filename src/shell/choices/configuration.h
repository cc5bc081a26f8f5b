// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings as the program reads them, below the options of the call: the process's
// environment, then the user's configuration file, then the system's. The user's is
// $XDG_CONFIG_HOME/seitwerk/seitwerk.conf, by default ~/.config/seitwerk/seitwerk.conf;
// the system's /etc/seitwerk.conf. --config names one file in place of both, which must
// be there; --no-config reads none.

#include <optional>
#include <string>
#include <vector>

#include "platform/os/environment.h"
#include "shell/choices/settings_file.h"

namespace seitwerk {

inline constexpr const char* kSystemConfigurationFile = "/etc/seitwerk.conf";

struct ConfigurationCall {
  std::optional<std::string> file;  // --config
  bool none = false;                // --no-config
  std::string systemFile = kSystemConfigurationFile;
};

// The user's configuration file, from XDG_CONFIG_HOME (when it is an absolute path) or
// HOME; nothing without either.
std::optional<std::string> userConfigurationFile(const Environment& process);

class ConfiguredEnvironment : public Environment {
 public:
  // Reads the files the call names; a file that is refused ends the program
  // (SettingsFile::read). The process's environment must outlive it.
  ConfiguredEnvironment(const Environment& process, const ConfigurationCall& call);

  std::optional<std::string> get(const std::string& name) const override;
  std::string origin(const std::string& name) const override;

 private:
  const Environment& process_;
  std::vector<SettingsFile> files_;  // the one in front first
};

}  // namespace seitwerk
