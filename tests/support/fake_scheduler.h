// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scheduler in a thread, on a Unix socket in a temporary directory or on a TCP port of
// 127.0.0.1, that answers the HTTP requests it gets as the replies say: one after the
// other from a list, or each made by a function from the request it answers.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipp/scheduler_address.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {

inline const std::string kHttpContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// What the fake scheduler does with one request.
struct Reply {
  enum class After {
    Keep,        // the connection stays for the next request
    Close,       // closed after the answer
    RefuseMore,  // open, but shut for reading: the next request's write breaks
    Silence,     // no answer at all, until the client goes
  };
  std::string answer;
  After after = After::Keep;
  // Sent after the head of a request that expects "100 Continue"; a final answer here
  // is all that request gets.
  std::string beforeBody = kHttpContinue;
  // The answer goes one byte at a time, this far apart (0: at once).
  int trickleMs = 0;
};

struct SeenRequest {
  std::string head;
  std::string body;  // as it came, chunked framing and all
  int connection = 0;
};

class FakeScheduler {
 public:
  enum class On { UnixSocket, Tcp };
  using Responder = std::function<Reply(const SeenRequest&)>;

  explicit FakeScheduler(std::vector<Reply> replies, On on = On::UnixSocket);
  explicit FakeScheduler(Responder responder, On on = On::UnixSocket);
  ~FakeScheduler();
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

  const ipp::SchedulerAddress& address() const { return address_; }
  std::vector<SeenRequest> seen() const;
  int connections() const { return connections_; }
  // Waits until the scheduler is through with that many connections (closed or shut for
  // reading).
  void awaitDoneWith(int count) const;

 private:
  void listen(On on);
  bool await(int fd) const;
  bool fill(int fd, std::string& buffer) const;
  bool line(int fd, std::string& buffer, std::string& text) const;
  bool take(int fd, std::string& buffer, std::size_t count, std::string& out) const;
  void send(int fd, const std::string& bytes, int trickleMs) const;
  void record(SeenRequest request);
  void serve();
  bool serveConnection(int fd);

  TemporaryDirectory directory_;
  std::vector<Reply> replies_;
  std::size_t next_ = 0;
  Responder responder_;
  ipp::SchedulerAddress address_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::vector<int> held_;
  std::atomic<int> connections_ = 0;
  std::atomic<int> done_ = 0;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::thread thread_;
};

// The IPP message in a request as the fake saw it: its body, unchunked.
std::string ippBody(const SeenRequest& request);
// An HTTP 200 answer carrying the octets with their length.
std::string httpOk(const std::string& ipp);

}  // namespace seitwerk::testing
