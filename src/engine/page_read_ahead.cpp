// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_read_ahead.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "platform/os/file_descriptor.h"

namespace seitwerk {

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The same regular file of the user's own, not changed in between.
bool sameFile(const struct stat& a, const struct stat& b, uid_t user) {
  return S_ISREG(a.st_mode) && a.st_uid == user && a.st_mode == b.st_mode && a.st_uid == b.st_uid &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
         sameTime(a.st_ctim, b.st_ctim);
}

}  // namespace

PageReadAhead::~PageReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_.notify_all();
  reader_.join();
}

bool PageReadAhead::take(std::int16_t page, const std::string& path, std::string& bytes) {
  std::unique_lock lock(mutex_);
  for (Slot& slot : slots_) {
    if (slot.state == State::Empty || slot.page != page || slot.path != path) continue;
    read_.wait(lock, [&] { return slot.state != State::Reading; });
    if (slot.state == State::Failed) {
      slot.state = State::Empty;
      std::rethrow_exception(std::exchange(slot.failure, nullptr));
    }
    if (slot.state != State::Ready) {
      slot.state = State::Empty;  // asked for and not begun: read by the caller
      return false;
    }
    bytes.swap(slot.bytes);
    const struct stat then = slot.info;
    slot.state = State::Empty;
    lock.unlock();
    struct stat now {};
    return ::fstatat(AT_FDCWD, path.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, then, user_);
  }
  return false;
}

void PageReadAhead::follow(std::int16_t page, const std::function<std::string(std::int16_t)>& pathOf) {
  std::rotate(history_.begin(), history_.begin() + 1, history_.end());
  history_.back() = page;
  if (historyLength_ < history_.size()) ++historyLength_;
  if (historyLength_ < history_.size()) return;

  // x[i+1] = x[i-1] + (x[i-1] - x[i-3]), and so on: the two steps of the order repeat.
  const int stepA = history_[2] - history_[0];
  const int stepB = history_[3] - history_[1];
  if (stepA == 0 && stepB == 0) return;
  std::array<std::int16_t, kWindow> next{};
  std::size_t count = 0;
  int a = history_[2];
  int b = history_[3];
  while (count < kWindow) {
    a += stepA;
    if (a < 1 || a > INT16_MAX) break;
    next[count++] = static_cast<std::int16_t>(a);
    if (count == kWindow) break;
    b += stepB;
    if (b < 1 || b > INT16_MAX) break;
    next[count++] = static_cast<std::int16_t>(b);
  }
  const auto predicted = [&](std::int16_t p) {
    return std::find(next.begin(), next.begin() + count, p) != next.begin() + count;
  };

  std::unique_lock lock(mutex_);
  // Slots that hold a page the order no longer names are free again, but only once
  // half the window is free is it filled, so that the reader wakes for a few pages.
  std::size_t free = 0;
  for (const Slot& slot : slots_)
    if (slot.state == State::Empty || (slot.state != State::Reading && !predicted(slot.page))) ++free;
  if (free < kWindow / 2) return;
  for (Slot& slot : slots_)
    if (slot.state != State::Reading && !predicted(slot.page)) slot.state = State::Empty;
  bool asked = false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto held = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
      return slot.state != State::Empty && slot.page == next[i];
    });
    if (held != slots_.end()) continue;
    const auto empty =
        std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.state == State::Empty; });
    if (empty == slots_.end()) break;
    empty->page = next[i];
    empty->path = pathOf(next[i]);
    empty->order = ++asking_;
    empty->state = State::Asked;
    asked = true;
  }
  lock.unlock();
  if (!asked) return;
  if (reader_.empty()) {
    try {
      for (int i = 0; i < kReaders; ++i) reader_.start([this] { readAsked(); });
    } catch (const std::system_error&) {
      // with fewer readers, or none: then every page is read as it is asked for
    }
    if (reader_.empty()) {
      forget();
      return;
    }
  }
  asked_.notify_all();
}

void PageReadAhead::forget() {
  std::unique_lock lock(mutex_);
  for (Slot& slot : slots_) {
    read_.wait(lock, [&] { return slot.state != State::Reading; });
    slot.state = State::Empty;
  }
  historyLength_ = 0;
}

void PageReadAhead::readAsked() {
  std::unique_lock lock(mutex_);
  while (true) {
    Slot* slot = nullptr;
    asked_.wait(lock, [&] {
      slot = nullptr;
      for (Slot& candidate : slots_)
        if (candidate.state == State::Asked && (!slot || candidate.order < slot->order)) slot = &candidate;
      return stopping_ || slot;
    });
    if (stopping_) return;
    slot->state = State::Reading;
    lock.unlock();
    std::exception_ptr failure;
    bool read = false;
    try {
      read = readWhole(*slot);
    } catch (const std::bad_alloc&) {
      failure = std::current_exception();  // for the print run to report
    }
    lock.lock();
    slot->failure = failure;
    slot->state = failure ? State::Failed : read ? State::Ready : State::Empty;
    read_.notify_all();
  }
}

// The whole file, if it is a regular file of the user's own that fits the buffer.
bool PageReadAhead::readWhole(Slot& slot) const {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOATIME;
  FileDescriptor fd(::open(slot.path.c_str(), kFlags));
  if (!fd) return false;
  struct stat before {};
  bool good = ::fstat(fd.get(), &before) == 0 && S_ISREG(before.st_mode) && before.st_uid == user_ &&
              static_cast<std::size_t>(before.st_size) <= kMaxBytes;
  std::size_t length = 0;
  if (good) {
    slot.bytes.resize(kMaxBytes + 1);
    while (length <= kMaxBytes) {
      const ssize_t got = ::read(fd.get(), slot.bytes.data() + length, slot.bytes.size() - length);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        good = got == 0;
        break;
      }
      length += static_cast<std::size_t>(got);
    }
    // A change while it was read shows when the page is taken: the name's file is then
    // no longer as it was before the read.
    good = good && length <= kMaxBytes;
    slot.info = before;
  }
  if (fd.close() != 0) good = false;
  if (good) slot.bytes.resize(length);
  return good;
}

}  // namespace seitwerk
