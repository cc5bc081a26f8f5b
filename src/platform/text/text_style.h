// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The emphasis of a text's characters (bold, underline, italic, a colour) and how a
// text in UTF-8 carries it: as style marks between its characters. A mark is U+0086,
// the style in ASCII, and U+0087; it sets the style of every character after it, up to
// the next mark. The decoding gives no C1 control code, so no character of a source can
// open or fake a mark. The style in the mark: 'b' bold, 'u' underline, 'i' italic and
// '#' with six hex digits for the colour, in that order; the plain style is the empty
// mark. A mark takes no column (character_columns.h).
//
// A line of styled text begins plain: a style that goes on over a line end is set again
// behind it, and a page line sets the style of its first character itself, so that each
// line reads on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace seitwerk {

struct TextStyle {
  bool bold = false;
  bool underline = false;
  bool italic = false;
  std::optional<std::uint32_t> colour;  // 0xRRGGBB; none: the text's own (black)

  bool plain() const { return !bold && !underline && !italic && !colour; }
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

inline constexpr char32_t kStyleMarkOpen = 0x86;
inline constexpr char32_t kStyleMarkClose = 0x87;

// The mark that sets the style.
std::string styleMark(const TextStyle& style);
void appendStyleMark(std::string& out, const TextStyle& style);

// The bytes of the mark that begins at `at`: 0 when none begins there. A mark that the
// text ends inside runs to the text's end. The first look, which finds none at nearly
// every byte, is inline: U+0086 in UTF-8 is C2 86.
std::size_t styleMarkLengthFrom(std::string_view text, std::size_t at);  // a mark begins at `at`
inline std::size_t styleMarkLength(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '\xC2' || text[at + 1] != '\x86') return 0;
  return styleMarkLengthFrom(text, at);
}

// The style a whole mark sets (letters it does not know are passed over).
TextStyle styleOfMark(std::string_view mark);

// Whether the text holds a mark; a text without one is its own characters alone.
bool holdsStyleMark(std::string_view text);

// The style in force behind the text, for a text that begins in `style`.
TextStyle styleAfter(std::string_view text, TextStyle style);

// The text without its marks.
std::string withoutStyleMarks(std::string_view text);

// The characters of a line of styled text, one by one, each with its style; the line
// begins plain. Ill-formed UTF-8 gives one '?' for each ill-formed sequence.
class StyledCharacters {
 public:
  struct Character {
    char32_t codePoint;
    std::string_view bytes;  // as the line has it
    TextStyle style;
  };

  explicit StyledCharacters(std::string_view line) : line_(line) {}
  // The next character; none at the line's end (marks behind the last character are
  // read, and set style()).
  std::optional<Character> next();
  // The style in force at the point read to.
  const TextStyle& style() const { return style_; }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
  TextStyle style_;
};

}  // namespace seitwerk
