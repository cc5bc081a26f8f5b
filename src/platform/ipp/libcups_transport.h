// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IPP through libcups, for a scheduler that asks for what the program's own client does
// not speak: TLS (when the scheduler asks, or from the start when encryption is
// required) and its authentication (PeerCred, local certificates, Kerberos). It never
// asks for a password: nobody could type it while the menu owns the terminal, so such a
// scheduler's refusal stands.

#include <string>

#include "platform/ipp/cups_library.h"
#include "platform/ipp/ipp_transport.h"
#include "platform/ipp/scheduler_address.h"

namespace seitwerk::ipp {

class LibcupsTransport : public Transport {
 public:
  // Throws CupsLibrary::Missing when libcups cannot be loaded.
  LibcupsTransport(SchedulerAddress address, bool encrypt);
  ~LibcupsTransport() override;
  LibcupsTransport(const LibcupsTransport&) = delete;
  LibcupsTransport& operator=(const LibcupsTransport&) = delete;

  std::optional<Message> exchange(const Message& request, const std::string& resource,
                                  const Document* document = nullptr) override;
  void close() override;
  std::string where() const override { return address_.text(); }
  std::string lastFault() const override { return lastFault_; }

 private:
  static constexpr int kConnectTimeoutMs = 3000;

  http_t* connection();

  CupsLibrary cups_;
  SchedulerAddress address_;
  bool encrypt_;
  http_t* http_ = nullptr;
  std::string lastFault_;
};

}  // namespace seitwerk::ipp
