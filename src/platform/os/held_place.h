// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run holds of the place of its page files, for an end that cannot run the
// program's own steps: the directory of the run's own, which goes once the pages are
// out of it, and the lock file that holds a shared directory, which goes while it is
// still the very file the run locked.

#include <sys/types.h>

#include <string>

namespace seitwerk {

struct HeldPlace {
  std::string ownDirectory;  // empty: none
  std::string lockFile;      // empty: none
  dev_t lockDevice = 0;      // the locked file's identity
  ino_t lockInode = 0;
};

}  // namespace seitwerk
