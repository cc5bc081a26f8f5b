// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/os/own_entry.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// The lock file as a refusal names it.
std::string_view entryName() { return tr("die Sperrdatei der Seitendateien"); }
constexpr int kRounds = 4;

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The signal of the timer that bounds a wait for the lock: one of the real-time signals,
// which nothing else of the program uses.
int wakeSignal() { return SIGRTMIN + 3; }

void onWake(int) {}

// Its handler only interrupts the wait (no SA_RESTART); installed once, it stays.
bool wakeInstalled() {
  struct sigaction current {};
  if (::sigaction(wakeSignal(), nullptr, &current) != 0) return false;
  if (current.sa_handler == onWake) return true;
  struct sigaction action {};
  action.sa_handler = onWake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return ::sigaction(wakeSignal(), &action, nullptr) == 0;
}

timespec timeSpec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
}

// Takes the lock on fd, waiting until `deadline` at most: 0, or the errno of the flock
// (EWOULDBLOCK when the time ran out or a signal came first).
int lockBefore(int fd, std::chrono::steady_clock::time_point deadline) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (errno != EWOULDBLOCK || left <= std::chrono::nanoseconds(0)) return errno;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = wakeSignal();
  event._sigev_un._tid = ::gettid();
  timer_t timer{};
  if (!wakeInstalled() || ::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    // No timer to be had: a look after the time instead.
    const timespec pause = timeSpec(left);
    ::nanosleep(&pause, nullptr);
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  }
  // It repeats, in case its first signal came before the wait began.
  itimerspec when{};
  when.it_value = timeSpec(std::max<std::chrono::nanoseconds>(left, std::chrono::nanoseconds(1)));
  when.it_interval = timeSpec(std::chrono::milliseconds(20));
  ::timer_settime(timer, 0, &when, nullptr);
  const int locked = ::flock(fd, LOCK_EX);
  const int error = errno;
  ::timer_delete(timer);
  if (locked == 0) return 0;
  return error == EINTR ? EWOULDBLOCK : error;
}

}  // namespace

LockFile::Attempt LockFile::takeWithin(std::chrono::milliseconds wait) {
  if (held()) return Attempt::Taken;
  const auto deadline = std::chrono::steady_clock::now() + wait;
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
        refuseEntry(path_, entryName(), foreignFileText(info));
      errno = error;
      return Attempt::Failed;
    }
    if (::fstat(fd.get(), &info) != 0) return Attempt::Failed;
    if (!isOwnRegularFile(info)) refuseEntry(path_, entryName(), foreignFileText(info));
    if (const int error = lockBefore(fd.get(), deadline); error != 0) {
      errno = error;
      return error == EWOULDBLOCK ? Attempt::HeldElsewhere : Attempt::Failed;
    }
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
