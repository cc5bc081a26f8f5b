// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's private directory for the program's temporary files, and a directory of a
// run's own inside it. The private directory is $XDG_RUNTIME_DIR/seitwerk when that
// variable names an absolute path, else ${TMPDIR:-/tmp}/seitwerk-UID (UID the user's
// number). It is made 0700 when it is missing, and used as it is when it exists once it
// is found to be the user's own directory, no link, and writable by nobody else.

#include <string>

#include "platform/os/environment.h"
#include "platform/os/file_descriptor.h"

namespace seitwerk {

std::string privateDirectoryPath(const Environment& environment);

// A directory of a run's own, held as the run's by a lock on the directory itself for
// as long as `held` is open: to the end of the process, however it ends.
struct RunDirectory {
  std::string path;
  FileDescriptor held;
};

// A directory of the run's own in the private directory, held for the run: one that a
// run which is gone left there, used again, else a fresh one (mkdtemp); either way 0700.
// A directory that the system has used before is faster to fill than a new one, so a
// run leaves its directory in place, empty, for the next. The gone runs' directories are
// those of the names mkdtemp makes, the user's own and private, whose lock is free:
// their page files ("hf" + number + ".pge") are removed (a run killed outright leaves
// them), and the one used again and every other that is empty then. No link is
// followed and nothing else is touched. A private directory that fails the checks, or
// that cannot be made, ends the program with a run-time error and a message that names
// it and what to do.
RunDirectory makeRunDirectory(const Environment& environment);

}  // namespace seitwerk
