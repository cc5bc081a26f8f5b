// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a page placed into the page image: a header as the bytes it is made of,
// a page line as its characters. How they print is the output's affair (page_image.h).

#include <functional>
#include <string>
#include <string_view>

#include "printer/page_image.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// AtPrint of the text, each byte the CP437 character it stands for. A NUL, which the
// page image takes for its control delimiter (the formatter leaves none in a line),
// becomes '?' unless the bytes pass raw.
void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes);

// A page line (UTF-8, in columns: character_columns.h) placed as one run of its
// characters (PageImage::AtPrintCharacters). Each character that the output does not
// print (`prints` says it: a mark that joins a character among them, where it does not
// draw one) is appended to `unprintable`; the page text's own marks are none.
void placeCharacters(PageImage& image, int column, int row, std::string_view line,
                     const std::function<bool(char32_t)>& prints, std::u32string& unprintable);

// The arrow beside a page line that goes on on the next one (wrap_mark.h): a right
// arrow, in the column given (the one after the page's text columns); where the text's
// command bytes go out raw, », which is no control code in any symbol set.
void placeWrapArrow(PageImage& image, int column, int row, TextCommandBytes commandBytes);

// A frame around a page's text cells, from the column and row of its first line on:
// in the image's cells for an output that draws them, and for the printer's bytes as
// the profile's rules (pcl_frame.h) in front of the first cell, where it draws any.
void placeFrame(PageImage& image, const PrinterProfile& profile, int column, int row, int columns, int rows);

}  // namespace seitwerk
