// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The way to the scheduler that a CUPS queue uses: the program's own client (HTTP, no
// TLS) while the scheduler takes it, which a local one does; libcups, loaded then, for
// the rest of the run once the scheduler asks for encryption or an authentication the
// own client does not give, and from the start when the configuration requires
// encryption. The request that was refused goes again through libcups at once.

#include <functional>
#include <memory>
#include <string>

#include "platform/ipp/http_transport.h"
#include "platform/ipp/ipp_transport.h"
#include "platform/ipp/scheduler_address.h"

namespace seitwerk::ipp {

class SchedulerTransport : public Transport {
 public:
  // Makes the libcups transport; throws CupsLibrary::Missing when libcups is not there.
  using MakeLibcups = std::function<std::unique_ptr<Transport>(const SchedulerAddress&, bool encrypt)>;

  SchedulerTransport(SchedulerAddress address, std::string user, bool encryptionRequired,
                     MakeLibcups makeLibcups = {});

  std::optional<Message> exchange(const Message& request, const std::string& resource,
                                  const Document* document = nullptr) override;
  void close() override;
  std::string where() const override { return address_.text(); }
  // The own client's, or once libcups is used, libcups'.
  std::string lastFault() const override { return lastFault_; }

  // Set when the own client's header values are unusable (the same hold for libcups),
  // or once the scheduler asked for libcups and it is missing.
  std::string unusable() const override { return own_.unusable().empty() ? unusable_ : own_.unusable(); }

 private:
  Transport* libcups();

  SchedulerAddress address_;
  MakeLibcups makeLibcups_;
  HttpTransport own_;
  std::unique_ptr<Transport> libcups_;
  bool encrypt_;
  bool useLibcups_;
  std::string unusable_;
  std::string lastFault_;
};

}  // namespace seitwerk::ipp
