// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/host_resolver.h"

#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/os/background_threads.h"

namespace seitwerk::ipp {

namespace {

// What the lookup's thread and its caller share; the last of them to go frees it.
struct PendingLookup {
  std::mutex mutex;
  std::condition_variable done;
  // Tells a lookup that ended without endpoints from one still running; read and written under the
  // mutex.
  bool finished = false;
  std::vector<Endpoint> endpoints;
};

}  // namespace

// An empty std::function would throw when called, so the system's lookup takes its place.
HostResolver::HostResolver(Lookup lookup) : lookup_(lookup ? std::move(lookup) : Lookup(systemLookup)) {}

std::vector<Endpoint> HostResolver::systemLookup(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
  std::vector<Endpoint> endpoints;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    // A longer address would overrun the endpoint's storage in the copy below.
    if (each->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Endpoint endpoint;
    std::memcpy(&endpoint.address, each->ai_addr, each->ai_addrlen);
    endpoint.length = each->ai_addrlen;
    endpoint.family = each->ai_family;
    endpoints.push_back(endpoint);
  }
  ::freeaddrinfo(found);
  return endpoints;
}

std::vector<Endpoint> HostResolver::resolve(const std::string& host, int port, int timeoutMs) const {
  const auto pending = std::make_shared<PendingLookup>();
  // Captured by value: after a timeout the thread runs on when the caller's strings, and perhaps
  // this resolver, are gone.
  BackgroundThreads::startDetached([pending, lookup = lookup_, host, port] {
    // Looked up before locking, since wait_for needs the mutex back to return on time.
    std::vector<Endpoint> endpoints = lookup(host, port);
    const std::lock_guard lock(pending->mutex);
    pending->endpoints = std::move(endpoints);
    pending->finished = true;
    pending->done.notify_all();
  });
  std::unique_lock lock(pending->mutex);
  // The predicate is tested first, so a result already there counts even with a timeout of 0.
  if (!pending->done.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                              [&] { return pending->finished; }))
    return {};
  return std::move(pending->endpoints);
}

}  // namespace seitwerk::ipp
