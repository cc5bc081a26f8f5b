// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of the text placed into the page image as the printer profile prints it
// (printed_text.h): the transparent print data of a byte that would act as a printer
// command is anchored at the byte's cell, so that it goes out just in front of it.

#include <string>
#include <string_view>

#include "printer/page_image.h"
#include "printer/pcl/printer_profile.h"
#include "printer/pcl/symbol_sets.h"

namespace seitwerk {

// AtPrint of the line. A NUL, which the page image takes for its control delimiter
// (the formatter leaves none in a line), becomes '?' unless the bytes pass raw.
void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes);

// A page line (UTF-8, in columns: character_columns.h) placed as the profile prints it:
// each character in the first of the choice's symbol sets that holds it, PC-8 where
// PC-8 does (symbol_set_text.h), the commands that change the set anchored at the cell
// where it changes and PC-8 selected again behind the line, in front of the next cell.
// A typographic character that no set holds prints as its plain look-alike (the quotes,
// the dashes: cp437_text.h); any other that no set holds prints as one '?' in its columns (a wide one '?' and a
// blank); a combining mark, which no set can put onto its character, is left out. Both
// are appended to `unprintable`. The text's command bytes print as placeText prints them.
void placeCharacters(PageImage& image, int column, int row, std::string_view line, const SymbolSetChoice& choice,
                     TextCommandBytes commandBytes, std::u32string& unprintable);

}  // namespace seitwerk
