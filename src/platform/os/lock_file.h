// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An advisory lock (flock) on a lock file, by which one run at a time holds a directory
// for itself. The file is made 0600 when it is missing; only the user's own regular
// file is ever locked, and a link is never followed (anything else under the name ends
// the program, see own_entry.h). The holder removes the file as it lets go; a run that
// was waiting on the removed file finds the name gone or new once it holds the lock,
// and tries again.
//
// A wait is on the lock itself, so that the waiter has it as soon as the holder lets
// go, bounded by a timer of the waiting thread's own whose signal (kWakeSignal, handled
// by doing nothing) interrupts it.

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/os/file_descriptor.h"

namespace seitwerk {

class LockFile {
 public:
  explicit LockFile(std::string path) : path_(std::move(path)) {}
  ~LockFile() { release(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  enum class Attempt {
    Taken,  // held by this object from now on (also when it was held already)
    HeldElsewhere,
    Failed,  // the system refused the open or the lock: errno says why
  };
  // Never waits.
  Attempt tryTake() { return takeWithin(std::chrono::milliseconds(0)); }
  // Waits up to `wait` while another holds it; a signal to the thread ends the wait
  // early (HeldElsewhere).
  Attempt takeWithin(std::chrono::milliseconds wait);
  // Removes the file and lets go; nothing when not held.
  void release() noexcept;

  bool held() const { return static_cast<bool>(fd_); }
  const std::string& path() const { return path_; }
  // The identity of the file held (0 while none is).
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

 private:
  std::string path_;
  FileDescriptor fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace seitwerk
