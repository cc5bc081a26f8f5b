// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The argument of EditFile: a file name followed by option words, each after a blank.
// Option words match in any case and are taken out; what is left, without leading and
// trailing blanks, is the file name (kept as it is: file names are case-sensitive).

#include <optional>
#include <string>
#include <string_view>

namespace seitwerk {

struct EditorOptions {
  std::string fileName;
  bool plain = false;  // PLAIN: NOEDIT and NOCREATE together
  bool noEdit = false;
  bool noCreate = false;
  bool noStatus = false;
  bool fullScreen = false;
  bool noBackup = false;
  bool autoSave = false;
  bool noResize = false;
  bool noRestore = false;
  bool ruler = false;
  bool show = false;
  bool noHelp = false;
  bool wrap = false;
  std::optional<int> wrapColumn;  // WRAP=n
};

EditorOptions parseEditorOptions(std::string_view argument);

}  // namespace seitwerk
