// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's file picker: the entries of the current directory in a pick list.
//
// The text holds a name mask ("*.*"), then after a blank the option words: "NORMAL"
// offers plain readable files, "DIRECTORY" offers directories, shown in square
// brackets ("[..]" for the parent). Hidden entries (names beginning with ".", apart
// from the parent) and system entries (devices, sockets, pipes, dangling links,
// unreadable files) are not offered; every other name is, "-rf.txt", "#notes" and
// " lead.txt" too. Files come first, then the directories, each in character-code
// order of the text shown.
//
// The window takes the top-left corner, frame style and title of SetPickWindow, is 16
// columns wide, and shrinks to the entries when they are fewer than its rows. It grows
// to the right for the longest name it lists, up to the screen's edge; only a name that
// does not fit there is cut, ending in a "»" mark. The whole name is returned.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/kit.h"

namespace seitwerk {

struct PickedEntry {
  std::string name;             // raw bytes, without brackets or path; empty: nothing chosen
  std::uint8_t attributes = 0;  // the entry's attribute byte (16: a directory)
};

// An empty name after Esc, for an empty list, or when the screen could not be saved.
PickedEntry PickFile(Kit& kit, std::string_view maskAndOptions);

}  // namespace seitwerk
