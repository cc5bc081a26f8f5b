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

// The last of the thread and the waits to go frees it.
struct HostResolver::PendingLookup {
  std::mutex mutex;
  std::condition_variable done;
  // Set under the mutex together with the endpoints. It tells a lookup that ended with no address
  // from one still running, since both leave the list empty.
  bool finished = false;
  std::vector<Endpoint> endpoints;
};

HostResolver::HostResolver(Lookup lookup) : lookup_(lookup ? std::move(lookup) : Lookup(systemLookup)) {}

std::vector<Endpoint> HostResolver::systemLookup(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
  std::vector<Endpoint> endpoints;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    // The size check keeps the copy below within the endpoint's storage.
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

std::shared_ptr<HostResolver::PendingLookup> HostResolver::startLookup(const std::string& host, int port) const {
  auto pending = std::make_shared<PendingLookup>();
  // Captures copies and the shared state, not this: the thread may outlive the resolver.
  BackgroundThreads::startDetached([pending, lookup = lookup_, host, port] {
    std::vector<Endpoint> endpoints;
    try {
      endpoints = lookup(host, port);
    } catch (...) {
      endpoints.clear();  // nothing may leave the thread: the host is not found
    }
    // Locked only after the lookup has returned, so a wait can time out while the lookup still
    // blocks.
    const std::lock_guard lock(pending->mutex);
    pending->endpoints = std::move(endpoints);
    pending->finished = true;
    pending->done.notify_all();
  });
  return pending;
}

std::vector<Endpoint> HostResolver::resolve(const std::string& host, int port, int timeoutMs) {
  const std::pair<std::string, int> key{host, port};
  // A new key gets a null entry here, which the next line fills with a started lookup.
  std::shared_ptr<PendingLookup>& underWay = underWay_[key];
  if (!underWay) underWay = startLookup(host, port);
  const std::shared_ptr<PendingLookup> pending = underWay;
  std::unique_lock lock(pending->mutex);
  // On a timeout the entry stays in the map. If a lookup takes 3 s and the wait is 2 s, this call
  // returns none, and one made 2 s later gets the result at once, even with a timeout of 0, as the
  // flag is tested before waiting.
  if (!pending->done.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                              [&] { return pending->finished; }))
    return {};
  std::vector<Endpoint> endpoints = std::move(pending->endpoints);
  lock.unlock();
  // Answers are not cached: the next call looks the host up afresh. The local pointer still holds
  // the state, as the map's reference ends here.
  underWay_.erase(key);
  return endpoints;
}

}  // namespace seitwerk::ipp
