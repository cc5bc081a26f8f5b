// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The addresses of a scheduler's host, found within a time. getaddrinfo waits as long as
// its name servers take and cannot be given up on, so it runs on a thread of its own,
// left to end by itself when the time is out. A host has one lookup under way at most: a
// later wait for the same host and port joins it. A lookup that fails finds no host.

#include <sys/socket.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace seitwerk::ipp {

struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

class HostResolver {
 public:
  // The lookup itself, which may block: the host's stream endpoints for the port, none
  // when it has none.
  using Lookup = std::function<std::vector<Endpoint>(const std::string& host, int port)>;

  // The system's lookup unless another is given.
  explicit HostResolver(Lookup lookup = {});

  // None when the host has no address or none was found within timeoutMs.
  std::vector<Endpoint> resolve(const std::string& host, int port, int timeoutMs);

  static std::vector<Endpoint> systemLookup(const std::string& host, int port);

 private:
  // What a lookup's thread shares with the waits for it.
  struct PendingLookup;
  std::shared_ptr<PendingLookup> startLookup(const std::string& host, int port) const;

  Lookup lookup_;
  // The lookups given up on that have not been waited for to their end, by host and port.
  std::map<std::pair<std::string, int>, std::shared_ptr<PendingLookup>> underWay_;
};

}  // namespace seitwerk::ipp
