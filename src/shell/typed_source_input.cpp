// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/typed_source_input.h"
#include "platform/text/translation.h"

#include <algorithm>
#include <cstring>

namespace seitwerk {

namespace {

constexpr int kHintRow = 8;
constexpr int kFirstTypingRow = 9;
constexpr int kLastTypingRow = 23;
constexpr int kTypingColumn = 2;
constexpr std::size_t kVisibleWidth = 78;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlZ = 26;

}  // namespace

// The file name is ignored. The window pushed here is popped by close(), which also switches the
// cursor off again if it was off before.
int TypedSourceInput::open(const std::string&) {
  kit_.PushWindow(1, kHintRow, TextScreen::kColumns, kLastTypingRow);
  for (int row = kHintRow; row <= kLastTypingRow; ++row) kit_.ClearEol(1, row);
  kit_.Say(kTypingColumn, kHintRow, tr("Text eingeben: Enter beendet die Zeile, Strg+Z den Text"));
  open_ = true;
  ended_ = false;
  pending_.clear();
  handedOn_ = 0;
  row_ = kFirstTypingRow;
  cursorWasVisible_ = kit_.screen().cursorVisible();
  kit_.CursorOn();
  return 0;
}

// Hands on one typed line at a time and asks for the next only when the last is used up. With room
// for 10 bytes and 14 pending, the first call gives 10 and the next 4. A result of 0 means the end
// of the text.
std::size_t TypedSourceInput::read(char* data, std::size_t size) {
  while (handedOn_ == pending_.size()) {
    // Tested only once nothing is pending, so a line ended by Ctrl+Z is still handed on before the
    // 0. With an empty last line the loop comes round and returns 0 directly.
    if (ended_ || !open_) return 0;
    editLine();
  }
  const std::size_t count = std::min(size, pending_.size() - handedOn_);
  std::memcpy(data, pending_.data() + handedOn_, count);
  handedOn_ += count;
  return count;
}

void TypedSourceInput::close() {
  // Makes a second close() harmless: the window is popped once for each open().
  if (!open_) return;
  open_ = false;
  kit_.PopWindow();
  if (!cursorWasVisible_) kit_.CursorOff();
}

void TypedSourceInput::editLine() {
  std::string line;
  pending_.clear();
  handedOn_ = 0;
  while (true) {
    showLine(line);
    const Key key = kit_.keyboard().readKey();
    if (key.ch == kEnter) {
      // An empty line gives the two bytes CR LF, so pending_ is never empty after Enter and read()
      // does not take it for the end.
      pending_ = line + "\r\n";
      nextRow();
      return;
    }
    if (key.ch == kCtrlZ || key.ch == kCtrlD) {
      // No CR LF is added here: "abc" and then Ctrl+Z hands on exactly three bytes.
      pending_ = line;
      ended_ = true;
      return;
    }
    if (key.ch == kBackspace) {
      if (!line.empty()) line.pop_back();
    } else if (key.ch == kEscape) {
      line.clear();
    } else if (key.isCharacter() && line.size() < kMaxLineLength) {
      line.push_back(static_cast<char>(key.ch));
    }
  }
}

void TypedSourceInput::showLine(const std::string& line) {
  const std::size_t shown = std::min(line.size(), kVisibleWidth);
  kit_.ClearEol(kTypingColumn, row_);
  // Shows the end of a long line, where the typing happens: of 100 characters the first 22 are
  // left out and the last 78 shown.
  kit_.Say(kTypingColumn, row_, std::string_view(line).substr(line.size() - shown));
}

// The typed lines move up one row once the bottom row is reached.
void TypedSourceInput::nextRow() {
  if (row_ < kLastTypingRow) {
    ++row_;
    return;
  }
  TextScreen& screen = kit_.screen();
  // Runs from the top down so that each row is read before it is overwritten; row 9 is lost. row_
  // stays at 23, and the next showLine clears the old text there.
  for (int row = kFirstTypingRow; row < kLastTypingRow; ++row) screen.restoreRow(row, screen.saveRow(row + 1));
  screen.changed();
}

}  // namespace seitwerk
