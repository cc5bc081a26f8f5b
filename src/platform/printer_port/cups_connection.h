#pragma once
// The connection to a CUPS scheduler, owned: made when it is first wanted, closed on
// every path (a failure, a scheduler that went away, the owner's end), and made again
// at the next want, so that a restarted scheduler is reached again.

#include <string>

#include "platform/printer_port/cups_library.h"

namespace seitwerk {

class CupsConnection {
 public:
  CupsConnection(const CupsLibrary& cups, std::string server) : cups_(cups), server_(std::move(server)) {}
  ~CupsConnection() { close(); }
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // The open connection, made now if there is none; null while the scheduler cannot be
  // reached.
  http_t* get();
  // Closes it after a failure: the next get() connects again.
  void close();
  const std::string& server() const { return server_; }

 private:
  static constexpr int kConnectTimeoutMs = 3000;

  const CupsLibrary& cups_;
  std::string server_;
  http_t* http_ = nullptr;
};

}  // namespace seitwerk
