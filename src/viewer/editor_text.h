// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text the editor shows: the lines of a file laid out in the screen's cells
// (cell_text.h), decoded from its character set by the stage the formatter reads
// through (SourceDecoder), read up to a line limit, with its tabs expanded. A line
// holds the text's own characters, its control codes too (the editor shows those as
// their CP437 glyphs).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cell_text.h"
#include "platform/text/source_encoding.h"

namespace seitwerk {

// One line as the editor holds it: a glyph a cell.
using EditorLine = CellText;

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
// character 26 ends a CP437 or CP850 text (SourceDecoder). A tab takes the blanks up to
// the next cell after a multiple of eight. A file that is no regular file,
// or that cannot be opened, reads as an empty text. Reading stops at lineLimit lines;
// when more text follows, the text is not complete.
EditorText loadEditorText(const std::string& path, std::size_t lineLimit,
                          SourceEncoding encoding = SourceEncoding::Cp437);

}  // namespace seitwerk
