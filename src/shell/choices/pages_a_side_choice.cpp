// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/pages_a_side_choice.h"

#include "engine/sheet_geometry.h"
#include "shell/choices/page_size_choice.h"
#include "shell/choices/setting_refusal.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

// The number of pages a side is read, turned into the columns and rows of a whole side, and that
// side is checked against the profile's fonts. A refusal is reported under one setting.
int choosePagesASide(const Environment& environment) {
  constexpr int kPages[] = {1, 2, 4};
  return kPages[readWord(environment, setting_words::kPagesASide)];
}

SideFormat sideFormatFor(int pagesASide, const PageSize& page) {
  SheetGeometry geometry;
  geometry.pagesASide = pagesASide;
  geometry.page = page;
  // The last field is true for a single page only; two and four pages share the other format.
  return {geometry.sideColumns(), geometry.sideRows(), pagesASide == 1};
}

void checkSideFormat(const Environment& environment, PclProfile profile, PaperSize paper, const SideFormat& side,
                     const PageSize& page) {
  const std::string why = sideFormatRefusal(profile, paper, side);
  if (why.empty()) return;
  // The refusal names the setting that made the side other than the pair of 64 x 80.
  const std::string& variable = page.columns != PageSize{}.columns ? page_size_settings::kColumns.variable
                                : page.lines != PageSize{}.lines   ? page_size_settings::kLines.variable
                                                                   : setting_words::kPagesASide.variable;
  refuseSetting(environment, variable, why);
}

}  // namespace seitwerk
