// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace seitwerk {

// Calls write() until no bytes are left, dropping from the front what each call took. An empty
// text gives true without a call.
bool writeAll(int fd, std::string_view bytes, WhenBlocked whenBlocked) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN && whenBlocked == WhenBlocked::Wait) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (written <= 0) {
      // A write() that returns 0 sets no errno, so an older value would be reported.
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace seitwerk
