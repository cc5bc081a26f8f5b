// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paper a job is printed on, and its size. Sizes are given upright (portrait):
// width is the short edge, height the long one. A landscape page swaps the two.

#include <string_view>

namespace seitwerk {

enum class PaperSize { A4, Letter };

// The size of a sheet in PostScript points (1/72 inch), portrait.
struct PaperPoints {
  int width;
  int height;
};

constexpr std::string_view paperSizeName(PaperSize paper) { return paper == PaperSize::A4 ? "a4" : "letter"; }

// A4 is 210 × 297 mm (595 × 842 points), Letter 8.5 × 11 in (612 × 792 points).
constexpr PaperPoints paperPoints(PaperSize paper) {
  return paper == PaperSize::A4 ? PaperPoints{595, 842} : PaperPoints{612, 792};
}

}  // namespace seitwerk
