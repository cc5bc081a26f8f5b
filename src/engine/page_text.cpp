// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_text.h"

#include <algorithm>
#include <string>

#include "printer/pcl/printed_text.h"

namespace seitwerk {

namespace {

// Places a line in the page image after dealing with the bytes that would act as printer commands:
// each is either replaced by '?' or kept, with a control entry anchored at its own cell.
bool isCommandChar(char c) { return actsAsCommand(static_cast<unsigned char>(c)); }

}  // namespace

void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes) {
  const auto first = std::find_if(text.begin(), text.end(), isCommandChar);
  if (first == text.end() || commandBytes == TextCommandBytes::Raw) {
    image.AtPrint(column, row, text);
    return;
  }
  std::string printed(text);
  // The text before the first command byte needs no change. A replacement swaps one byte for one,
  // so k stays the offset of the cell: with column 3, a byte at k = 4 is anchored at column 7.
  for (auto k = static_cast<std::size_t>(first - text.begin()); k < printed.size(); ++k) {
    if (!isCommandChar(printed[k])) continue;
    if (commandBytes == TextCommandBytes::QuestionMark || printed[k] == PageImage::kControlDelimiter)
      printed[k] = '?';
    else
      image.AtPrintControl(column + static_cast<int>(k), row, kTransparentByte);
  }
  image.AtPrint(column, row, printed);
}

}  // namespace seitwerk
