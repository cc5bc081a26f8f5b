// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character set of the sources, from SEITWERK_ZEICHEN (set by --zeichen as well):
// auto (the default, also for unset or empty), utf-8, latin1, cp850 or cp437. Any other
// value is refused at start-up, as a bad printer setting is: ProgramEnd with exit status
// 2 and a German message, before the printer is opened and the screen taken.

#include "platform/os/environment.h"
#include "platform/text/source_encoding.h"

namespace seitwerk {

SourceEncoding chooseSourceEncoding(const Environment& environment);

}  // namespace seitwerk
