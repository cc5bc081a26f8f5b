// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ipp_everywhere_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace seitwerk::testing {

namespace fs = std::filesystem;

namespace {

// Keeps two child processes running for the life of the object: a D-Bus daemon and ippeveprinter.
// The constructor starts the bus first, because the printer is handed the bus address in its
// environment, and then polls the chosen port until a connection succeeds. uri() is built from
// that port, while documents() and log() read back what the children leave in the temporary
// directory. The printer is ended before the bus it was pointed at.
constexpr const char* kPrinter = "/usr/sbin/ippeveprinter";
constexpr const char* kBus = "/usr/bin/dbus-daemon";

// A port that nobody listens on now.
int freePort() {
  // sin_port stays 0, so bind lets the kernel choose the port and getsockname reads it back. The
  // socket is closed again so that the printer can bind the port itself.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  if (port == 0) throw std::runtime_error("no free local port");
  return port;
}

// A completed TCP connection on loopback counts as an answer; no IPP request is sent.
bool answers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return connected;
}

// Runs the program with its output in the log file; the child's pid.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& log) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only the descriptor from open is closed on exec; the copies that dup2 makes on 1 and 2 stay
    // open in the program.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    // putenv keeps the pointer instead of copying, which works here because the strings live in
    // the child's memory until execv replaces it.
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // A failed execv shows only as the child's exit status 127, so a valid pid does not mean that
  // the program runs.
  return pid;
}

// Waits for the child after the signal so that no zombie stays, then sets the pid to -1, which
// makes a second call do nothing. The guard also keeps 0 and -1 away from kill, where they would
// mean a whole process group or every process that may be signalled.
void end(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
}

}  // namespace

std::string IppEverywherePrinter::unavailableReason() {
  if (::access(kPrinter, X_OK) != 0) return std::string(kPrinter) + " (cups-ipp-utils) is not installed";
  if (::access(kBus, X_OK) != 0) return std::string(kBus) + " (dbus-daemon) is not installed";
  return {};
}

IppEverywherePrinter::IppEverywherePrinter(Options options) : port_(freePort()) {
  const std::string bus = "unix:path=" + directory_.file("bus.sock");
  bus_ = spawn({kBus, "--session", "--nofork", "--nopidfile", "--address=" + bus}, {}, directory_.file("bus.log"));
  // Waits up to about 2 seconds (200 times 10 ms) for the socket file. Running out of attempts is
  // not an error here; the port check below decides.
  for (int attempt = 0; attempt < 200 && !fs::exists(directory_.file("bus.sock")); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const std::string spool = directory_.file("documents");
  fs::create_directory(spool);
  // The scheduler's backend and this printer may run as other users.
  fs::permissions(directory_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(spool, fs::perms::all);
  std::vector<std::string> arguments = {kPrinter,
                                        "-v",
                                        "-r",
                                        "off",
                                        "-n",
                                        "localhost",
                                        "-p",
                                        std::to_string(port_),
                                        "-d",
                                        spool,
                                        "-k",
                                        "-s",
                                        "6000",
                                        "-f",
                                        "application/pdf,image/pwg-raster",
                                        "-m",
                                        "Seitwerk Test"};
  if (options.twoSided) arguments.push_back("-2");
  arguments.push_back("Test Printer");
  printer_ = spawn(arguments, {"DBUS_SYSTEM_BUS_ADDRESS=" + bus}, directory_.file("printer.log"));
  // Allows about 6 seconds, 300 pauses of 20 ms, plus the time of the connection attempts.
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (answers(port_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The destructor does not run when the constructor throws, so both children are ended here, and
  // the log is read while its directory still exists.
  const std::string why = log();
  end(printer_);
  end(bus_);
  throw std::runtime_error("ippeveprinter did not come up: " + why);
}

IppEverywherePrinter::~IppEverywherePrinter() {
  end(printer_);
  end(bus_);
}

std::string IppEverywherePrinter::uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }

std::vector<std::string> IppEverywherePrinter::documents() const {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(directory_.file("documents"), error)) {
    const std::string name = entry.path().filename().string();
    // atoi stops at the first character that is no digit, so "12-a.pdf" sorts as 12, after
    // "9-b.pdf"; sorted as text it would come first.
    found.push_back({std::atoi(name.c_str()), entry.path().string()});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (const auto& [id, path] : found) paths.push_back(path);
  return paths;
}

std::string IppEverywherePrinter::log() const {
  std::ifstream in(directory_.file("printer.log"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace seitwerk::testing
