// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character set of the sources, from SEITWERK_ZEICHEN (set by --zeichen as well):
// auto (the default, also for unset or empty), utf-8, latin1 or latin9 (both ISO 8859-15),
// cp1252, cp850 or cp437, read by
// readWord: any other value is refused at start-up, before the printer is opened.

#include "platform/os/environment.h"
#include "platform/text/source_encoding.h"

namespace seitwerk {

SourceEncoding chooseSourceEncoding(const Environment& environment);

}  // namespace seitwerk
