// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a PDF page fills the paper with a side of other cells than the pair of pages: in
// portrait when it is no wider than a page and a half of 80 columns, its cells as wide
// and its lines as high as the paper has room for, the cells narrower where a glyph as
// wide would not fit the line's height. A side wider than the pair keeps half the
// margins across, as its own outer columns are blank.

#include "platform/paper/paper_size.h"

namespace seitwerk {

struct SideFill {
  bool landscape;
  double charactersPerInch;
  double linesPerInch;
};

// For a fixed font whose glyphs advance `advance` of its size.
SideFill sideFill(PaperSize paper, int columns, int rows, double advance);

// The size in points of that font on the fill.
inline double sideFillFontSize(const SideFill& fill, double advance) {
  constexpr double kPointsPerInch = 72;
  return kPointsPerInch / fill.charactersPerInch / advance;
}

// The advance of DejaVu Sans Mono, the font a PDF draws its text in.
inline constexpr double kPdfFontAdvance = 1233.0 / 2048;

}  // namespace seitwerk
