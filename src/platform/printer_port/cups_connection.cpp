/*
 * Opens the scheduler connection on demand; http_ stays null after a failed attempt or close(), so
 * the next get() tries again.
 */
#include "platform/printer_port/cups_connection.h"

namespace seitwerk {

http_t* CupsConnection::get() {
  if (!http_)
    http_ = cups_.httpConnect2(server_.c_str(), cups_.ippPort(), nullptr, AF_UNSPEC,
                               HTTP_ENCRYPTION_IF_REQUESTED, 1, kConnectTimeoutMs, nullptr);
  return http_;
}

void CupsConnection::close() {
  if (http_) cups_.httpClose(http_);
  http_ = nullptr;
}

}  // namespace seitwerk
