// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Signal handling for the terminal; each signal wakes a poll() on the wake pipe.
// HUP, INT, TERM and QUIT ask the program to end, and the request is taken at the next
// read of the keys, so that the program ends through its own steps; a repeat is the same
// request. A request not taken within kGraceSeconds gives the tty back, removes the
// files named by removeOnEndAtOnce and ends the process at once. On the crash signals
// the tty is given back before the process ends; on Ctrl+Z (SIGTSTP) it is given back
// and taken again on continuing. SIGWINCH and SIGCONT ask for a full redraw.
//
// A handler can reach only static storage, so what it needs (the handover below, the
// requests, the files to remove) lives in one static record in the source: this layer's
// only global state, which one terminal at a time owns.

#include <termios.h>

#include <csignal>
#include <string_view>
#include <vector>

#include "platform/os/held_place.h"

namespace seitwerk {

struct TerminalHandover {
  int ttyFd = -1;          // whose termios are set
  int outputFd = -1;       // where the sequences go (the same tty)
  int wakeFd = -1;         // the write end of the wake pipe
  termios saved{};         // the tty as it was before
  termios raw{};           // the tty as the program runs it
  std::string_view leave;  // gives the tty back (at most 127 bytes)
  std::string_view enter;  // takes it again (at most 127 bytes)
};

class TerminalSignals {
 public:
  // Installs the handlers; throws std::logic_error while another terminal owns them.
  // A handover without a tty (ttyFd -1) serves a program that runs without one: the
  // end requests work the same, with nothing to give back.
  explicit TerminalSignals(const TerminalHandover& handover);
  // Puts the handlers that were there before back where ours are still in place (a
  // handler set since stays); after an end request was taken, those termination
  // signals are ignored instead, up to the exit.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  static constexpr unsigned kGraceSeconds = 3;

  // Whether a resize or a continue asked for a full redraw since the last call.
  static bool takeRedrawRequest();
  // The termination signal that asked for the end, once (0: none, or taken already).
  static int takeEndRequest();
  // The files that an end at once removes, as the program's own steps would have:
  // stem + N + suffix for N from 1 to `last`, each only when it is the user's own
  // regular file. With the stem and suffix of the call before, the larger `last`
  // counts; other names replace those. Called from the program's own thread only.
  static void removeOnEndAtOnce(std::string_view stem, std::string_view suffix, int last);
  // What else an end at once leaves as the program's own steps would have (held_place.h):
  // the run's own directory is removed after those files, when nothing else is in it,
  // and the lock file when it is still the file of that identity. Each call replaces
  // the one before; an empty place leaves nothing. Called from the program's own
  // thread only.
  static void leaveOnEndAtOnce(const HeldPlace& place);

 private:
  struct Installed {
    int signal;
    void (*handler)(int);     // ours
    struct sigaction before;  // what was there
  };
  std::vector<Installed> installed_;
};

}  // namespace seitwerk
