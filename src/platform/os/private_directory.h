// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's private directory for the program's temporary files, and a directory of a
// run's own inside it. The private directory is $XDG_RUNTIME_DIR/seitwerk when that
// variable names an absolute path, else ${TMPDIR:-/tmp}/seitwerk-UID (UID the user's
// number). It is made 0700 when it is missing, and used as it is when it exists once it
// is found to be the user's own directory, no link, and writable by nobody else.

#include <string>

#include "platform/os/environment.h"

namespace seitwerk {

std::string privateDirectoryPath(const Environment& environment);

// A fresh directory (mkdtemp, 0700) in the private directory; its path. A private
// directory that fails the checks, or that cannot be made, ends the program with a
// run-time error and a message that names it and what to do.
std::string makeRunDirectory(const Environment& environment);

}  // namespace seitwerk
