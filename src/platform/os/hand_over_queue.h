#pragma once
// A bounded queue that hands items from one thread to a few others. Items are swapped in
// and out, never copied, so the buffers they hold go round between the threads and a
// steady stream of them allocates nothing.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace seitwerk {

template <typename Item>
class HandOverQueue {
 public:
  explicit HandOverQueue(std::size_t capacity) : slots_(capacity) {}

  // Swaps the item into the queue, waiting while it is full; the caller gets back an
  // item whose buffers it may fill again. Returns false once the queue is closed.
  bool put(Item& item) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [this] { return count_ < slots_.size() || closed_; });
    if (closed_) return false;
    std::swap(slots_[(first_ + count_) % slots_.size()], item);
    ++count_;
    notEmpty_.notify_one();
    return true;
  }

  // Swaps the oldest item out, waiting while the queue is empty. Returns false when the
  // queue is closed and nothing is left in it.
  bool take(Item& item) {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [this] { return count_ > 0 || closed_; });
    if (count_ == 0) return false;
    std::swap(slots_[first_], item);
    first_ = (first_ + 1) % slots_.size();
    --count_;
    notFull_.notify_one();
    return true;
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
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool closed_ = false;
};

}  // namespace seitwerk
