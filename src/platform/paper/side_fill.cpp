// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paper/side_fill.h"

#include <algorithm>

namespace seitwerk {

// Turns a side's columns and rows into an orientation and cell densities by dividing them by the
// inches inside the margins.
SideFill sideFill(PaperSize paper, int columns, int rows, double advance) {
  constexpr int kWidestPortrait = 120;
  constexpr int kPairColumns = 183;
  constexpr double kPointsPerInch = 72;
  const double sideMargins = columns > kPairColumns ? 0.3 : 0.6;  // inches, both together, across the text
  constexpr double kEndMargins = 0.8;                             // along it
  const bool landscape = columns > kWidestPortrait;
  const PaperPoints points = paperPoints(paper);
  const double across = (landscape ? points.height : points.width) / kPointsPerInch - sideMargins;
  const double along = (landscape ? points.width : points.height) / kPointsPerInch - kEndMargins;
  const double linesPerInch = rows / along;
  // The denser demand wins: on A4, 80 columns across 7.66 inches need 10.4 per inch, while 66 rows
  // (6.06 lines per inch) at advance 0.6 need 10.1.
  return {landscape, std::max(columns / across, linesPerInch / advance), linesPerInch};
}

}  // namespace seitwerk
