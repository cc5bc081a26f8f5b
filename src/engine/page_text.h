// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of the text placed into the page image as the printer profile prints it
// (printed_text.h): the transparent print data of a byte that would act as a printer
// command is anchored at the byte's cell, so that it goes out just in front of it.

#include <string_view>

#include "printer/page_image.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// AtPrint of the line. A NUL, which the page image takes for its control delimiter
// (the formatter leaves none in a line), becomes '?' unless the bytes pass raw.
void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes);

}  // namespace seitwerk
