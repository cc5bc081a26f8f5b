// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/own_entry.h"

#include <unistd.h>

#include "platform/os/run_time_error.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Tells the user's own regular files, by the effective user id, from other entries, and words and
// raises the refusal of those.
bool isOwnRegularFile(const struct stat& info) { return isOwnRegularFile(info, ::geteuid()); }

bool isOwnRegularFile(const struct stat& info, uid_t user) { return S_ISREG(info.st_mode) && info.st_uid == user; }

std::string_view foreignFileText(const struct stat& info) {
  // The order counts: another user's link is reported as a link. The last text is reached by any
  // regular file, so it holds only for one that isOwnRegularFile has turned down.
  if (S_ISLNK(info.st_mode)) return tr("ist ein symbolischer Verweis");
  if (!S_ISREG(info.st_mode)) return tr("ist keine gewöhnliche Datei");
  return tr("gehört einem anderen Benutzer");
}

void refuseEntry(std::string_view path, std::string_view entry, std::string_view what) {
  raiseRunTimeError(error_code::AccessDenied, path,
                    std::string(entry) + " " + std::string(what) +
                        tr(" und wird nicht benutzt. Bitte den Eintrag entfernen (lassen) oder TEMP auf ein "
                           "eigenes Verzeichnis setzen, etwa TEMP=$HOME/tmp."));
}

}  // namespace seitwerk
