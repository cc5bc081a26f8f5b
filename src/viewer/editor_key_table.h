// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's binding of extended keys: a key's scan code to an editor command. The
// component starts with its own nine function-key entries; a program may rebind them,
// and an entry set to Nothing makes its key do nothing.

#include <cstdint>
#include <map>
#include <optional>

namespace seitwerk {

enum class EditorCommand {
  Nothing,
  Help,  // the editor's own help
  Save,
  OpenFile,
  Print,  // the whole text
  Find,
  HelpFileName,  // of the editor's help
  ChangeDirectory,
  DefaultExtension,  // of file names
  PrinterSettings,
};

class EditorKeyTable {
 public:
  EditorKeyTable();

  void set(std::uint8_t scanCode, EditorCommand command) { entries_[scanCode] = command; }
  // The command bound to an extended key, if the table has an entry for it.
  std::optional<EditorCommand> find(std::uint8_t scanCode) const;

 private:
  std::map<std::uint8_t, EditorCommand> entries_;
};

}  // namespace seitwerk
