// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/libcups_transport.h"

#include <algorithm>
#include <cstring>

#include "platform/os/visible_text.h"
#include "platform/text/translation.h"

namespace seitwerk::ipp {

namespace {

// The octets of a message read into libcups' form and back.
struct Octets {
  std::string bytes;
  std::size_t at = 0;
};

ssize_t readOctets(void* source, ipp_uchar_t* buffer, size_t length) {
  auto& octets = *static_cast<Octets*>(source);
  // The caller may ask for more than is left, so the count is cut to the rest: with 10 octets held
  // and 8 already read, a request for 4 gives 2, and the next gives 0. Since at grows only by that
  // count, it never passes the size and the subtraction cannot wrap.
  const std::size_t n = std::min(length, octets.bytes.size() - octets.at);
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): octets of a message, no string
  std::memcpy(buffer, octets.bytes.data() + octets.at, n);
  octets.at += n;
  return static_cast<ssize_t>(n);
}

ssize_t writeOctets(void* destination, ipp_uchar_t* buffer, size_t length) {
  static_cast<Octets*>(destination)->bytes.append(reinterpret_cast<const char*>(buffer), length);
  return static_cast<ssize_t>(length);
}

// A null password tells libcups to give up on that authentication instead of prompting on the
// terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Why libcups brought no answer, as a German sentence about the scheduler.
std::string faultText(const std::string& scheduler, ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return scheduler + tr(" verlangt eine Anmeldung, die ohne Passwortabfrage nicht gelingt");
    case IPP_STATUS_ERROR_CUPS_PKI:
    case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
      return scheduler + tr(" verlangt eine verschlüsselte Verbindung, die nicht zustande kommt");
    default: return scheduler + tr(" antwortet nicht");
  }
}

}  // namespace

LibcupsTransport::LibcupsTransport(SchedulerAddress address, bool encrypt)
    : address_(std::move(address)), encrypt_(encrypt) {
  cups_.cupsSetPasswordCB2(noPassword, nullptr);
}

// The connection has to be closed here in the body, while cups_, through which httpClose is
// called, still exists; members are destroyed only afterwards.
LibcupsTransport::~LibcupsTransport() { LibcupsTransport::close(); }

http_t* LibcupsTransport::connection() {
  // An open connection is reused. After a failed attempt http_ stays null, so the next exchange
  // tries again.
  if (!http_)
    http_ = cups_.httpConnect2(address_.host.c_str(), address_.port, nullptr, AF_UNSPEC,
                               encrypt_ ? HTTP_ENCRYPTION_REQUIRED : HTTP_ENCRYPTION_IF_REQUESTED, 1,
                               kConnectTimeoutMs, nullptr);
  return http_;
}

void LibcupsTransport::close() {
  if (http_) cups_.httpClose(http_);
  // Reset so that a second close() does nothing and connection() opens a new one.
  http_ = nullptr;
}

std::optional<Message> LibcupsTransport::exchange(const Message& request, const std::string& resource,
                                                  const Document* document) {
  const std::string scheduler = tr("der CUPS-Dienst unter \"") + visibleName(where()) + "\"";
  lastFault_.clear();
  http_t* http = connection();
  if (!http) {
    lastFault_ = tr("kein CUPS-Dienst unter \"") + visibleName(where()) + tr("\" erreichbar");
    return std::nullopt;
  }
  // The request reaches libcups by way of its wire form: Message encodes it, and ippReadIO parses
  // those octets into an ipp_t. IPP_STATE_DATA means that the end-of-attributes tag was reached,
  // so the request was read whole.
  Octets question{request.encode()};
  ipp_t* asked = cups_.ippNew();
  if (cups_.ippReadIO(&question, readOctets, 1, nullptr, asked) != IPP_STATE_DATA) {
    cups_.ippDelete(asked);
    return std::nullopt;
  }
  ipp_t* answer = nullptr;
  if (!document) {
    answer = cups_.cupsDoRequest(http, asked, resource.c_str());  // takes the request
  } else {
    bool sent = cups_.cupsSendRequest(http, asked, resource.c_str(), CUPS_LENGTH_VARIABLE) == HTTP_STATUS_CONTINUE;
    // Unlike cupsDoRequest, cupsSendRequest leaves the request with its caller, so it is deleted
    // here whether or not sending worked.
    cups_.ippDelete(asked);
    sent = sent && (*document)([&](std::string_view bytes) {
             return cups_.cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
           });
    // Read even after a failed write: without an answer of its own, libcups would report
    // the status of the request before.
    answer = cups_.cupsGetResponse(http, resource.c_str());
    // An answer to a document that was not handed over whole does not count as one; dropping it
    // leads into the failure path below, which closes the connection.
    if (!sent) {
      cups_.ippDelete(answer);
      answer = nullptr;
    }
  }
  if (!answer) {
    lastFault_ = faultText(scheduler, cups_.cupsLastError());
    close();
    return std::nullopt;
  }
  Octets octets;
  // ippWriteIO continues from the message's state, and an answer already read is past its header
  // and attributes. Set back to idle, it is written from the start.
  cups_.ippSetState(answer, IPP_STATE_IDLE);
  const bool written = cups_.ippWriteIO(&octets, writeOctets, 1, nullptr, answer) == IPP_STATE_DATA;
  cups_.ippDelete(answer);
  std::optional<Message> decoded = written ? Message::decode(octets.bytes) : std::nullopt;
  // An answer with another request id means the connection is out of step, so it is closed rather
  // than reused.
  if (decoded && decoded->answers(request)) return decoded;
  lastFault_ = scheduler + tr(" antwortet unverständlich");
  close();
  return std::nullopt;
}

}  // namespace seitwerk::ipp
