// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every "the program ends at once" is this exception: it carries the exit status and
// the text that is left on the console (UTF-8) once the terminal has been given back.
// main() catches it, runs the exit steps, restores the terminal and prints the text.

#include <stdexcept>
#include <string>

namespace seitwerk {

class ProgramEnd : public std::exception {
 public:
  ProgramEnd(int status, std::string consoleText) : status_(status), consoleText_(std::move(consoleText)) {}
  int status() const { return status_; }
  const std::string& consoleText() const { return consoleText_; }
  const char* what() const noexcept override { return consoleText_.c_str(); }

 private:
  int status_;
  std::string consoleText_;
};

// An end at once that the program's own ending steps still follow: the printer reset, a
// queue's unsent job dropped, the page files deleted (the operator left the notice that
// the terminal is too small, or a termination signal came).
class EndAtOnce : public ProgramEnd {
 public:
  using ProgramEnd::ProgramEnd;
};

// The end that a termination signal (HUP, INT, TERM, QUIT) asks for: the program's own
// ending steps run as for any other end, and the status is 128 + the signal number, as
// a shell reports a process that the signal ended.
class SignalEnd : public EndAtOnce {
 public:
  explicit SignalEnd(int signal) : EndAtOnce(128 + signal, ""), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

}  // namespace seitwerk
