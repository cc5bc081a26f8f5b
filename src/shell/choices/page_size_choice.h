// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A page's lines and columns, from SEITWERK_ZEILEN and SEITWERK_SPALTEN (set by
// --zeilen and --spalten as well): 64 and 80 for unset or empty values, any other value
// outside its bounds refused at start-up. A chosen size must print legibly in a PDF and
// on the laser: a font under 5 points is refused, naming the largest page that fits.

#include <optional>
#include <string>

#include "engine/sheet_geometry.h"
#include "platform/os/environment.h"
#include "platform/paper/paper_size.h"

namespace seitwerk {

// A setting that takes a whole number from `low` to `high`.
struct NumberSetting {
  std::string variable;
  int low;
  int high;
  int unset;
};

namespace page_size_settings {
inline const NumberSetting kLines{"SEITWERK_ZEILEN", 8, 250, 64};
inline const NumberSetting kColumns{"SEITWERK_SPALTEN", 40, 300, 80};
}  // namespace page_size_settings

// The whole number the text is, where it lies within the setting's bounds.
std::optional<int> numberOf(const NumberSetting& setting, const std::string& text);

// "8 bis 250", in the language of the messages.
std::string allowedRange(const NumberSetting& setting);

PageSize choosePageSize(const Environment& environment);

// Refuses (refuseSetting) a page size other than 64 x 80 whose font, with so many pages
// a side on the paper, would come out under 5 points in a PDF, or else on the laser.
void checkLegible(const Environment& environment, PaperSize paper, bool drawsPdf, int pagesASide,
                  const PageSize& page);

}  // namespace seitwerk
