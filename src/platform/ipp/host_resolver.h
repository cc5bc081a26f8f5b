// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The addresses of a scheduler's host, found within a time. The system's lookup
// (getaddrinfo) waits as long as its name servers take and cannot be given up on, so it
// runs on a thread of its own; when the time is out the thread is left to end by itself.

#include <sys/socket.h>

#include <functional>
#include <string>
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
  std::vector<Endpoint> resolve(const std::string& host, int port, int timeoutMs) const;

  static std::vector<Endpoint> systemLookup(const std::string& host, int port);

 private:
  Lookup lookup_;
};

}  // namespace seitwerk::ipp
