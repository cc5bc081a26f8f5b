#pragma once
// Threads for work beside the program's own thread. They take none of the signals the
// program answers (termination, redraw, stop): those keep reaching the thread that
// was there before, as in a program of one thread. A fault of their own (SIGSEGV and
// the like) still ends the process through its handler.

#include <pthread.h>

#include <csignal>
#include <thread>
#include <utility>
#include <vector>

namespace seitwerk {

class BackgroundThreads {
 public:
  BackgroundThreads() = default;
  ~BackgroundThreads() { join(); }
  BackgroundThreads(const BackgroundThreads&) = delete;
  BackgroundThreads& operator=(const BackgroundThreads&) = delete;

  template <typename Work>
  void start(Work work) {
    withSignalsQuiet([&] { threads_.emplace_back(std::move(work)); });
  }

  // A thread that nobody waits for and that ends by itself: for work that may outlast
  // whoever wanted it (a host name lookup given up on). It touches only what it owns.
  template <typename Work>
  static void startDetached(Work work) {
    withSignalsQuiet([&] { std::thread(std::move(work)).detach(); });
  }

  // Waits for every thread to end.
  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  bool empty() const { return threads_.empty(); }

 private:
  // Runs make with the program's signals blocked, so that a thread it starts inherits
  // the mask, and restores the mask on every path.
  template <typename Make>
  static void withSignalsQuiet(Make make) {
    sigset_t quiet, before;
    sigfillset(&quiet);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&quiet, fault);
    pthread_sigmask(SIG_BLOCK, &quiet, &before);
    try {
      make();
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  std::vector<std::thread> threads_;
};

}  // namespace seitwerk
