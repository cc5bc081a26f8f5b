#include "platform/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace seitwerk {
namespace {

// The one static record of the terminal layer (see the header): signal handlers can
// reach nothing else. Written only while no handler is installed; `owned` and
// `redrawRequested` are the only fields a handler changes.
struct SignalRecord {
  volatile std::sig_atomic_t owned = 0;
  volatile std::sig_atomic_t redrawRequested = 0;
  int ttyFd = -1;
  int outputFd = -1;
  int wakeFd = -1;
  termios saved{};
  termios raw{};
  char leave[128]{};
  std::size_t leaveLength = 0;
  char enter[128]{};
  std::size_t enterLength = 0;
};
SignalRecord record;

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGSEGV,
                                  SIGABRT, SIGBUS, SIGFPE, SIGPIPE};
constexpr int kRedrawSignals[] = {SIGWINCH, SIGCONT};

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void giveBack() {
  writeAll(record.outputFd, record.leave, record.leaveLength);
  ::tcsetattr(record.ttyFd, TCSADRAIN, &record.saved);
}

void takeAgain() {
  ::tcsetattr(record.ttyFd, TCSADRAIN, &record.raw);
  writeAll(record.outputFd, record.enter, record.enterLength);
}

void wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(record.wakeFd, &byte, 1);
}

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  if (record.owned) giveBack();
  // End the way the signal would have ended the process: it is raised again with
  // its default action and delivered once this handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = savedErrno;
}

void onRedrawSignal(int) {
  const int savedErrno = errno;
  record.redrawRequested = 1;
  wake();
  errno = savedErrno;
}

void onStop(int) {
  const int savedErrno = errno;
  if (record.owned) giveBack();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  // Here again after SIGCONT.
  struct sigaction again {};
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  if (record.owned) takeAgain();
  record.redrawRequested = 1;
  wake();
  errno = savedErrno;
}

void copySequence(std::string_view from, char (&to)[128], std::size_t& length) {
  length = std::min(from.size(), sizeof to);
  std::memcpy(to, from.data(), length);
}

}  // namespace

TerminalSignals::TerminalSignals(const TerminalHandover& handover) {
  if (record.owned) throw std::logic_error("another terminal owns the signal handlers");
  record.ttyFd = handover.ttyFd;
  record.outputFd = handover.outputFd;
  record.wakeFd = handover.wakeFd;
  record.saved = handover.saved;
  record.raw = handover.raw;
  copySequence(handover.leave, record.leave, record.leaveLength);
  copySequence(handover.enter, record.enter, record.enterLength);
  record.redrawRequested = 0;
  record.owned = 1;

  auto install = [this](int signal, void (*handler)(int)) {
    struct sigaction action {}, before {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Redraw signals must interrupt a poll(); the wake pipe covers the rest.
    action.sa_flags = 0;
    sigaction(signal, &action, &before);
    previous_.emplace_back(signal, before);
  };
  for (int signal : kEndingSignals) install(signal, onEndingSignal);
  for (int signal : kRedrawSignals) install(signal, onRedrawSignal);
  install(SIGTSTP, onStop);
}

TerminalSignals::~TerminalSignals() {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) sigaction(it->first, &it->second, nullptr);
  record.owned = 0;
  record.redrawRequested = 0;
}

bool TerminalSignals::takeRedrawRequest() {
  if (!record.redrawRequested) return false;
  record.redrawRequested = 0;
  return true;
}

}  // namespace seitwerk
