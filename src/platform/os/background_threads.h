// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Threads for work beside the program's own thread. They take none of the signals the
// program answers (termination, redraw, stop): those keep reaching the program's own
// thread, as in a program of one thread; a fault of their own (SIGSEGV and the like)
// still ends the process through its handler. Every thread starts here, so that the
// starting thread's signal mask is as it was afterwards on every path, a failed start
// among them.

#include <pthread.h>

#include <csignal>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace seitwerk {

// How a thread is started: std::thread's own start, or a stand-in that a test makes fail.
using ThreadStart = std::function<std::thread(std::function<void()> work)>;
inline std::thread startThread(std::function<void()> work) { return std::thread(std::move(work)); }

class BackgroundThreads {
 public:
  explicit BackgroundThreads(ThreadStart start = startThread) : start_(std::move(start)) {}
  ~BackgroundThreads() { join(); }
  BackgroundThreads(const BackgroundThreads&) = delete;
  BackgroundThreads& operator=(const BackgroundThreads&) = delete;

  // Starts one more thread; throws std::system_error when it cannot be started.
  void start(std::function<void()> work) {
    threads_.reserve(threads_.size() + 1);  // a thread started is always kept
    const QuietWhileStarting quiet;
    threads_.push_back(start_(std::move(work)));
  }

  // A thread that nobody waits for and that ends by itself: for work that may outlast
  // whoever wanted it (a host name lookup given up on). It touches only what it owns.
  template <typename Work>
  static void startDetached(Work work) {
    const QuietWhileStarting quiet;
    std::thread(std::move(work)).detach();
  }

  // Waits for every thread to end.
  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  bool empty() const { return threads_.empty(); }

 private:
  // The program's signals blocked while a thread starts, which inherits the mask; the
  // mask as it was once the start is over, however it ended.
  class QuietWhileStarting {
   public:
    QuietWhileStarting() {
      sigset_t quiet;
      sigfillset(&quiet);
      for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&quiet, fault);
      pthread_sigmask(SIG_BLOCK, &quiet, &before_);
    }
    ~QuietWhileStarting() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    QuietWhileStarting(const QuietWhileStarting&) = delete;
    QuietWhileStarting& operator=(const QuietWhileStarting&) = delete;

   private:
    sigset_t before_;
  };

  ThreadStart start_;
  std::vector<std::thread> threads_;
};

}  // namespace seitwerk
