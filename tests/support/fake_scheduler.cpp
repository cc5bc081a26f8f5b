// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_scheduler.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace seitwerk::testing {

// Runs a small HTTP server on its own thread, one connection at a time. listen() opens the socket
// and starts serve(), which hands each connection to serveConnection(); that reads a request
// through line() and take(), records it and sends the reply. Both work from a buffer that fill()
// tops up, so bytes read too early wait for the next step. A wake pipe ends each wait when the
// destructor runs, and a mutex guards the recorded requests, which the test reads from its own
// thread.
FakeScheduler::FakeScheduler(std::vector<Reply> replies, On on) : replies_(std::move(replies)) { listen(on); }

FakeScheduler::FakeScheduler(Responder responder, On on) : responder_(std::move(responder)) { listen(on); }

void FakeScheduler::listen(On on) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (on == On::UnixSocket) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    const std::string path = directory_.file("fake.sock");
    std::memcpy(local.sun_path, path.c_str(), path.size());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) throw std::runtime_error("bind");
    address_ = {path, 631};
  } else {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname() reads it back for
    // address_.
    socklen_t size = sizeof local;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &size) != 0)
      throw std::runtime_error("bind");
    address_ = {"127.0.0.1", ntohs(local.sin_port)};
  }
  ::listen(listener_, 4);
  thread_ = std::thread([this] { serve(); });
}

// Nobody reads the byte written here, so the pipe stays readable and ends every later wait too,
// not just the current one. held_ belongs to the thread until the join.
FakeScheduler::~FakeScheduler() {
  (void)!::write(wake_[1], "x", 1);
  thread_.join();
  for (int fd : held_) ::close(fd);
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::vector<SeenRequest> FakeScheduler::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

void FakeScheduler::awaitDoneWith(int count) const {
  while (done_ < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits for the fd or the end of the test; false at the end.
bool FakeScheduler::await(int fd) const {
  pollfd entries[] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (::poll(entries, 2, -1) < 0) {
  }
  // The wake pipe wins even if the fd is ready as well.
  return (entries[1].revents & POLLIN) == 0;
}

// More bytes of the connection into the buffer; false at its end.
bool FakeScheduler::fill(int fd, std::string& buffer) const {
  if (!await(fd)) return false;
  char chunk[65536];
  const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
  if (got <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(got));
  return true;
}

// Hands out one line with its CRLF kept, so that the recorded head and chunk framing stay as they
// came.
bool FakeScheduler::line(int fd, std::string& buffer, std::string& text) const {
  std::size_t end;
  while ((end = buffer.find("\r\n")) == std::string::npos)
    if (!fill(fd, buffer)) return false;
  text = buffer.substr(0, end + 2);
  buffer.erase(0, end + 2);
  return true;
}

// All or nothing: if the connection ends early, out is unchanged and the partial bytes stay in the
// buffer.
bool FakeScheduler::take(int fd, std::string& buffer, std::size_t count, std::string& out) const {
  while (buffer.size() < count)
    if (!fill(fd, buffer)) return false;
  out += buffer.substr(0, count);
  buffer.erase(0, count);
  return true;
}

void FakeScheduler::send(int fd, const std::string& bytes, int trickleMs) const {
  // With a trickle of 20 ms, a 5-byte answer takes five sends, each after a 20 ms wait.
  const std::size_t step = trickleMs > 0 ? 1 : bytes.size();
  for (std::size_t at = 0; at < bytes.size();) {
    if (trickleMs > 0) {
      // The end of the test ends the trickle too.
      pollfd wake{wake_[0], POLLIN, 0};
      // The timeout is the pause itself; a result other than 0 means the wait was cut short.
      if (::poll(&wake, 1, trickleMs) != 0) return;
    }
    const ssize_t written = ::send(fd, bytes.data() + at, std::min(step, bytes.size() - at), MSG_NOSIGNAL);
    if (written <= 0) return;
    at += static_cast<std::size_t>(written);
  }
}

void FakeScheduler::record(SeenRequest request) {
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(request));
}

void FakeScheduler::serve() {
  while (await(listener_)) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    if (serveConnection(fd))
      held_.push_back(fd);
    else
      ::close(fd);
    // Counted after the close or the move to held_, so awaitDoneWith() returns only when the
    // connection has been dealt with.
    ++done_;
  }
}

// Serves the requests of one connection; true when the connection is to be held open.
bool FakeScheduler::serveConnection(int fd) {
  std::string buffer;
  for (;;) {
    SeenRequest request;
    request.connection = connections_;
    // Reads lines until the blank one that ends the head.
    for (std::string text; request.head.empty() || !request.head.ends_with("\r\n\r\n");) {
      if (!line(fd, buffer, text)) return false;
      request.head += text;
    }
    const bool chunked = request.head.find("Transfer-Encoding: chunked\r\n") != std::string::npos;
    const bool expectsContinue = request.head.find("Expect: 100-continue\r\n") != std::string::npos;
    // From the list, a request that waits for the continue is answered from its head
    // alone; a responder gets the continue said for it and answers the whole request.
    Reply reply = responder_ ? Reply{} : next_ < replies_.size() ? replies_[next_++] : Reply{};
    if (expectsContinue) {
      send(fd, reply.beforeBody, 0);
      // An interim 1xx status lets the body come. Anything else is final: what the client still
      // sends is collected until it closes, and the connection ends there.
      if (!reply.beforeBody.starts_with("HTTP/1.1 1")) {
        while (fill(fd, buffer)) {
        }
        request.body = buffer;
        record(std::move(request));
        return false;
      }
    }
    if (chunked) {
      for (std::string text;;) {
        if (!line(fd, buffer, text)) break;
        request.body += text;
        // The size is in hex: "1A" gives 26, and take() fetches 28 bytes to include the CRLF after
        // the data.
        const std::size_t size = std::stoul(text, nullptr, 16);
        if (size == 0) {
          if (line(fd, buffer, text)) request.body += text;
          break;
        }
        if (!take(fd, buffer, size + 2, request.body)) break;
      }
    } else if (const std::size_t at = request.head.find("Content-Length: "); at != std::string::npos) {
      // 16 is the length of "Content-Length: ", so the number starts right after it. A body cut
      // short is recorded as empty.
      take(fd, buffer, std::stoul(request.head.substr(at + 16)), request.body);
    }
    if (responder_) reply = responder_(request);
    // Recorded before the answer goes out, so a client that has its answer finds the request in
    // seen().
    record(request);
    if (reply.after == Reply::After::Silence) {
      while (fill(fd, buffer)) {
      }
      return false;
    }
    send(fd, reply.answer, reply.trickleMs);
    if (reply.after == Reply::After::Close) return false;
    // The descriptor is held open, as closing it would show the client an end of connection
    // instead of a failing write.
    if (reply.after == Reply::After::RefuseMore) {
      ::shutdown(fd, SHUT_RD);
      return true;
    }
  }
}

// For "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, the data is taken from 3, and the
// next size line starts at 10, where the 0 ends the loop.
std::string ippBody(const SeenRequest& request) {
  if (request.head.find("Transfer-Encoding: chunked\r\n") == std::string::npos) return request.body;
  std::string body;
  for (std::size_t at = 0; at < request.body.size();) {
    const std::size_t end = request.body.find("\r\n", at);
    if (end == std::string::npos) break;
    const std::size_t size = std::stoul(request.body.substr(at, end - at), nullptr, 16);
    if (size == 0) break;
    body += request.body.substr(end + 2, size);
    at = end + 2 + size + 2;
  }
  return body;
}

std::string httpOk(const std::string& ipp) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + std::to_string(ipp.size()) +
         "\r\n\r\n" + ipp;
}

}  // namespace seitwerk::testing
