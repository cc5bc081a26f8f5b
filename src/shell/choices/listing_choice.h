// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How listings are laid out, from the environment (set by the options as well):
// SEITWERK_TABS stopp (the default, also for unset or empty) or fest, SEITWERK_NUMMERN
// 1 or 0 (unset or empty: 0), SEITWERK_UMBRUCH ganz (the default), wort or aus (1 and
// 0 taken for ganz and aus), SEITWERK_KOPF nummer (the default)
// or datei, SEITWERK_RAHMEN 1 or 0 (unset or empty: 0), each read by readWord: any other value is refused at start-up.

#include "engine/job_request.h"
#include "platform/os/environment.h"

namespace seitwerk {

ListingOptions chooseListingOptions(const Environment& environment);

}  // namespace seitwerk
