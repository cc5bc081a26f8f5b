// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/ansi_writer.h"

#include <algorithm>
#include <vector>

#include "platform/text/character_columns.h"

namespace seitwerk {
namespace {

// DOS numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bit 3 picks the bright range, the low three bits the colour: 12 gives 90 + kAnsiOfDos[4] = 91.
int foregroundCode(int dos) { return (dos < 8 ? 30 : 90) + kAnsiOfDos[dos & 7]; }
// Bit 3 of the background means a bright colour here, not blinking: 9 gives 100 + kAnsiOfDos[1] =
// 104.
int backgroundCode(int dos) { return (dos < 8 ? 40 : 100) + kAnsiOfDos[dos & 7]; }

const std::string kReset = "\x1b[0m";
const std::string kHomeAndClear = "\x1b[H\x1b[2J";
const std::string kHideCursor = "\x1b[?25l";
const std::string kShowCursor = "\x1b[?25h";

// Splits a text into lines of at most `width` characters, breaking at blanks where
// it can and inside a word only where it must.
std::vector<std::u32string> wrapWords(const std::u32string& text, int width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t at = 0;
  // A limit of 0 would keep the loop that cuts long words from ever shortening them, so a width
  // below 1 counts as 1.
  const std::size_t limit = static_cast<std::size_t>(width < 1 ? 1 : width);
  while (at < text.size()) {
    // Two blanks in a row give an empty word, which keeps the spacing inside a line that has room
    // for it. Blanks at the start of a line are dropped, since an empty line takes the next word
    // without a separator.
    std::size_t end = text.find(U' ', at);
    if (end == std::u32string::npos) end = text.size();
    std::u32string word = text.substr(at, end - at);
    at = end + 1;
    // With a limit of 4, "ab cdefghijk" becomes "ab", "cdef", "ghij" and "k": the line begun is
    // closed first, and the last 1 to 4 characters stay in `word` to open the next line.
    while (word.size() > limit) {
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
    }
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= limit) {
      line += U' ';
      line += word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's payload: for C3 B6 `extra` is 1, C3 & 1F is 3, and 3 << 6 |
    // 36 gives F6 (all in hex but the shift).
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra && at + i < utf8.size(); ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    out.push_back(cp);
    at += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

std::string sgrFor(std::uint8_t attr) {
  return "\x1b[" + std::to_string(foregroundCode(attr & 0x0F)) + ";" + std::to_string(backgroundCode(attr >> 4)) +
         "m";
}

std::string AnsiWriter::update(const TextScreen& screen, ScreenSize part) {
  // The copy in shown_ is laid out for part_, so another size makes its indexes useless and forces
  // a redraw.
  if (!known_ || part != part_) return redraw(screen, part);
  std::string out;
  writeCells(screen, false, out);
  writeCursor(screen, out);
  return out;
}

std::string AnsiWriter::redraw(const TextScreen& screen, ScreenSize part) {
  std::string out = kReset + kHomeAndClear;
  part_ = part;
  // The blank cells only give the copy its new size; writeCells() runs with `all` set and
  // overwrites each without comparing.
  shown_.assign(static_cast<std::size_t>(part.columns) * static_cast<std::size_t>(part.rows), Cell{});
  ttyColumn_ = 1;
  ttyRow_ = 1;
  ttyAttr_ = kUnknown;
  ttyCursorVisible_ = kUnknown;
  writeCells(screen, true, out);
  writeCursor(screen, out);
  known_ = true;
  return out;
}

std::string AnsiWriter::notice(std::string_view utf8, int columns) {
  std::string out = kReset + kHomeAndClear + kHideCursor;
  int row = 1;
  for (const std::u32string& line : wrapWords(decodeUtf8(utf8), columns)) {
    out += "\x1b[" + std::to_string(row++) + ";1H";
    for (char32_t cp : line) charset_.append(out, cp);
  }
  known_ = false;
  ttyColumn_ = ttyRow_ = ttyAttr_ = kUnknown;
  ttyCursorVisible_ = 0;
  return out;
}

// A row that holds a wide character, or held one, is written whole where any of its
// cells changed: a cell written over half of a wide character changes the other half too.
void AnsiWriter::writeCells(const TextScreen& screen, bool all, std::string& out) {
  const auto columns = static_cast<std::size_t>(part_.columns);
  for (int row = 1; row <= part_.rows; ++row) {
    Cell* shown = &shown_[static_cast<std::size_t>(row - 1) * columns];
    bool whole = all;
    if (!whole) {
      bool changed = false, halves = false;
      for (int column = 1; column <= part_.columns; ++column) {
        const Cell cell = screen.at(column, row);
        const Cell& before = shown[column - 1];
        changed = changed || cell != before;
        halves = halves || cell.ch == kRightHalf || before.ch == kRightHalf;
      }
      if (!changed) continue;
      whole = halves;
    }
    for (int column = 1; column <= part_.columns; ++column) {
      const Cell cell = screen.at(column, row);
      if (!whole && cell == shown[column - 1]) continue;
      // Both halves must lie inside the part shown and the character must measure two columns; a
      // right half without such a partner goes out as a blank, to fill its column.
      const bool pair = column < part_.columns && screen.at(column + 1, row).ch == kRightHalf &&
                        cell.ch != kRightHalf && characterColumns(cell.ch) == 2;
      moveTo(column, row, out);
      if (cell.attr != ttyAttr_) {
        out += sgrFor(cell.attr);
        ttyAttr_ = cell.attr;
      }
      if (pair) {
        charset_.appendWide(out, cell.ch, cell.marks);
        shown[column - 1] = cell;
        // The right half was drawn with its left one, so it is only recorded: in a wider part, a
        // pair at columns 5 and 6 leaves the tty's cursor at 7.
        ++column;
        shown[column - 1] = screen.at(column, row);
      } else {
        charset_.append(out, cell.ch == kRightHalf ? U' ' : cell.ch, cell.marks);
        shown[column - 1] = cell;
      }
      // Without autowrap the tty's cursor stays on the last column.
      ttyColumn_ = column < part_.columns ? column + 1 : kUnknown;
    }
  }
}

void AnsiWriter::writeCursor(const TextScreen& screen, std::string& out) {
  const int visible = screen.cursorVisible() ? 1 : 0;
  // A cursor below or right of the part shown stands at its edge.
  if (visible) moveTo(std::min(screen.cursorColumn(), part_.columns), std::min(screen.cursorRow(), part_.rows), out);
  // kUnknown is neither 0 nor 1, so the first call after a redraw sends the state either way.
  if (visible != ttyCursorVisible_) {
    out += visible ? kShowCursor : kHideCursor;
    ttyCursorVisible_ = visible;
  }
}

// kUnknown equals no 1-based column, so after the last column of a row the next cell gets an
// explicit move.
void AnsiWriter::moveTo(int column, int row, std::string& out) {
  if (column == ttyColumn_ && row == ttyRow_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  ttyColumn_ = column;
  ttyRow_ = row;
}

}  // namespace seitwerk
