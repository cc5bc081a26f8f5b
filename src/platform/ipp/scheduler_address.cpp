// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ipp/scheduler_address.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/text/ascii_text.h"

namespace seitwerk::ipp {

namespace {

constexpr const char* kLocalSocket = "/run/cups/cups.sock";
constexpr int kIppPort = 631;

// A port number 1..65535, or none.
std::optional<int> portNumber(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text has to be the number: "631x" ends early and "" is an error. The range test then
  // turns away what fits an int but no port, such as "0" or "70000".
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
  return port;
}

int defaultPort(const Environment& environment) {
  return portNumber(environment.value("IPP_PORT")).value_or(kIppPort);
}

std::string serverRoot(const Environment& environment) {
  const std::string root = environment.value("CUPS_SERVERROOT");
  return root.empty() ? "/etc/cups" : root;
}

// The user's file of that name under ~/.cups, or "" without a HOME.
std::string userFile(const Environment& environment, const std::string& name) {
  const std::string home = environment.value("HOME");
  return home.empty() ? std::string() : home + "/.cups/" + name;
}

// The value of the last line "Directive value" in the file (names in any case, "#"
// begins a comment), or none when no line sets it or the file cannot be read.
std::optional<std::string> directive(const std::string& path, std::string_view name) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  std::optional<std::string> value;
  // Reads on to the end of the file instead of stopping at a match, so that a later line replaces
  // an earlier one.
  for (std::string line; std::getline(in, line);) {
    std::string_view text = line;
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = trimmed(text);
    const std::size_t blank = text.find_first_of(" \t");
    // A directive without a value has no blank left after trimming; it is skipped and does not
    // undo a value set above it.
    if (blank == std::string_view::npos) continue;
    if (!sameWord(text.substr(0, blank), name)) continue;
    value = std::string(trimmed(text.substr(blank)));
  }
  return value;
}

// A client.conf setting: the user's file wins over the system's.
std::optional<std::string> clientSetting(const Environment& environment, std::string_view name) {
  // Decided setting by setting: a user's file that lacks this name still leaves the system's file
  // to be asked.
  if (auto value = directive(userFile(environment, "client.conf"), name)) return value;
  return directive(serverRoot(environment) + "/client.conf", name);
}

std::optional<std::string> nonEmpty(const Environment& environment, const std::string& name) {
  std::string value = environment.value(name);
  if (value.empty()) return std::nullopt;
  return value;
}

bool exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

std::string SchedulerAddress::text() const {
  if (isSocket()) return host;
  // The brackets keep an IPv6 address's own colons apart from the port's: "::1" and 631 give
  // "[::1]:631".
  const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return name + ":" + std::to_string(port);
}

SchedulerAddress schedulerNamed(std::string_view name, const Environment& environment) {
  name = trimmed(name);
  // Cut first, since in "host:8631/version=1.1" the suffix would otherwise end up in the port and
  // make it unreadable as a number.
  if (const std::size_t version = name.find("/version="); version != std::string_view::npos)
    name = name.substr(0, version);
  SchedulerAddress address;
  address.port = defaultPort(environment);
  if (!name.empty() && name.front() == '/') {
    address.host = std::string(name);
    return address;
  }
  std::string_view port;
  if (!name.empty() && name.front() == '[') {
    const std::size_t close = name.find(']');
    if (close != std::string_view::npos) {
      // In "[::1]:8631" the bracket closes at index 4, so the port is "8631" and the name "::1".
      // The port has to be taken before name is narrowed.
      if (name.substr(close + 1).starts_with(':')) port = name.substr(close + 2);
      name = name.substr(1, close - 1);
    }
  } else if (const std::size_t colon = name.rfind(':');
             colon != std::string_view::npos && name.find(':') == colon) {  // one colon: host:port
    // A bare "::1" has more than one colon and does not come here: it stays whole, with the
    // default port.
    port = name.substr(colon + 1);
    name = name.substr(0, colon);
  }
  // ":8631" names only a port, which leaves the host empty and so means localhost.
  address.host = name.empty() ? std::string("localhost") : std::string(name);
  // "host:99999" keeps the default in port and "99999" in invalidPort; "host:abc" just gets the
  // default port.
  if (const auto number = portNumber(port))
    address.port = *number;
  else if (!port.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    address.invalidPort = std::string(port);  // a number, but none of a port
  return address;
}

SchedulerAddress configuredScheduler(const Environment& environment) {
  return configuredScheduler(environment, kLocalSocket);
}

// localSocket must begin with "/", or schedulerNamed() would take it for a host name.
SchedulerAddress configuredScheduler(const Environment& environment, const std::string& localSocket) {
  if (const auto server = nonEmpty(environment, "CUPS_SERVER")) return schedulerNamed(*server, environment);
  if (const auto server = clientSetting(environment, "ServerName"); server && !server->empty())
    return schedulerNamed(*server, environment);
  if (exists(localSocket)) return schedulerNamed(localSocket, environment);
  return schedulerNamed("localhost", environment);
}

bool encryptionRequired(const Environment& environment) {
  // A non-empty CUPS_ENCRYPTION settles it alone: with "Never" there, a "Required" in client.conf
  // is not looked at.
  std::optional<std::string> setting = nonEmpty(environment, "CUPS_ENCRYPTION");
  if (!setting) setting = clientSetting(environment, "Encryption");
  return setting && (sameWord(*setting, "Required") || sameWord(*setting, "Always"));
}

std::string requestingUser(const Environment& environment) {
  if (const auto user = nonEmpty(environment, "CUPS_USER")) return *user;
  if (const auto user = clientSetting(environment, "User"); user && !user->empty()) return *user;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A user id without an entry also returns 0 but leaves found null, so both are tested. The name
  // lies in buffer and is copied into the returned string before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return "unknown";
}

std::string lpoptionsDefault(const Environment& environment) {
  for (const std::string& path : {userFile(environment, "lpoptions"), serverRoot(environment) + "/lpoptions"}) {
    const auto line = directive(path, "Default");
    if (!line) continue;
    // "NAME[/INSTANCE] [options]"
    const std::string_view text = *line;
    // "laser/draft sides=one-sided" is cut to "laser/draft", then to "laser".
    const std::string_view destination = text.substr(0, text.find_first_of(" \t"));
    const std::string_view name = destination.substr(0, destination.find('/'));
    // A line such as "Default /draft" names no queue, so the next file is tried.
    if (!name.empty()) return std::string(name);
  }
  return {};
}

}  // namespace seitwerk::ipp
