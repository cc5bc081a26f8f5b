#pragma once
// The text the editor shows: the lines of a file as raw bytes (CP437), read up to a
// line limit, and the expansion of tabs for the screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

struct EditorText {
  std::vector<std::string> lines;  // tabs expanded, line ends taken off
  bool complete = true;            // false when the file had more lines than the limit
};

// Reads a file line by line: a line ends at LF (a CR before it is dropped), and
// character 26 ends the text. A file that cannot be opened reads as an empty text.
EditorText loadEditorText(const std::string& path, std::size_t lineLimit);

// Tabs to blanks up to the next multiple of tabWidth.
std::string expandTabs(std::string_view line, std::size_t tabWidth = 8);

}  // namespace seitwerk
