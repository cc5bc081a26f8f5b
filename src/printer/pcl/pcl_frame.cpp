// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/pcl_frame.h"

#include <cmath>

#include "platform/text/translation.h"

namespace seitwerk {

namespace {

std::string signedNumber(long value) { return (value < 0 ? "" : "+") + std::to_string(value); }

// A filled bar from the cursor moved by (right, down), as wide and high as given.
std::string bar(long right, long down, long width, long height) {
  return "\x1B&f0S\x1B*p" + signedNumber(right) + "x" + signedNumber(down) + "Y\x1B*c" + std::to_string(width) +
         "a" + std::to_string(height) + "b0P\x1B&f1S";
}

}  // namespace

std::string pclFrameCommands(const PclCellSize& cell, int columns, int rows) {
  const long above = std::lround(0.75 * cell.down);  // from the baseline to the line's top
  const long width = std::lround(columns * cell.across);
  const long height = std::lround(rows * cell.down);
  const long t = kFrameUnits;
  return bar(-t, -above - t, width + 2 * t, t) + bar(-t, height - above, width + 2 * t, t) +
         bar(-t, -above, t, height) + bar(width, -above, t, height);
}

std::string frameRefusal(PclProfile profile) {
  if (profile == PclProfile::Laser) return "";
  return tr(
      "der DeskJet zeichnet einen Rahmen nur mit Zeichen, und über und unter den Zeilen einer Seite ist keine "
      "Zeile frei: darüber steht ihr Kopf, darunter endet die Blattseite");
}

}  // namespace seitwerk
