/*
 * Reads a regular file byte by byte into tab-expanded lines for display, stopping at a line limit
 * or at the end-of-text character.
 */
#include "platform/kit/editor/editor_text.h"

#include <filesystem>
#include <fstream>

namespace seitwerk {

std::string expandTabs(std::string_view line, std::size_t tabWidth) {
  std::string shown;
  shown.reserve(line.size());
  for (char c : line) {
    // With a width of 8, a tab at column 3 adds 5 blanks and one at column 8 adds a full 8.
    // tabWidth must not be 0.
    if (c == '\t')
      shown.append(tabWidth - shown.size() % tabWidth, ' ');
    else
      shown.push_back(c);
  }
  return shown;
}

EditorText loadEditorText(const std::string& path, std::size_t lineLimit) {
  EditorText text;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return text;
  std::ifstream in(path, std::ios::binary);
  if (!in) return text;

  constexpr char kEndOfText = 26;
  std::string line;
  bool pending = false;  // a line has begun that is not yet stored
  auto store = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text.lines.push_back(expandTabs(line));
    line.clear();
    pending = false;
  };
  char c;
  while (in.get(c) && c != kEndOfText) {
    // Tested only once a further byte is there, so a file of exactly lineLimit lines still counts
    // as complete.
    if (text.lines.size() == lineLimit) {
      text.complete = false;
      return text;
    }
    if (c == '\n') {
      store();
    } else {
      line.push_back(c);
      pending = true;
    }
  }
  if (pending) store();
  return text;
}

}  // namespace seitwerk
