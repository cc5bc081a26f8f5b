// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading page files ahead of the print run, on a thread of its own. The runs read a
// job's pages in an order of two repeating steps (the right-hand and the left-hand page
// of the sides: n, n-1, n-2, ... for two pages a sheet), so the next pages follow from
// the last four read. A page read ahead is used only while its name still holds the
// very file that was read, unchanged since (the same inode, size, modification and
// change time); otherwise the page is read as it always is. Nothing read ahead is
// reported (the reading that counts is the print run's own) but memory that ran out on
// the reading thread, which is thrown from the take of its page.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "platform/os/background_threads.h"

namespace seitwerk {

class PageReadAhead {
 public:
  // A file larger than this is never read ahead (a page file has 5,248 bytes).
  static constexpr std::size_t kMaxBytes = 8192;

  PageReadAhead() = default;
  ~PageReadAhead();
  PageReadAhead(const PageReadAhead&) = delete;
  PageReadAhead& operator=(const PageReadAhead&) = delete;

  // The whole content of page n's file at `path`, if it was read ahead and the name
  // still holds that file unchanged: true, with the bytes in `bytes`. Throws
  // std::bad_alloc when the memory for reading it ahead could not be had.
  bool take(std::int16_t page, const std::string& path, std::string& bytes);
  // After page n has been read: asks for the pages the order so far says come next.
  void follow(std::int16_t page, const std::function<std::string(std::int16_t)>& pathOf);
  // Forgets everything read or asked for: the page files are about to change.
  void forget();

 private:
  static constexpr std::size_t kWindow = 8;
  static constexpr int kReaders = 1;
  enum class State { Empty, Asked, Reading, Ready, Failed };
  struct Slot {
    State state = State::Empty;
    std::int16_t page = 0;
    std::uint32_t order = 0;  // asked for after the slots of lower order
    std::string path;
    std::string bytes;
    struct stat info {};
    std::exception_ptr failure;  // what the reading thread could not do (Failed)
  };

  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable read_;
  std::array<Slot, kWindow> slots_;
  std::array<std::int16_t, 4> history_{};
  std::size_t historyLength_ = 0;
  std::uint32_t asking_ = 0;
  bool stopping_ = false;
  const uid_t user_ = ::geteuid();
  BackgroundThreads reader_;

  void readAsked();  // the reading thread
  bool readWhole(Slot& slot) const;
};

}  // namespace seitwerk
