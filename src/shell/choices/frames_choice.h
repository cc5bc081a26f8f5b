// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the chosen printer can frame the pages (SEITWERK_RAHMEN=1, set by --rahmen as
// well): a profile that cannot is refused at start-up, saying why (frameRefusal).

#include "platform/os/environment.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// Refuses the setting (refuseSetting) where the profile cannot draw the frames.
void checkFrames(const Environment& environment, PclProfile profile);

}  // namespace seitwerk
