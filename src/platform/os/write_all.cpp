// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace seitwerk {

// Both functions share one write loop: writeAll() only compares its count with the text's size, so
// an empty text succeeds without a write.
bool writeAll(int fd, std::string_view bytes, WhenBlocked whenBlocked) {
  return writeUntilFailure(fd, bytes, whenBlocked) == bytes.size();
}

std::size_t writeUntilFailure(int fd, std::string_view bytes, WhenBlocked whenBlocked) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN && whenBlocked == WhenBlocked::Wait) {
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (written <= 0) {
      // A write that took nothing sets no errno, so the caller gets one here; going on instead
      // could loop forever.
      if (written == 0) errno = ENOSPC;
      return done;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

}  // namespace seitwerk
