// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <iterator>

#include "platform/text/ascii_text.h"
#include "platform/text/character_columns.h"
#include "platform/text/utf8.h"

namespace seitwerk {
namespace {

// Turns screen characters into bytes of the terminal's character set. For a set other than UTF-8
// the constructor asks iconv once what each byte from 0x80 up stands for and keeps the reverse
// map, so that writing a character later is only a lookup; for UTF-8 the map stays empty and
// characters are encoded directly. The one-column paths check the width before they encode,
// because a character of another width would shift the rest of the row.
struct Range {
  char32_t first, last;
};

// Marks drawn over the character before them, and characters that draw nothing.
constexpr Range kNoColumn[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},   {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F}, {0x20D0, 0x20FF},   {0xD800, 0xDFFF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF},
};

// Finds the first range that starts after the character and tests the one before it, so the ranges
// must be sorted and must not overlap. In kNoColumn both 0x0301 and 0x0400 land on {0x0300,
// 0x036F}: the first lies within it, the second is past its end.
template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t character) {
  const Range* after = std::upper_bound(std::begin(ranges), std::end(ranges), character,
                                        [](char32_t c, const Range& range) { return c < range.first; });
  return after != std::begin(ranges) && character <= std::prev(after)->last;
}

bool isUtf8Name(std::string_view codeset) { return sameWord(codeset, "UTF-8") || sameWord(codeset, "UTF8"); }

// What one byte of the set stands for, through iconv; 0 where it stands for nothing.
char32_t characterOfByte(iconv_t toUtf32, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inAt = in;
  char* outAt = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  // Puts the descriptor back into its initial state, so that a byte that failed or was incomplete
  // cannot affect this one.
  iconv(toUtf32, nullptr, nullptr, nullptr, nullptr);
  // A byte that only begins a longer sequence fails here too, so it never enters the map.
  if (iconv(toUtf32, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) return 0;
  // The output is big-endian: 00 00 20 AC gives 0x20AC.
  return static_cast<char32_t>(out[0]) << 24 | static_cast<char32_t>(out[1]) << 16 |
         static_cast<char32_t>(out[2]) << 8 | out[3];
}

void appendMarks(std::string& out, const CellMarks& marks) {
  for (const char32_t mark : marks)
    if (mark != U'\0' && isDrawnOver(mark)) appendUtf8(out, mark);
}

}  // namespace

bool takesOneColumn(char32_t character) {
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return false;
  if (character < 0x0300) return true;
  if (character > 0x10FFFF) return false;
  return !within(kNoColumn, character) && characterColumns(character) == 1;
}

bool isDrawnOver(char32_t character) {
  // Surrogates are ruled out because they have no valid UTF-8 form.
  return character <= 0x10FFFF && characterColumns(character) == 0 && !(character >= 0xD800 && character < 0xE000);
}

TerminalCharset::TerminalCharset(std::string_view codeset) : utf8_(isUtf8Name(codeset)) {
  if (utf8_) return;
  // Naming the byte order keeps iconv from putting a byte order mark in front, which would take up
  // the four bytes of output.
  const iconv_t toUtf32 = iconv_open("UTF-32BE", std::string(codeset).c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the failure iconv_open returns
  if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return;  // ASCII alone
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char32_t character = characterOfByte(toUtf32, static_cast<unsigned char>(byte));
    // The lower bound also drops the 0 of an unassigned byte. Where two bytes stand for one
    // character, emplace keeps the lower byte.
    if (character >= 0xA0 && takesOneColumn(character)) bytes_.emplace(character, static_cast<char>(byte));
  }
  iconv_close(toUtf32);
}

void TerminalCharset::appendBeyondAscii(std::string& out, char32_t character) const {
  if (character == U'\0') {
    out.push_back(' ');  // the text screen's NUL cell is blank
  } else if (!takesOneColumn(character)) {
    out.push_back('?');
  } else if (utf8_) {
    appendUtf8(out, character);
  } else {
    const auto found = bytes_.find(character);
    out.push_back(found != bytes_.end() ? found->second : '?');
  }
}

void TerminalCharset::append(std::string& out, char32_t character, const CellMarks& marks) const {
  // Only the first mark is tested, so marks have to be filled from the front.
  if (marks[0] == U'\0') {
    append(out, character);
  } else if (!utf8_ || !takesOneColumn(character)) {
    out.push_back('?');
  } else {
    appendUtf8(out, character);
    appendMarks(out, marks);
  }
}

void TerminalCharset::appendWide(std::string& out, char32_t character, const CellMarks& marks) const {
  if (!utf8_) {
    out += "? ";
    return;
  }
  // The width is not checked here: the caller must pass a character that takes two columns.
  appendUtf8(out, character);
  appendMarks(out, marks);
}

std::string localeCodeset(const Environment& environment) {
  std::string name = environment.value("LC_ALL");
  if (name.empty()) name = environment.value("LC_CTYPE");
  if (name.empty()) name = environment.value("LANG");
  if (name.empty()) name = "C";
  // A separate locale object leaves the program's own locale as it is.
  const locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
  // Copied before freelocale, since the returned text belongs to the locale.
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

}  // namespace seitwerk
