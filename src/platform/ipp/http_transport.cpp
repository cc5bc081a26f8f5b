// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/http_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/ipp/queue_names.h"
#include "platform/os/visible_text.h"
#include "platform/text/ascii_text.h"
#include "platform/text/translation.h"

namespace seitwerk::ipp {

namespace {

using Clock = std::chrono::steady_clock;

// How long a document waits for the scheduler's "100 Continue" before it goes anyway.
constexpr int kContinueWaitMs = 1000;

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Whether the socket is ready for the events (or has an error or a hang-up to tell)
// within timeoutMs.
bool await(int fd, short events, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A connection kept since the last answer that the scheduler has closed meanwhile (or
// sent something unasked on) reads as readable.
bool quietlyOpen(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 0;
}

FileDescriptor connectedSocket(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
  FileDescriptor fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return fd;
  if (::connect(fd.get(), address, length) == 0) return fd;
  if (errno == EINPROGRESS || errno == EINTR) {
    int error = 0;
    socklen_t size = sizeof error;
    if (await(fd.get(), POLLOUT, millisecondsLeft(deadline)) &&
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
      return fd;
  }
  return {};
}

enum class Sent { Whole, Broken, Failed };

// Writes the pieces in order, all of them within timeoutMs. Broken: the scheduler had
// closed the connection (EPIPE, ECONNRESET).
Sent sendAll(int fd, std::vector<std::string_view> pieces, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  std::size_t first = 0;
  for (;;) {
    while (first < pieces.size() && pieces[first].empty()) ++first;
    if (first == pieces.size()) return Sent::Whole;
    iovec vectors[8];
    int count = 0;
    for (std::size_t i = first; i < pieces.size() && count < 8; ++i)
      if (!pieces[i].empty()) vectors[count++] = {const_cast<char*>(pieces[i].data()), pieces[i].size()};
    msghdr message{};
    message.msg_iov = vectors;
    message.msg_iovlen = static_cast<std::size_t>(count);
    const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!await(fd, POLLOUT, millisecondsLeft(deadline))) return Sent::Failed;
        continue;
      }
      return errno == EPIPE || errno == ECONNRESET ? Sent::Broken : Sent::Failed;
    }
    for (std::size_t left = static_cast<std::size_t>(written), i = first; left > 0; ++i) {
      const std::size_t taken = std::min(left, pieces[i].size());
      pieces[i].remove_prefix(taken);
      left -= taken;
    }
  }
}

// The answer's bytes as they come, the whole answer within its time from expect() on
// (a scheduler that sends a byte now and then is given up on as one that sends none);
// more than the longest answer taken counts as a failure.
class AnswerReader {
 public:
  AnswerReader(int fd, int timeoutMs) : fd_(fd), timeoutMs_(timeoutMs) { expect(); }

  // An answer (or the interim one before a document) is due from now on.
  void expect() { deadline_ = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs_, 0)); }

  bool anyByte() const { return received_ > 0; }
  // A read found no more bytes (the time ran out, the connection ended or failed), as
  // opposed to bytes that make no answer.
  bool cutOff() const { return cutOff_; }
  bool leftOver() const { return start_ < buffer_.size(); }

  // One line without its CR LF (or LF).
  bool line(std::string& text) {
    for (std::size_t scanned = start_;;) {
      const std::size_t end = buffer_.find('\n', scanned);
      if (end != std::string::npos) {
        std::size_t stop = end;
        if (stop > start_ && buffer_[stop - 1] == '\r') --stop;
        text.assign(buffer_, start_, stop - start_);
        consume(end + 1 - start_);
        return true;
      }
      scanned = buffer_.size();
      if (!fill()) return false;
    }
  }

  bool take(std::size_t count, std::string& out) {
    while (buffer_.size() - start_ < count)
      if (!fill()) return false;
    out.append(buffer_, start_, count);
    consume(count);
    return true;
  }

  // Everything up to the end of the connection.
  bool rest(std::string& out) {
    while (fill()) {
    }
    if (!ended_) return false;
    out.append(buffer_, start_, std::string::npos);
    consume(buffer_.size() - start_);
    return true;
  }

 private:
  bool fill() {
    if (received_ > HttpTransport::kLongestAnswer) return false;
    cutOff_ = true;  // until bytes come
    if (ended_) return false;
    char chunk[65536];
    for (;;) {
      if (!await(fd_, POLLIN, millisecondsLeft(deadline_))) return false;
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      if (got > 0) {
        cutOff_ = false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        received_ += static_cast<std::size_t>(got);
        return received_ <= HttpTransport::kLongestAnswer;
      }
      if (got == 0) {
        ended_ = true;
        return false;
      }
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    }
  }

  void consume(std::size_t count) {
    start_ += count;
    if (start_ == buffer_.size()) {
      buffer_.clear();
      start_ = 0;
    } else if (start_ > 65536 && start_ * 2 > buffer_.size()) {
      buffer_.erase(0, start_);
      start_ = 0;
    }
  }

  int fd_;
  int timeoutMs_;
  Clock::time_point deadline_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t received_ = 0;
  bool ended_ = false;
  bool cutOff_ = false;
};

// A header's value and a list's items have blanks and tabs around them.
std::string_view trimmed(std::string_view text) { return seitwerk::trimmed(text, " \t"); }

bool hasToken(std::string_view list, std::string_view token) {
  const std::string all = lowered(list);
  std::string_view rest = all;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (trimmed(rest.substr(0, comma)) == token) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

// The status line and the headers of one answer, interim or final.
struct AnswerHead {
  int minorVersion = 1;
  int status = 0;
  bool chunked = false;
  std::optional<std::size_t> contentLength;
  bool connectionClose = false;
  bool connectionKeepAlive = false;
};

struct Answer {
  int status = 0;
  // The scheduler closes the connection after it, or it cannot carry another request.
  bool lastOnConnection = false;
  std::string body;
};

bool readHead(AnswerReader& reader, AnswerHead& head) {
  std::string line;
  if (!reader.line(line)) return false;
  // "HTTP/1.1 200 OK"
  if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || !std::isdigit(static_cast<unsigned char>(line[7])) ||
      line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
    return false;
  head = AnswerHead{};
  head.minorVersion = line[7] - '0';
  for (int i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return false;
    head.status = head.status * 10 + (line[i] - '0');
  }
  for (;;) {
    if (!reader.line(line)) return false;
    if (line.empty()) return true;
    if (line.front() == ' ' || line.front() == '\t') continue;  // a folded line: nothing we read
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    const std::string name = lowered(trimmed(std::string_view(line).substr(0, colon)));
    const std::string_view value = trimmed(std::string_view(line).substr(colon + 1));
    if (name == "content-length") {
      std::size_t length = 0;
      if (value.empty()) return false;
      for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || length > HttpTransport::kLongestAnswer) return false;
        length = length * 10 + static_cast<std::size_t>(c - '0');
      }
      if (length > HttpTransport::kLongestAnswer || (head.contentLength && *head.contentLength != length))
        return false;
      head.contentLength = length;
    } else if (name == "transfer-encoding") {
      head.chunked = hasToken(value, "chunked");
    } else if (name == "connection") {
      head.connectionClose = head.connectionClose || hasToken(value, "close");
      head.connectionKeepAlive = head.connectionKeepAlive || hasToken(value, "keep-alive");
    }
  }
}

bool readChunkedBody(AnswerReader& reader, std::string& body) {
  std::string line;
  for (;;) {
    if (!reader.line(line)) return false;
    const std::string_view size = trimmed(std::string_view(line).substr(0, line.find(';')));
    if (size.empty()) return false;
    std::size_t count = 0;
    for (char c : size) {
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c))
                            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                            : -1;
      if (digit < 0 || count > HttpTransport::kLongestAnswer) return false;
      count = count * 16 + static_cast<std::size_t>(digit);
    }
    if (count == 0) break;
    if (count > HttpTransport::kLongestAnswer - std::min(body.size(), HttpTransport::kLongestAnswer)) return false;
    if (!reader.take(count, body) || !reader.line(line) || !line.empty()) return false;
  }
  do {  // the trailers, up to the empty line
    if (!reader.line(line)) return false;
  } while (!line.empty());
  return true;
}

bool readBody(AnswerReader& reader, const AnswerHead& head, Answer& answer) {
  answer.status = head.status;
  answer.lastOnConnection = head.connectionClose || (head.minorVersion == 0 && !head.connectionKeepAlive);
  answer.body.clear();
  if (head.status == 204 || head.status == 304) return true;
  if (head.chunked) return readChunkedBody(reader, answer.body);
  if (head.contentLength) return reader.take(*head.contentLength, answer.body);
  answer.lastOnConnection = true;
  return reader.rest(answer.body) && answer.body.size() <= HttpTransport::kLongestAnswer;
}

// The final answer, past any interim ones.
bool readAnswer(AnswerReader& reader, Answer& answer) {
  AnswerHead head;
  do {
    if (!readHead(reader, head)) return false;
  } while (head.status >= 100 && head.status < 200);
  return readBody(reader, head, answer);
}

enum class Outcome {
  Answered,
  // The connection broke while the request was written, before any answer byte.
  BrokenBeforeAnswer,
  // No answer came whole: the connection failed, or the time ran out.
  Failed,
  // What came is no answer.
  Garbled,
};

Outcome unread(const AnswerReader& reader) { return reader.cutOff() ? Outcome::Failed : Outcome::Garbled; }

std::string hexadecimal(std::size_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// One request on the connection and its answer.
Outcome converse(int fd, int timeoutMs, const std::string& head, const std::string& ipp,
                 const Transport::Document* document, Answer& answer) {
  AnswerReader reader(fd, timeoutMs);
  if (document == nullptr) {
    switch (sendAll(fd, {head, ipp}, timeoutMs)) {
      case Sent::Whole: break;
      case Sent::Broken: return Outcome::BrokenBeforeAnswer;
      case Sent::Failed: return Outcome::Failed;
    }
    reader.expect();
    if (!readAnswer(reader, answer)) return unread(reader);
    if (reader.leftOver()) answer.lastOnConnection = true;
    return Outcome::Answered;
  }

  if (sendAll(fd, {head}, timeoutMs) != Sent::Whole) return Outcome::Failed;
  reader.expect();
  const Clock::time_point waitEnd = Clock::now() + std::chrono::milliseconds(kContinueWaitMs);
  while (await(fd, POLLIN, millisecondsLeft(waitEnd))) {
    AnswerHead interim;
    if (!readHead(reader, interim)) return unread(reader);
    if (interim.status == 100) break;
    if (interim.status > 100 && interim.status < 200) continue;
    // A final answer in place of "100 Continue": the document is not sent, and the
    // scheduler may still wait for it, so the connection is done.
    if (!readBody(reader, interim, answer)) return unread(reader);
    answer.lastOnConnection = true;
    return Outcome::Answered;
  }

  const auto chunk = [fd, timeoutMs](std::string_view bytes) {
    if (bytes.empty()) return true;
    const std::string size = hexadecimal(bytes.size()) + "\r\n";
    return sendAll(fd, {size, bytes, "\r\n"}, timeoutMs) == Sent::Whole;
  };
  const Transport::Write write = chunk;
  if (!chunk(ipp) || !(*document)(write) || sendAll(fd, {"0\r\n\r\n"}, timeoutMs) != Sent::Whole)
    return Outcome::Failed;
  reader.expect();
  if (!readAnswer(reader, answer)) return unread(reader);
  if (reader.leftOver()) answer.lastOnConnection = true;
  return Outcome::Answered;
}

// A request line's resource: printable ASCII without blanks, as percent-encoding leaves it.
bool isPlainResource(std::string_view resource) {
  return !resource.empty() && std::all_of(resource.begin(), resource.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
}

// Why the scheduler cannot be asked as it is named, or the requests could not carry the
// user as a header value, as a sentence for the user; empty when they can.
std::string addressFault(const SchedulerAddress& address, const std::string& user) {
  if (hasControlCharacter(user))
    return tr("der Benutzername \"") + visibleName(user) +
           tr("\" (CUPS_USER oder User in client.conf) enthält Steuerzeichen");
  if (hasControlCharacter(address.host))
    return tr("der Name des CUPS-Dienstes \"") + visibleName(address.text()) + tr("\" enthält Steuerzeichen");
  if (!address.invalidPort.empty())
    return tr("die Portnummer \"") + visibleName(address.invalidPort) +
           tr("\" des CUPS-Dienstes ist ungültig (erlaubt sind 1 bis 65535)");
  return {};
}

// Why an answer did not count, as a German sentence about the scheduler.
std::string refusalText(const std::string& scheduler, int status) {
  if (status == 401) return scheduler + tr(" verlangt eine Anmeldung");
  if (status == 426) return scheduler + tr(" verlangt eine verschlüsselte Verbindung");
  return scheduler + tr(" lehnt die Anfrage ab (HTTP-Status ") + std::to_string(status) + ")";
}

}  // namespace

HttpTransport::HttpTransport(SchedulerAddress address, std::string user, int connectTimeoutMs, int ioTimeoutMs,
                             HostResolver resolver)
    : address_(std::move(address)),
      user_(std::move(user)),
      connectTimeoutMs_(connectTimeoutMs),
      ioTimeoutMs_(ioTimeoutMs),
      resolver_(std::move(resolver)),
      unusable_(addressFault(address_, user_)) {}

HttpTransport::~HttpTransport() { HttpTransport::close(); }

void HttpTransport::close() { fd_.reset(); }

std::string HttpTransport::scheduler() const { return tr("der CUPS-Dienst unter \"") + visibleName(where()) + "\""; }

bool HttpTransport::connect() {
  close();
  lastFault_ = tr("kein CUPS-Dienst unter \"") + visibleName(where()) + tr("\" erreichbar");
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(connectTimeoutMs_, 0));
  if (address_.isSocket()) {
    sockaddr_un local{};
    local.sun_family = AF_UNIX;
    if (address_.host.size() >= sizeof local.sun_path) return false;
    std::memcpy(local.sun_path, address_.host.data(), address_.host.size());
    fd_ = connectedSocket(AF_UNIX, reinterpret_cast<const sockaddr*>(&local), sizeof local, deadline);
    if (fd_) lastFault_.clear();
    return static_cast<bool>(fd_);
  }
  const std::vector<Endpoint> endpoints =
      resolver_.resolve(address_.host, address_.port, millisecondsLeft(deadline));
  if (endpoints.empty())
    lastFault_ = tr("der Rechner \"") + visibleName(address_.host) + tr("\" des CUPS-Dienstes ist nicht zu finden");
  for (const Endpoint& each : endpoints) {
    if (fd_ || (&each != &endpoints.front() && millisecondsLeft(deadline) == 0)) break;
    const auto* address = reinterpret_cast<const sockaddr*>(&each.address);
    fd_ = connectedSocket(each.family, address, each.length, deadline);
  }
  if (!fd_) return false;
  // The head and the body go in separate writes: no waiting for the first one's ACK.
  const int on = 1;
  ::setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  lastFault_.clear();
  return true;
}

std::optional<Message> HttpTransport::exchange(const Message& request, const std::string& resource,
                                               const Document* document) {
  wantsAnotherClient_ = false;
  lastFault_ = unusable_;
  if (!unusable_.empty()) return std::nullopt;
  if (!isPlainResource(resource)) {
    lastFault_ = tr("die Anfrage an ") + scheduler() + tr(" hat eine ungültige Adresse");
    return std::nullopt;
  }
  const std::string ipp = request.encode();
  bool sentAgain = false;
  for (;;) {
    if (fd_ && !quietlyOpen(fd_.get())) close();
    const bool kept = static_cast<bool>(fd_);
    if (!kept && !connect()) return std::nullopt;

    std::string head = "POST " + resource + " HTTP/1.1\r\n";
    head += "Host: " + (address_.isSocket() ? std::string("localhost") : address_.text()) + "\r\n";
    head += "User-Agent: seitwerk\r\n";
    head += "Content-Type: application/ipp\r\n";
    if (document != nullptr)
      head += "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n";
    else
      head += "Content-Length: " + std::to_string(ipp.size()) + "\r\n";
    if (sayPeerCred_) head += "Authorization: PeerCred " + user_ + "\r\n";
    head += "\r\n";

    Answer answer;
    const Outcome outcome = converse(fd_.get(), ioTimeoutMs_, head, ipp, document, answer);
    if (outcome != Outcome::Answered) {
      close();
      // A kept connection the scheduler had given up: the request once more on a new
      // one. A document is never sent again from here; its caller decides that.
      if (outcome == Outcome::BrokenBeforeAnswer && kept && document == nullptr && !sentAgain) {
        sentAgain = true;
        continue;
      }
      lastFault_ =
          scheduler() + (outcome == Outcome::Garbled ? tr(" antwortet unverständlich") : tr(" antwortet nicht"));
      return std::nullopt;
    }
    if (answer.lastOnConnection) close();
    if (answer.status == 200) {
      std::optional<Message> message = Message::decode(answer.body);
      if (message && message->answers(request)) return message;
      close();
      lastFault_ = scheduler() + tr(" antwortet unverständlich");
      return std::nullopt;
    }
    // After a refusal the connection starts afresh: the scheduler may still wait for a
    // document that did not come.
    close();
    // Over the Unix socket the scheduler learns who is there from the socket itself, once
    // it is told to look; over TCP that tells it nothing.
    if (answer.status == 401 && address_.isSocket() && !sayPeerCred_) {
      sayPeerCred_ = true;
      continue;
    }
    if (answer.status == 401 || answer.status == 426) wantsAnotherClient_ = true;
    lastFault_ = refusalText(scheduler(), answer.status);
    return std::nullopt;
  }
}

}  // namespace seitwerk::ipp
