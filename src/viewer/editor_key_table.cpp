// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_key_table.h"

namespace seitwerk {

// Fills the table with nine default bindings of scan codes to commands and looks a code up for the
// session's key handling.
EditorKeyTable::EditorKeyTable()
    : entries_{{59, EditorCommand::Help},
               {60, EditorCommand::Save},
               {61, EditorCommand::OpenFile},
               {64, EditorCommand::Print},
               {67, EditorCommand::Find},
               {84, EditorCommand::HelpFileName},
               {85, EditorCommand::ChangeDirectory},
               {86, EditorCommand::DefaultExtension},
               {89, EditorCommand::PrinterSettings}} {}

std::optional<EditorCommand> EditorKeyTable::find(std::uint8_t scanCode) const {
  const auto entry = entries_.find(scanCode);
  // No entry is not the same as Nothing: the session tries its movement keys only for a code
  // without an entry.
  if (entry == entries_.end()) return std::nullopt;
  return entry->second;
}

}  // namespace seitwerk
