// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Unix socket that relays every connection to a scheduler's socket, byte for byte, but
// for one request, the first that carries a given marker: either its answer is lost (the
// scheduler went away just after it took the request) or the request is cut at the
// marker (it went away while the request came). That connection is closed at once, and no
// connection is taken until back(), as while the scheduler is restarted.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace seitwerk::testing {

class AnswerLosingRelay {
 public:
  enum class Loss { Answer, RequestEnd };
  // onLoss runs on the relay's thread at the moment of the loss (the scheduler may be
  // made to crash there).
  AnswerLosingRelay(std::string upstream, std::string socketPath, std::string marker, Loss loss = Loss::Answer,
                    std::function<void()> onLoss = {});
  ~AnswerLosingRelay();
  AnswerLosingRelay(const AnswerLosingRelay&) = delete;
  AnswerLosingRelay& operator=(const AnswerLosingRelay&) = delete;

  const std::string& socket() const { return socket_; }
  // Whether the answer was lost yet.
  bool lost() const { return lost_; }
  // Takes connections again.
  void back();

 private:
  void run();
  void listen();
  void goAway();

  std::string upstream_;
  std::string socket_;
  std::string marker_;
  Loss loss_;
  std::function<void()> onLoss_;
  std::atomic<int> listener_{-1};
  int wake_[2] = {-1, -1};
  std::atomic<bool> lost_{false};
  std::thread thread_;
};

}  // namespace seitwerk::testing
