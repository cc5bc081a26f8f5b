// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A way to the CUPS scheduler: one request and its answer, a document streamed after the
// request where there is one. The connection is the transport's: made when it is first
// wanted, closed after any failure, and made again at the next exchange, so that a
// restarted scheduler is reached again.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ipp/ipp_message.h"

namespace seitwerk::ipp {

class Transport {
 public:
  // Hands a document's bytes to write, in order, and returns false as soon as write does
  // (or the bytes cannot be had). It may be called again for the same document.
  using Write = std::function<bool(std::string_view)>;
  using Document = std::function<bool(const Write& write)>;

  virtual ~Transport() = default;
  // Sends the request to the resource ("/", "/printers/Q", "/jobs/"), then the
  // document's bytes when there is one, and reads the answer. None when no complete
  // answer came: the scheduler unreachable or gone, a malformed answer, a document not
  // written whole; the connection is closed then.
  virtual std::optional<Message> exchange(const Message& request, const std::string& resource,
                                          const Document* document = nullptr) = 0;
  virtual void close() = 0;
  // Where the scheduler is, as the messages name it ("/run/cups/cups.sock", "host:631").
  virtual std::string where() const = 0;
  // Why the scheduler cannot be spoken to at all, as a German sentence (the library it
  // needs is missing); empty while nothing says so.
  virtual std::string unusable() const { return {}; }
  // Why the last exchange brought no answer, as a German sentence without its full stop
  // ("der CUPS-Dienst unter ... verlangt eine Anmeldung"); empty after an answer.
  virtual std::string lastFault() const { return {}; }
};

}  // namespace seitwerk::ipp
