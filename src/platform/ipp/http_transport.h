// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IPP over HTTP/1.1, unencrypted, to a scheduler on a Unix socket or a TCP port: a local
// scheduler is reached without the CUPS client library and its TLS and Kerberos stack.
// The connection is kept between requests and made again when the scheduler closed it.
// A request goes with its length; a document follows it in chunks, after "100 Continue"
// (or after a second without one). Over a Unix socket a scheduler that asks who is there
// is told by the socket's credentials ("PeerCred", as the CUPS tools do); one that asks
// for encryption (426) or another authentication (401) leaves the request unanswered and
// wantsAnotherClient() true.
//
// Every wait is bounded: a connection by connectTimeoutMs, its host name's lookup
// included; every answer as a whole, however its bytes come, and every write of a piece
// of the request by ioTimeoutMs. Writes never raise SIGPIPE.
//
// Nothing is sent that would make the scheduler read another request than the one meant:
// a user name or a host with a control character leaves the transport unusable, a
// resource that is not percent-encoded is refused, and an answer counts only with the
// request's id, in IPP/1 or IPP/2 (else the connection is closed).

#include <string>

#include "platform/ipp/host_resolver.h"
#include "platform/ipp/ipp_transport.h"
#include "platform/ipp/scheduler_address.h"
#include "platform/os/file_descriptor.h"

namespace seitwerk::ipp {

class HttpTransport : public Transport {
 public:
  static constexpr int kConnectTimeoutMs = 3000;
  static constexpr int kIoTimeoutMs = 10000;
  // The largest answer taken; a longer one counts as malformed.
  static constexpr std::size_t kLongestAnswer = 4u << 20;

  // A host name is looked up by the resolver, within the connection's time.
  HttpTransport(SchedulerAddress address, std::string user, int connectTimeoutMs = kConnectTimeoutMs,
                int ioTimeoutMs = kIoTimeoutMs, HostResolver resolver = HostResolver());
  ~HttpTransport() override;
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  std::optional<Message> exchange(const Message& request, const std::string& resource,
                                  const Document* document = nullptr) override;
  void close() override;
  std::string where() const override { return address_.text(); }
  std::string unusable() const override { return unusable_; }
  std::string lastFault() const override { return lastFault_; }

  // The last exchange was refused for want of encryption or of an authentication that
  // only the CUPS client library gives.
  bool wantsAnotherClient() const { return wantsAnotherClient_; }

 private:
  bool connect();
  // "der CUPS-Dienst unter "WHERE"", to begin a sentence about it.
  std::string scheduler() const;

  SchedulerAddress address_;
  std::string user_;
  int connectTimeoutMs_;
  int ioTimeoutMs_;
  HostResolver resolver_;
  FileDescriptor fd_;
  std::string unusable_;
  std::string lastFault_;
  bool wantsAnotherClient_ = false;
  // The scheduler asked who is there once: every later request says it at once.
  bool sayPeerCred_ = false;
};

}  // namespace seitwerk::ipp
