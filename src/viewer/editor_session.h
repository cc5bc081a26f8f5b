// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the read-only editor on a loaded text: draws the visible part of the text
// in the editor's window and follows the operator's keys until one of the ways out.
// Movement, find and block marks change only what is shown; the text stays as loaded.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "viewer/editor.h"
#include "viewer/editor_text.h"

namespace seitwerk {

class EditorSession {
 public:
  EditorSession(Editor& editor, std::vector<EditorLine> lines);

  void run();

 private:
  struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    auto operator<=>(const Position&) const = default;
  };
  enum class Next { Stay, Leave };

  // The text area inside the window's frame; after a new size the line at the top
  // stays there and the cursor is kept inside.
  void layOut();
  Next handle(Key key);
  Next handleBlockPrefix();
  void handleQuickPrefix();
  void runCommand(EditorCommand command);

  // Forward: a cursor on a wide character's right half goes on past it, else back onto it.
  void moveTo(std::size_t line, std::size_t column, bool forward = false);
  void moveBy(long lines, long columns);
  void page(long pages);
  void keepCursorVisible();
  std::size_t lastLine() const { return lines_.empty() ? 0 : lines_.size() - 1; }
  std::size_t lineLength(std::size_t line) const { return line < lines_.size() ? lines_[line].size() : 0; }

  void findText();
  void findAgain();
  std::optional<std::string> promptForText(const std::string& prompt);
  void print();

  bool inBlock(std::size_t line, std::size_t column) const;
  void draw();

  Editor& editor_;
  Kit& kit_;
  std::vector<EditorLine> lines_;
  std::size_t widestLine_ = 0;
  // The text area inside the frame.
  int areaLeft_, areaTop_, areaColumns_, areaRows_;
  std::size_t line_ = 0, column_ = 0;         // the cursor
  std::size_t topLine_ = 0, leftColumn_ = 0;  // the first line and column shown
  std::optional<Position> blockBegin_, blockEnd_;
  bool blockHidden_ = false;
  EditorLine findWhat_;
};

}  // namespace seitwerk
