// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/answer_losing_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace seitwerk::testing {

namespace {

// Shuttles bytes between clients and the upstream socket on one thread, and simulates a single
// loss when the marker turns up. The constructor listens and starts run(), which polls a wake
// pipe, the listener and both ends of each connection pair. A loss goes through goAway(), which
// closes the listener; back() and the destructor steer the thread by writing one-letter orders
// into the pipe. Socket paths must leave room for the terminating zero, or addressOf() throws.
sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Loops because send() may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed
// peer into a false return instead of a SIGPIPE that would end the test process.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AnswerLosingRelay::AnswerLosingRelay(std::string upstream, std::string socketPath, std::string marker, Loss loss,
                                     std::function<void()> onLoss)
    : upstream_(std::move(upstream)),
      socket_(std::move(socketPath)),
      marker_(std::move(marker)),
      loss_(loss),
      onLoss_(std::move(onLoss)) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the relay");
  listen();
  // Started last, so that the listener already takes connections when the constructor returns and
  // run() finds every member ready.
  thread_ = std::thread([this] { run(); });
}

// Serves the first start and the return after a loss. The unlink is needed because bind() fails on
// a path that exists, and goAway() leaves the socket's file behind.
void AnswerLosingRelay::listen() {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(socket_);
  ::unlink(socket_.c_str());
  if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0)
    throw std::runtime_error("the relay cannot listen at " + socket_);
  // Published only once listening has succeeded, since back() waits for this value to stop being
  // negative.
  listener_ = listener;
}

void AnswerLosingRelay::goAway() {
  // Runs before anything is closed, so the callback has finished by the time the client sees its
  // connection end.
  if (onLoss_) onLoss_();
  lost_ = true;
  ::close(listener_);
  listener_ = -1;
}

// Returns only after run() has opened the new listener, so a caller can connect right away.
void AnswerLosingRelay::back() {
  const char again = 'b';
  (void)::write(wake_[1], &again, 1);
  while (listener_ < 0) ::usleep(1000);
}

AnswerLosingRelay::~AnswerLosingRelay() {
  const char stop = 'q';
  (void)::write(wake_[1], &stop, 1);
  // The thread must have ended before the descriptors it polls are closed.
  thread_.join();
  for (int fd : {listener_.load(), wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
  ::unlink(socket_.c_str());
}

void AnswerLosingRelay::run() {
  struct Pair {
    int client;
    int server;
    std::string tail;  // the client's last bytes, to find the marker across pieces
    bool armed = false;
  };
  std::vector<Pair> pairs;
  for (;;) {
    // Rebuilt each round: pair i has its client at 2 + 2i and its server at 3 + 2i, so pair 1 sits
    // at 4 and 5. While the relay is away the listener is -1, an entry poll() ignores.
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      fds.push_back({pair.client, POLLIN, 0});
      fds.push_back({pair.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) {
      char order = 0;
      (void)::read(wake_[0], &order, 1);
      if (order == 'q') break;
      if (listener_ < 0) listen();
      // Polls afresh, as these results predate the new listener; data still unread is reported
      // again.
      continue;
    }
    std::vector<Pair> open;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair& pair = pairs[i];
      bool alive = true;
      char chunk[65536];
      if (fds[2 + 2 * i].revents) {
        const ssize_t n = ::read(pair.client, chunk, sizeof chunk);
        if (n > 0 && !lost_) {
          pair.tail.append(chunk, static_cast<std::size_t>(n));
          if (const std::size_t at = pair.tail.find(marker_); at != std::string::npos) {
            pair.armed = true;
            if (loss_ == Loss::RequestEnd) {
              // The scheduler gets the request up to the marker, and nothing more.
              const std::size_t before = pair.tail.size() - static_cast<std::size_t>(n);
              if (at > before) writeAll(pair.server, chunk, at - before);
              goAway();
              alive = false;
            }
          }
          // Keeps at most the marker's length: with a marker of 5, a tail of 12 loses its first 7
          // bytes and one of 3 stays whole.
          pair.tail.erase(0, pair.tail.size() - std::min(pair.tail.size(), marker_.size()));
        }
        if (alive) alive = n > 0 && writeAll(pair.server, chunk, static_cast<std::size_t>(n));
      }
      if (alive && fds[3 + 2 * i].revents) {
        const ssize_t n = ::read(pair.server, chunk, sizeof chunk);
        // Only the first loss counts; once lost_ is set, armed connections relay their answers
        // normally.
        if (n > 0 && pair.armed && !lost_) {
          goAway();  // the answer goes nowhere
          alive = false;
        } else {
          alive = n > 0 && writeAll(pair.client, chunk, static_cast<std::size_t>(n));
        }
      }
      if (alive) {
        open.push_back(std::move(pair));
      } else {
        ::close(pair.client);
        ::close(pair.server);
      }
    }
    // Comes after the loop over the pairs, so a new pair can't upset the indexes into fds. The
    // listener is checked again because goAway() may have closed it in this round.
    if (listener_ >= 0 && (fds[1].revents & POLLIN)) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un address = addressOf(upstream_);
      if (client >= 0 && server >= 0 &&
          ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        open.push_back({client, server, {}});
      } else {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
      }
    }
    pairs = std::move(open);
  }
  for (const Pair& pair : pairs) {
    ::close(pair.client);
    ::close(pair.server);
  }
}

}  // namespace seitwerk::testing
