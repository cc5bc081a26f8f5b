// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_text.h"

#include <algorithm>
#include <string>

#include "platform/text/text_cells.h"
#include "platform/text/text_style.h"
#include "platform/text/utf8.h"
#include "printer/pcl/pcl_frame.h"

namespace seitwerk {

void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes) {
  // Raw text keeps its NULs, so the page image may take what follows one for control bytes; text
  // without a NUL needs no copy.
  if (commandBytes == TextCommandBytes::Raw || text.find(PageImage::kControlDelimiter) == std::string_view::npos) {
    image.AtPrint(column, row, text);
    return;
  }
  std::string printed(text);
  // One byte replaces one byte, so the characters after a NUL keep their columns.
  std::replace(printed.begin(), printed.end(), PageImage::kControlDelimiter, '?');
  image.AtPrint(column, row, printed);
}

void placeCharacters(PageImage& image, int column, int row, std::string_view line,
                     const std::function<bool(char32_t)>& prints, std::u32string& unprintable) {
  // The whole line is placed before any check: what follows only reports characters and changes
  // nothing in the image.
  image.AtPrintCharacters(column, row, line);
  // Every output prints ASCII.
  if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  // The loop header has no step: each round moves on by a style mark or by one decoded step, whose
  // length must not be 0.
  for (std::size_t at = 0; at < line.size();) {
    if (const std::size_t mark = styleMarkLength(line, at)) {  // the style is not printed here
      at += mark;
      continue;
    }
    const Utf8Step step = decodeUtf8Step(line, at);
    at += step.length;
    // A malformed sequence counts as '?', which is below 0x80 and so is not reported.
    const char32_t character = step.kind == Utf8Step::Kind::Character ? step.codePoint : U'?';
    // Repeats are kept: a character standing twice in the line is appended twice.
    if (character >= 0x80 && !isPageTextMark(character) && !prints(character)) unprintable.push_back(character);
  }
}

void placeWrapArrow(PageImage& image, int column, int row, TextCommandBytes commandBytes) {
  // PC-8 has the arrow among the control codes, which go out raw when the text's do.
  constexpr std::string_view kArrow = "\u2192";
  constexpr std::string_view kRawSafe = "\u00BB";
  // Placed as characters, since AtPrint would take each UTF-8 byte of the arrow for a character of
  // its own.
  image.AtPrintCharacters(column, row, commandBytes == TextCommandBytes::Raw ? kRawSafe : kArrow);
}

void placeFrame(PageImage& image, const PrinterProfile& profile, int column, int row, int columns, int rows) {
  image.AtPrintFrame(column, row, columns, rows);
  if (profile.ruledCell) image.AtPrintControlFront(column, row, pclFrameCommands(*profile.ruledCell, columns, rows));
}

}  // namespace seitwerk
