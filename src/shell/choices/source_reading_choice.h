// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the sources' own emphasis reads, from SEITWERK_UEBERDRUCK (set by --ueberdruck as
// well): betont (the default, also for unset or empty) reads overstrike as bold and
// underline, schlicht as its last character alone; and from SEITWERK_ANSI (--ansi):
// stile (the default) reads a terminal's colour sequences as styles, roh leaves their
// characters. Read by readWord: any other value is refused at start-up, before the
// printer is opened.

#include "platform/os/environment.h"
#include "platform/text/source_reading.h"

namespace seitwerk {

SourceReading chooseSourceReading(const Environment& environment);

}  // namespace seitwerk
