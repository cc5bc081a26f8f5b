// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character set the terminal shows text in, named as the locale names it
// (nl_langinfo's CODESET: "UTF-8", "ISO-8859-15", "ANSI_X3.4-1968"), and how one
// screen character is written in it. UTF-8 takes every character; another set takes
// the characters it holds as one byte of its own, and '?' stands for the rest.
//
// A character is written into the columns the screen gives it: a cell's character into
// one column, with the marks over it (UTF-8 alone has them: another set writes such a
// cell as '?'), and a wide character (character_columns.h) into the two of its cell
// and its right half (in another set as '?' and a blank). A character that the tty
// would not show in the columns it is given is written as '?' in each: a control code,
// a mark of its own, a wide character in one column. NUL, a cell that holds nothing,
// is a blank.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/os/environment.h"
#include "platform/screen/text_screen.h"

namespace seitwerk {

class TerminalCharset {
 public:
  static TerminalCharset utf8() { return TerminalCharset("UTF-8"); }
  explicit TerminalCharset(std::string_view codeset);

  bool isUtf8() const { return utf8_; }
  void append(std::string& out, char32_t character) const {
    if (character >= 0x20 && character < 0x7F) {
      out.push_back(static_cast<char>(character));
      return;
    }
    appendBeyondAscii(out, character);
  }
  // A cell's character in one column, with the marks over it.
  void append(std::string& out, char32_t character, const CellMarks& marks) const;
  // A wide character in two columns, with the marks over it.
  void appendWide(std::string& out, char32_t character, const CellMarks& marks) const;

 private:
  void appendBeyondAscii(std::string& out, char32_t character) const;

  bool utf8_ = true;
  std::unordered_map<char32_t, char> bytes_;  // the set's own byte for each character beyond ASCII
};

// The character set of the locale that the environment names for characters: LC_ALL,
// else LC_CTYPE, else LANG; "C" when none is set, and ASCII, as the C library has it,
// for a locale that is not installed.
std::string localeCodeset(const Environment& environment);

// Whether the character takes one column of its own on a tty.
bool takesOneColumn(char32_t character);
// Whether the tty draws the character over the one before it, taking no column.
bool isDrawnOver(char32_t character);

}  // namespace seitwerk
