// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many pages a side of a sheet holds, from SEITWERK_JE_SEITE (set by --je-seite as
// well): 1, 2 (the default, also for unset or empty) or 4, read by readWord: any other
// value is refused at start-up. A profile whose fonts cannot print such a side refuses
// it, naming what it has (sideFormatRefusal).

#include "engine/sheet_geometry.h"
#include "platform/os/environment.h"
#include "platform/paper/paper_size.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

int choosePagesASide(const Environment& environment);

// The format of a side of so many pages of the size.
SideFormat sideFormatFor(int pagesASide, const PageSize& page = {});

// Refuses the setting (refuseSetting) where the profile cannot print the side: the
// page's columns or lines where they are not 64 x 80, else the pages a side.
void checkSideFormat(const Environment& environment, PclProfile profile, PaperSize paper, const SideFormat& side,
                     const PageSize& page);

}  // namespace seitwerk
