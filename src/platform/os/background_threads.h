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
    sigset_t quiet, before;
    sigfillset(&quiet);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&quiet, fault);
    pthread_sigmask(SIG_BLOCK, &quiet, &before);
    try {
      threads_.emplace_back(std::move(work));
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }

  // Waits for every thread to end.
  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  bool empty() const { return threads_.empty(); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace seitwerk
