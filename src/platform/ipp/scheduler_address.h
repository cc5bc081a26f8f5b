// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the CUPS scheduler is and who is asking it, found as the CUPS client tools find
// them. The scheduler: CUPS_SERVER; else ServerName in ~/.cups/client.conf, else in
// client.conf in CUPS_SERVERROOT (/etc/cups); else the scheduler's local socket
// /run/cups/cups.sock where it exists; else localhost. A name may end in ":PORT"; without
// one the port is IPP_PORT, else 631. A name that begins with "/" is a Unix socket.

#include <string>
#include <string_view>

#include "platform/os/environment.h"

namespace seitwerk::ipp {

struct SchedulerAddress {
  std::string host;  // a host name, an address ("[::1]" without its brackets), or a socket path
  int port = 631;
  // A port given as a number that is none of a port (0, 99999), as it was given: such
  // an address reaches no scheduler. (A port that is no number is left out.)
  std::string invalidPort = {};
  bool isSocket() const { return !host.empty() && host.front() == '/'; }
  // "/run/cups/cups.sock" or "host:631", as messages name it.
  std::string text() const;
  bool operator==(const SchedulerAddress&) const = default;
};

// A scheduler named as CUPS_SERVER names it: "host", "host:port", "[v6]:port", "/socket".
// A trailing "/version=..." is left out.
SchedulerAddress schedulerNamed(std::string_view name, const Environment& environment);
SchedulerAddress configuredScheduler(const Environment& environment);
// The same with the scheduler's local socket at another place (for tests).
SchedulerAddress configuredScheduler(const Environment& environment, const std::string& localSocket);

// Whether the configuration asks for encrypted connections only: CUPS_ENCRYPTION, else
// Encryption in the client.conf files, is "Required" or "Always".
bool encryptionRequired(const Environment& environment);

// The name the requests carry as requesting-user-name: CUPS_USER, else User in the
// client.conf files, else the name of the real user id.
std::string requestingUser(const Environment& environment);

// The default destination the user's lpoptions (~/.cups/lpoptions, else lpoptions in
// CUPS_SERVERROOT) name with "Default NAME[/INSTANCE]": NAME, or "" when none do.
std::string lpoptionsDefault(const Environment& environment);

}  // namespace seitwerk::ipp
