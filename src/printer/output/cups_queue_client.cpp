// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_queue_client.h"

#include "platform/ipp/queue_names.h"

namespace seitwerk {

using ipp::Group;
using ipp::ValueTag;

// Builds IPP requests about one queue, numbered in sequence, and passes them to the transport the
// object owns. nameQueue comes before question and resource, which read the stored name and URI at
// the time of each call.
CupsQueueClient::CupsQueueClient(std::unique_ptr<ipp::Transport> transport, std::string user)
    : transport_(std::move(transport)), user_(std::move(user)) {}

void CupsQueueClient::nameQueue(std::string queue, std::string uri) {
  queue_ = std::move(queue);
  printerUri_ = std::move(uri);
}

std::string CupsQueueClient::resource() const { return ipp::queueResource(queue_); }

ipp::Message CupsQueueClient::question(std::uint16_t operation) {
  ipp::Message message = bareQuestion(operation);
  message.addString(Group::Operation, ValueTag::Uri, "printer-uri", printerUri_);
  message.addString(Group::Operation, ValueTag::Name, "requesting-user-name", user_);
  return message;
}

ipp::Message CupsQueueClient::bareQuestion(std::uint16_t operation) {
  // The counter is raised before use, so the first request carries id 1; question draws its ids
  // from here too.
  return ipp::Message::request(operation, ++lastRequestId_);
}

std::optional<ipp::Message> CupsQueueClient::request(const ipp::Message& question, const std::string& resource,
                                                     const ipp::Transport::Document* document) {
  return transport_->exchange(question, resource, document);
}

std::optional<ipp::Message> CupsQueueClient::successful(std::optional<ipp::Message> answer) {
  // A refusal becomes nullopt, just like an answer that never came, so a caller who needs the
  // status must read it beforehand.
  if (answer && !answer->succeeded()) return std::nullopt;
  return answer;
}

}  // namespace seitwerk
