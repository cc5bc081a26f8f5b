// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A configuration file: one setting a line, `NAME = value`, NAME the name of a variable
// without SEITWERK_ (PRINTER, DUPLEX, ...) in any case, the value trimmed of blanks. A
// `#` at the start of a line or after a blank begins a comment; empty lines are
// skipped, and a later line of a name goes before an earlier one. The file is trusted
// as ssh trusts its own: a regular file of the user's own (or root's) that nobody else
// may write. It is read as the environment variables it stands for, each named by its
// place ("FILE:LINE") where a refusal says where a value came from.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/environment.h"

namespace seitwerk {

class SettingsFile : public Environment {
 public:
  // Reads the file and checks every line and every word in it (readWord). A file that is
  // not there gives nothing, unless it is `required`. Ends the program with status 2
  // (ProgramEnd) for a file that cannot be read or is not to be trusted, and, naming the
  // file and the line, for a line that is no setting and for a word that is refused.
  static std::optional<SettingsFile> read(const std::string& path, bool required);
  // The text as the file of that name, checked as read() checks it.
  static SettingsFile parse(const std::string& path, std::string_view text);

  std::optional<std::string> get(const std::string& name) const override;
  std::string origin(const std::string& name) const override;

 private:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  void takeLine(std::string_view line, int number);

  struct Entry {
    std::string value;
    int line = 0;
  };
  std::string path_;
  std::map<std::string, Entry> entries_;  // by the variable's name
};

}  // namespace seitwerk
