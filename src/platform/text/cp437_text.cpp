// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/cp437_text.h"

#include <array>

#include "platform/text/character_columns.h"
#include "platform/text/cp437.h"
#include "platform/text/text_style.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// The bytes 128 to 255 by code point, built once from the screen's table.
struct Cp437Lookup {
  std::array<std::uint8_t, 0x10000> bytes{};  // 0: no CP437 form
  Cp437Lookup() {
    for (int byte = 128; byte < 256; ++byte)
      bytes[cp437ToUnicode(static_cast<std::uint8_t>(byte))] = static_cast<std::uint8_t>(byte);
    // Of the glyphs CP437 shows for its control codes only the pilcrow and the section
    // sign are text; their bytes 20 and 21 pass the formatter as ordinary characters.
    // The others (arrows, card suits, the house of DEL) would become control codes, ESC
    // among them, and take the '?' of characters CP437 has not.
    bytes[0x00B6] = 20;
    bytes[0x00A7] = 21;
  }
};

const Cp437Lookup& lookup() {
  static const Cp437Lookup table;
  return table;
}

const char* lookAlike(char32_t cp) {
  switch (cp) {
    case 0x00A0:  // no-break spaces print as plain blanks
    case 0x202F:  // narrow no-break space
      return " ";
    case 0x201E:
    case 0x201C:
    case 0x201D: return "\"";  // „ “ ”
    case 0x201A:
    case 0x2018:
    case 0x2019: return "'";  // ‚ ‘ ’
    case 0x2010:
    case 0x2011:
    case 0x2013:
    case 0x2014:
    case 0x2212: return "-";  // hyphens, – —, minus
    default: return nullptr;
  }
}

}  // namespace

char plainLookAlike(char32_t cp) {
  const char* plain = lookAlike(cp);
  return plain != nullptr && plain[1] == '\0' ? plain[0] : '\0';
}

void appendCp437Columns(std::string& out, std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      out.push_back(utf8[at++]);
      continue;
    }
    if (const std::size_t mark = styleMarkLength(utf8, at)) {
      at += mark;
      continue;
    }
    const Utf8Step step = decodeUtf8Step(utf8, at);
    at += step.length;
    const char32_t cp = step.kind == Utf8Step::Kind::Character ? step.codePoint : U'?';
    const int columns = characterColumns(cp);
    if (columns == 0) continue;
    const std::uint8_t byte = cp < 0x10000 ? lookup().bytes[cp] : 0;
    const char* plain = lookAlike(cp);
    if (byte != 0)
      out.push_back(static_cast<char>(byte));
    else if (plain != nullptr && plain[1] == '\0')
      out.push_back(plain[0]);
    else
      out.push_back('?');
    if (columns == 2) out.push_back(' ');
  }
}

}  // namespace seitwerk
