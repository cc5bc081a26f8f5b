// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text the editor shows: the lines of a file as characters, decoded from its
// character set (TextDecoder, the same stage the formatter reads through; its CP437
// bytes are taken as the characters the screen shows for them), read up to a line
// limit, and the expansion of tabs for the screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/source_encoding.h"

namespace seitwerk {

// One line as the editor holds it: a character a cell.
using EditorLine = std::u32string;

struct EditorText {
  std::vector<EditorLine> lines;  // tabs expanded, line ends taken off
  bool complete = true;           // false when the file had more than the editor reads
};

// What a read costs at most, whatever the file: a line is cut at kMaxLineCells (tabs
// expanded) and the rest of it skipped without being kept, and no more than
// kMaxReadBytes of the file are read (a file of a few endless lines counts as not read
// completely).
inline constexpr std::size_t kMaxLineCells = 1024;
inline constexpr std::size_t kMaxReadBytes = 64 * 1024 * 1024;

// Reads a regular file line by line: a line ends at CR LF, at LF or at CR alone, and
// character 26 ends a CP437 or CP850 text (TextDecoder). A file that is no regular file,
// or that cannot be opened, reads as an empty text. Reading stops at lineLimit lines;
// when more text follows, the text is not complete.
EditorText loadEditorText(const std::string& path, std::size_t lineLimit,
                          SourceEncoding encoding = SourceEncoding::Cp437);

// Tabs to blanks up to the next multiple of tabWidth.
std::string expandTabs(std::string_view line, std::size_t tabWidth = 8);

}  // namespace seitwerk
