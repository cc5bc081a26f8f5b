// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/scheduler_transport.h"

#include "platform/ipp/cups_library.h"
#include "platform/ipp/libcups_transport.h"
#include "platform/text/translation.h"

namespace seitwerk::ipp {

// own_ is built from address_ because the parameter has already been moved from. An empty
// makeLibcups is replaced by a factory for the real LibcupsTransport.
SchedulerTransport::SchedulerTransport(SchedulerAddress address, std::string user, bool encryptionRequired,
                                       MakeLibcups makeLibcups)
    : address_(std::move(address)),
      makeLibcups_(makeLibcups ? std::move(makeLibcups)
                               : [](const SchedulerAddress& at, bool encrypt) -> std::unique_ptr<Transport> {
        return std::make_unique<LibcupsTransport>(at, encrypt);
      }),
      own_(address_, std::move(user)),
      encrypt_(encryptionRequired),
      useLibcups_(encryptionRequired) {}

// Makes the libcups transport when it is first wanted. A missing library is remembered in
// unusable_, so later calls return null without trying to load it again.
Transport* SchedulerTransport::libcups() {
  if (!libcups_ && unusable_.empty()) {
    try {
      libcups_ = makeLibcups_(address_, encrypt_);
    } catch (const CupsLibrary::Missing& missing) {
      unusable_ = tr("der CUPS-Dienst unter \"") + address_.text() +
                  tr("\" verlangt Verschlüsselung oder eine Anmeldung; dafür wird die CUPS-Bibliothek ") +
                  CupsLibrary::kFileName + tr(" gebraucht (Paket libcups2): ") + missing.what();
    }
  }
  return libcups_.get();
}

std::optional<Message> SchedulerTransport::exchange(const Message& request, const std::string& resource,
                                                    const Document* document) {
  lastFault_ = own_.unusable();
  if (!lastFault_.empty()) return std::nullopt;
  if (!useLibcups_) {
    std::optional<Message> answer = own_.exchange(request, resource, document);
    lastFault_ = own_.lastFault();
    // Only a refusal that another client could overcome goes on to libcups; other failures are
    // returned as they are. The same request is then sent again, and the document is run a second
    // time from its beginning.
    if (answer || !own_.wantsAnotherClient()) return answer;
    // Stays set, so later exchanges go straight to libcups without being refused first.
    useLibcups_ = true;
  }
  Transport* other = libcups();
  if (!other) {
    lastFault_ = unusable_;
    return std::nullopt;
  }
  std::optional<Message> answer = other->exchange(request, resource, document);
  lastFault_ = other->lastFault();
  return answer;
}

void SchedulerTransport::close() {
  own_.close();
  // Null as long as no exchange has needed libcups.
  if (libcups_) libcups_->close();
}

}  // namespace seitwerk::ipp
