// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal_signals.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/os/write_all.h"

namespace seitwerk {
namespace {

// The one static record of the terminal layer (see the header): signal handlers can
// reach nothing else. Written only while no handler is installed; `owned` and
// `redrawRequested` are the only fields a handler changes.
struct SignalRecord {
  volatile std::sig_atomic_t owned = 0;
  volatile std::sig_atomic_t redrawRequested = 0;
  // The termination signal that asked for the end (0: none yet), and whether the
  // program has taken that request.
  volatile std::sig_atomic_t endSignal = 0;
  volatile std::sig_atomic_t endTaken = 0;
  int ttyFd = -1;
  int outputFd = -1;
  int wakeFd = -1;
  termios saved{};
  termios raw{};
  char leave[128]{};
  std::size_t leaveLength = 0;
  char enter[128]{};
  std::size_t enterLength = 0;
  // The files an end at once removes: stem + N + suffix for N = 1 to removeLast. Only
  // the program's own thread changes them, and removeLast is 0 while the names change.
  volatile std::sig_atomic_t removeLast = 0;
  char removeStem[4096]{};
  std::size_t removeStemLength = 0;
  char removeSuffix[32]{};
  std::size_t removeSuffixLength = 0;
  // The place an end at once leaves after those files: the run's own directory and the
  // lock file of that identity (empty names: none). `placeSet` is 0 while they change.
  volatile std::sig_atomic_t placeSet = 0;
  char ownDirectory[4096]{};
  char lockFile[4096]{};
  dev_t lockDevice = 0;
  ino_t lockInode = 0;
};
SignalRecord record;

constexpr int kTerminationSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};  // SIGPIPE is ignored: EPIPE is handled
constexpr int kRedrawSignals[] = {SIGWINCH, SIGCONT};

void giveBack() {
  if (record.ttyFd < 0) return;  // a program without a terminal: nothing to give back
  writeAll(record.outputFd, std::string_view(record.leave, record.leaveLength));
  ::tcsetattr(record.ttyFd, TCSADRAIN, &record.saved);
}

void takeAgain() {
  if (record.ttyFd < 0) return;
  ::tcsetattr(record.ttyFd, TCSADRAIN, &record.raw);
  writeAll(record.outputFd, std::string_view(record.enter, record.enterLength));
}

void wake() {
  if (record.wakeFd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(record.wakeFd, &byte, 1);
}

// Writes the decimal digits of a positive number at `to`; returns the count.
std::size_t putNumber(char* to, long number) {
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  for (std::size_t i = 0; i < count; ++i) to[i] = digits[count - 1 - i];
  return count;
}

// Removes the files that the program's own steps would have removed (see
// removeOnEndAtOnce), with calls a signal handler may make: each name that is the
// user's own regular file is unlinked, anything else stays.
void removeFiles() {
  const long last = record.removeLast;
  if (last <= 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  char path[sizeof record.removeStem + 24 + sizeof record.removeSuffix];
  std::memcpy(path, record.removeStem, record.removeStemLength);
  const uid_t user = ::geteuid();
  for (long n = 1; n <= last; ++n) {
    std::size_t length = record.removeStemLength;
    length += putNumber(path + length, n);
    std::memcpy(path + length, record.removeSuffix, record.removeSuffixLength);
    path[length + record.removeSuffixLength] = '\0';
    struct stat info {};
    if (::lstat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user) ::unlink(path);
  }
}

// Leaves the place of the pages after their files have gone (see leaveOnEndAtOnce): the
// lock on TEMP is let go, and the run's own directory removed where it is empty, since an
// end at once leaves no run to hand it on to (the program's own end keeps it for the next).
void leavePlace() {
  if (!record.placeSet) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  struct stat info {};
  if (record.lockFile[0] != '\0' && ::lstat(record.lockFile, &info) == 0 && info.st_dev == record.lockDevice &&
      info.st_ino == record.lockInode)
    ::unlink(record.lockFile);
  if (record.ownDirectory[0] != '\0') ::rmdir(record.ownDirectory);  // only when nothing else is in it
}

// Gives the tty back and ends the way the signal would have ended the process: it is
// raised again with its default action and delivered once the handler returns (at once
// when the handler runs for another signal).
void endAtOnce(int signal) {
  if (record.owned) giveBack();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// An end at once in place of the program's own steps: the files those steps would have
// removed go first.
void endAtOnceInPlaceOfTheSteps(int signal) {
  if (record.owned) {
    removeFiles();
    leavePlace();
  }
  endAtOnce(signal);
}

void onCrashSignal(int signal) {
  const int savedErrno = errno;
  endAtOnce(signal);
  errno = savedErrno;
}

// A termination signal only asks for the end: the program takes the request at its
// next look at the keyboard and ends through its own steps. Further termination
// signals, before the request is taken or while those steps run, are the same request:
// timeout(1) sends its signal to the program and then once more to its process group,
// and a service manager may repeat it; none of them may cut the steps short. A program
// that does not take the request within the grace time (stuck in a write that does not
// return) ends at once, with the tty given back and the page files removed.
void onTerminationSignal(int signal) {
  const int savedErrno = errno;
  if (!record.owned) {
    endAtOnce(signal);
  } else if (record.endSignal == 0) {
    record.endSignal = signal;
    wake();
    ::alarm(TerminalSignals::kGraceSeconds);
  }
  errno = savedErrno;
}

void onGraceOver(int) {
  const int savedErrno = errno;
  if (record.endSignal != 0 && !record.endTaken) endAtOnceInPlaceOfTheSteps(record.endSignal);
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
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // this thread's mask: the process has others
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
  if (length > 0) std::memcpy(to, from.data(), length);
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
  record.endSignal = 0;
  record.endTaken = 0;
  record.removeLast = 0;
  record.placeSet = 0;
  record.owned = 1;

  auto install = [this](int signal, void (*handler)(int)) {
    struct sigaction action {
    }, before{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Redraw signals must interrupt a poll(); the wake pipe covers the rest.
    action.sa_flags = 0;
    sigaction(signal, &action, &before);
    installed_.push_back({signal, handler, before});
  };
  for (int signal : kTerminationSignals) install(signal, onTerminationSignal);
  for (int signal : kCrashSignals) install(signal, onCrashSignal);
  install(SIGALRM, onGraceOver);
  for (int signal : kRedrawSignals) install(signal, onRedrawSignal);
  install(SIGTSTP, onStop);
}

TerminalSignals::~TerminalSignals() {
  ::alarm(0);
  // A program that ends for a signal it has taken keeps the repeats of it from ending
  // the process between here and its exit, with its status: its termination signals go
  // straight from our handler to being ignored, with no moment of the default between.
  for (auto it = installed_.rbegin(); it != installed_.rend(); ++it) {
    struct sigaction current {};
    if (sigaction(it->signal, nullptr, &current) != 0 || current.sa_handler != it->handler) continue;
    const bool termination = std::find(std::begin(kTerminationSignals), std::end(kTerminationSignals), it->signal) !=
                             std::end(kTerminationSignals);
    if (record.endTaken && termination)
      std::signal(it->signal, SIG_IGN);
    else
      sigaction(it->signal, &it->before, nullptr);
  }
  record.owned = 0;
  record.redrawRequested = 0;
  // A request that came too late for the program to take it still ends the process as
  // the signal does; the tty is given back by now.
  const int untaken = record.endTaken ? 0 : record.endSignal;
  record.endSignal = 0;
  record.endTaken = 0;
  if (untaken != 0) {
    std::signal(untaken, SIG_DFL);
    std::raise(untaken);
  }
}

int TerminalSignals::takeEndRequest() {
  if (record.endSignal == 0 || record.endTaken) return 0;
  record.endTaken = 1;
  ::alarm(0);
  return record.endSignal;
}

void TerminalSignals::removeOnEndAtOnce(std::string_view stem, std::string_view suffix, int last) {
  if (stem.size() >= sizeof record.removeStem || suffix.size() >= sizeof record.removeSuffix) return;
  const bool same = record.removeLast > 0 && std::string_view(record.removeStem, record.removeStemLength) == stem &&
                    std::string_view(record.removeSuffix, record.removeSuffixLength) == suffix;
  if (same) {
    if (last > record.removeLast) record.removeLast = last;
    return;
  }
  record.removeLast = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(record.removeStem, stem.data(), stem.size());
  record.removeStemLength = stem.size();
  std::memcpy(record.removeSuffix, suffix.data(), suffix.size());
  record.removeSuffixLength = suffix.size();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.removeLast = std::max(last, 0);
}

void TerminalSignals::leaveOnEndAtOnce(const HeldPlace& place) {
  record.placeSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const auto copy = [](const std::string& from, char* to, std::size_t room) {
    const std::size_t length = from.size() < room ? from.size() : 0;  // a name too long is no name
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
  };
  copy(place.ownDirectory, record.ownDirectory, sizeof record.ownDirectory);
  copy(place.lockFile, record.lockFile, sizeof record.lockFile);
  record.lockDevice = place.lockDevice;
  record.lockInode = place.lockInode;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  record.placeSet = 1;
}

bool TerminalSignals::takeRedrawRequest() {
  if (!record.redrawRequested) return false;
  record.redrawRequested = 0;
  return true;
}

}  // namespace seitwerk
