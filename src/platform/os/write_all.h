// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing every byte of a text to a descriptor.

#include <cstddef>
#include <string_view>

namespace seitwerk {

// What a write does when the descriptor cannot take bytes now (a non-blocking one).
enum class WhenBlocked {
  GiveUp,  // as for any other failing write
  Wait,    // poll() until it can
};

// Writes every byte, again after an interrupted write; true once all are written,
// false at the first write that fails (errno says why; ENOSPC for one that took
// nothing). It calls write() and poll() alone, so a signal handler may use it.
bool writeAll(int fd, std::string_view bytes, WhenBlocked whenBlocked = WhenBlocked::GiveUp);

// As writeAll, and tells how many bytes were written: all of them, or those before the
// write that failed, so that a caller can keep the rest for later.
std::size_t writeUntilFailure(int fd, std::string_view bytes, WhenBlocked whenBlocked = WhenBlocked::GiveUp);

}  // namespace seitwerk
