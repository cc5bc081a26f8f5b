// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/own_entry.h"

namespace seitwerk {

namespace {

constexpr std::string_view kEntry = "die Sperrdatei der Seitendateien";
constexpr int kRounds = 4;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

LockFile::Attempt LockFile::tryTake() {
  if (held()) return Attempt::Taken;
  // A name that changes under every look is as good as held by another.
  for (int round = 0; round < kRounds; ++round) {
    // A lock needs no more than reading.
    FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                             0600));
    struct stat info {};
    if (!fd) {
      // A name that is not the user's own file is refused as such, not as the open's error.
      const int error = errno;
      if (::lstat(path_.c_str(), &info) == 0 && !isOwnRegularFile(info))
        refuseEntry(path_, kEntry, foreignFileText(info));
      errno = error;
      return Attempt::Failed;
    }
    if (::fstat(fd.get(), &info) != 0) return Attempt::Failed;
    if (!isOwnRegularFile(info)) refuseEntry(path_, kEntry, foreignFileText(info));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
      return errno == EWOULDBLOCK ? Attempt::HeldElsewhere : Attempt::Failed;
    // The run before may have removed the name between our open and our lock.
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && sameFile(now, info)) {
      fd_ = std::move(fd);
      device_ = info.st_dev;
      inode_ = info.st_ino;
      return Attempt::Taken;
    }
  }
  return Attempt::HeldElsewhere;
}

void LockFile::release() noexcept {
  if (!held()) return;
  struct stat mine {
  }, now{};
  // Only the file this object locked goes, never one that took its name since.
  if (::fstat(fd_.get(), &mine) == 0 && ::lstat(path_.c_str(), &now) == 0 && sameFile(mine, now))
    ::unlink(path_.c_str());
  fd_.reset();
  device_ = 0;
  inode_ = 0;
}

}  // namespace seitwerk
