// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversation with the scheduler about one queue: the requests that name the queue
// and the user who asks, each with a request id of its own, through the transport.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ipp/ipp_message.h"
#include "platform/ipp/ipp_transport.h"

namespace seitwerk {

class CupsQueueClient {
 public:
  CupsQueueClient(std::unique_ptr<ipp::Transport> transport, std::string user);

  // The queue the requests name from now on, by its name and its URI.
  void nameQueue(std::string queue, std::string uri);
  const std::string& queue() const { return queue_; }
  // "/printers/NAME", where the requests about the queue go.
  std::string resource() const;
  const std::string& user() const { return user_; }
  ipp::Transport& transport() { return *transport_; }

  // A request of the operation with printer-uri and requesting-user-name.
  ipp::Message question(std::uint16_t operation);
  // A request of the operation that names no queue.
  ipp::Message bareQuestion(std::uint16_t operation);
  // One request and its answer; none when no answer came (the connection is closed then).
  std::optional<ipp::Message> request(const ipp::Message& question, const std::string& resource = "/",
                                      const ipp::Transport::Document* document = nullptr);
  // The answer when it came and tells of success.
  static std::optional<ipp::Message> successful(std::optional<ipp::Message> answer);

 private:
  std::unique_ptr<ipp::Transport> transport_;
  std::string user_;
  std::uint32_t lastRequestId_ = 0;
  std::string queue_;
  std::string printerUri_;
};

}  // namespace seitwerk
