// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bounded queue that hands items from one thread to a few others. Items are swapped in
// and out, never copied, so the buffers they hold go round between the threads and a
// steady stream of them allocates nothing. A taker takes several items at a time: once
// the first is there it lingers a moment for more, so that a quick stream wakes it once
// for a handful rather than once an item, while a lone item waits no longer than that.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace seitwerk {

template <typename Item>
class HandOverQueue {
 public:
  HandOverQueue(std::size_t capacity, std::size_t handful, std::chrono::microseconds linger)
      : slots_(capacity), handful_(handful), linger_(linger) {}

  // Swaps the item into the queue, waiting while it is full; the caller gets back an
  // item whose buffers it may fill again. Returns false once the queue is closed.
  bool put(Item& item) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [this] { return count_ < slots_.size() || closed_; });
    if (closed_) return false;
    std::swap(slots_[(first_ + count_) % slots_.size()], item);
    ++count_;
    if (count_ == 1 || count_ == handful_) notEmpty_.notify_one();
    return true;
  }

  // Swaps up to taken.size() of the oldest items out, in order. Returns how many: 0 when
  // the queue is closed and nothing is left in it.
  std::size_t take(std::span<Item> taken) {
    std::unique_lock lock(mutex_);
    while (true) {
      notEmpty_.wait(lock, [this] { return count_ > 0 || closed_; });
      if (count_ == 0) return 0;
      const std::size_t wanted = std::min(taken.size(), handful_);
      if (count_ < wanted && !closed_)
        notEmpty_.wait_for(lock, linger_, [&] { return count_ >= wanted || closed_; });
      if (count_ > 0) break;  // another taker may have been quicker
    }
    const std::size_t n = std::min(count_, taken.size());
    for (std::size_t i = 0; i < n; ++i) {
      std::swap(slots_[first_], taken[i]);
      first_ = (first_ + 1) % slots_.size();
    }
    count_ -= n;
    notFull_.notify_one();
    if (count_ > 0) notEmpty_.notify_one();
    return n;
  }

  // No more items come; those in the queue are still taken.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

  // Open again and empty, for a new round.
  void reopen() {
    std::lock_guard lock(mutex_);
    closed_ = false;
    first_ = 0;
    count_ = 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::vector<Item> slots_;
  const std::size_t handful_;
  const std::chrono::microseconds linger_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool closed_ = false;
};

}  // namespace seitwerk
