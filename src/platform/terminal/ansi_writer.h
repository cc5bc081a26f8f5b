// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the text screen into the bytes that bring a tty up to date. The writer keeps a
// copy of what the tty shows and sends only what differs: a cursor move (CSI row;col H)
// where the next cell is not under the tty's cursor, an SGR where the attribute changes,
// each character in the terminal's character set; then the cursor's position and
// visibility. It never touches a file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/text_screen.h"
#include "platform/terminal/terminal_charset.h"

namespace seitwerk {

// The fixed 16-colour SGR of a DOS attribute, e.g. "\x1b[93;44m" for yellow on blue.
std::string sgrFor(std::uint8_t attr);

class AnsiWriter {
 public:
  explicit AnsiWriter(TerminalCharset charset = TerminalCharset::utf8()) : charset_(std::move(charset)) {}

  // The bytes for what changed since the last call; everything the first time, after
  // invalidate() or notice(), and when the part shown changes its size. `part`: the
  // columns and rows from the top left that the tty shows (all of the screen, or what
  // of it fits).
  std::string update(const TextScreen& screen, ScreenSize part);
  std::string update(const TextScreen& screen) { return update(screen, wholeOf(screen)); }
  // Everything anew: the tty is cleared and every cell written (after a resize or a
  // stop, when what the tty shows is unknown).
  std::string redraw(const TextScreen& screen, ScreenSize part);
  std::string redraw(const TextScreen& screen) { return redraw(screen, wholeOf(screen)); }
  // A notice in place of the picture, wrapped at blanks to the given width; the next
  // update() redraws in full.
  std::string notice(std::string_view utf8, int columns);
  // Forget what the tty shows.
  void invalidate() { known_ = false; }

 private:
  static constexpr int kUnknown = -1;
  static ScreenSize wholeOf(const TextScreen& screen) { return {screen.columns(), screen.rows()}; }

  void writeCells(const TextScreen& screen, bool all, std::string& out);
  void writeCursor(const TextScreen& screen, std::string& out);
  void moveTo(int column, int row, std::string& out);

  TerminalCharset charset_;
  std::vector<Cell> shown_;
  ScreenSize part_{};
  bool known_ = false;
  int ttyColumn_ = kUnknown;
  int ttyRow_ = kUnknown;
  int ttyAttr_ = kUnknown;
  int ttyCursorVisible_ = kUnknown;
};

}  // namespace seitwerk
