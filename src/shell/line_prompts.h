// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator's prompts of a print without the menu, as lines on the terminal instead
// of boxes on the screen. The re-feed rings the bell and waits for Enter. While the
// printer reports a fault, Enter tries it again and "q" gives up; meanwhile the printer
// is looked at every half second and the job goes on by itself once it is ready.
// Without a terminal nobody can be asked: a re-feed cannot be printed at all (the
// caller refuses such a job), and a printer fault is waited out with a message on
// standard error, the printer looked at once a second, for at most the time given
// (60 seconds unless told otherwise); then the program ends with the run-time error of
// the printer's state (159 out of paper, 101 a printer file's full disk, else 152 not
// ready) and its message. A wait for another run's hold on TEMP's page files is the
// same: "q" gives up at the terminal, without one the wait is bounded, and either way
// the run goes on as soon as the other lets them go.

#include <functional>
#include <string>

#include "engine/refeed_prompt.h"
#include "platform/screen/clock.h"

namespace seitwerk {

class LinePrompts {
 public:
  // The terminal is read from `terminalIn` and written to `terminalOut` (-1: there is
  // none); messages without a terminal go to `messages`. The descriptors stay the
  // caller's.
  LinePrompts(Clock& clock, int terminalIn, int terminalOut, int messages);

  // The controlling terminal for both directions, or -1.
  static int openTerminal();

  bool hasTerminal() const { return terminalIn_ >= 0; }
  // Called before a prompt is written: ends a progress line on the same terminal.
  void setBeforePrompt(std::function<void()> hook) { beforePrompt_ = std::move(hook); }
  // Called at least every half second while a prompt waits: may end the program (a
  // termination signal's request is taken there).
  void setWhileWaiting(std::function<void()> hook) { whileWaiting_ = std::move(hook); }

  // Returns once the operator has pressed Enter; an ended input (Ctrl+D) ends the
  // program with the operator's status 160.
  void refeed(RefeedPaper paper);
  // How long a printer fault is waited out without a terminal; 0: not at all.
  void setUnwatchedWait(int seconds) { unwatchedWaitSeconds_ = seconds; }
  // The channel's hold prompt: true when the printer is to be tried again, false when
  // the operator gives up. `currentStatusClass` reads the printer's status class
  // afresh. A full disk under a printer file is named as such. A cause the printer
  // knows (a sentence without its full stop) follows the status.
  bool holdPrinter(int statusClass, const std::function<int()>& currentStatusClass, bool diskFull = false,
                   const std::string& cause = {});

  // The page files' wait (PageFiles::PlaceWait): true once `take` has the page files
  // of `directory`, waiting on them up to half a second at a time at the terminal and a
  // second without one. "q" or an ended input ends the program with the operator's
  // status 160; without a terminal the wait ends the program with status 152 (not
  // ready) after kPageFilesWaitSeconds.
  bool waitForPageFiles(const std::string& directory, const std::function<bool(int waitMs)>& take);

  static constexpr int kPageFilesWaitSeconds = 600;
  static constexpr int kTerminalPollMs = 500;
  static constexpr int kUnwatchedPollMs = 1000;
  static constexpr int kDefaultUnwatchedWaitSeconds = 60;

 private:
  enum class Answer { Line, Quit, Ended, Nothing };
  // Waits up to `timeoutMs` (-1: for ever; 0: what was typed already) for a line from
  // the terminal.
  Answer readAnswer(int timeoutMs);
  void say(int fd, const std::string& text);
  void discardTypedAhead();
  // Without a terminal: waits for the printer as long as allowed, then ends the program.
  void awaitUnwatched(int statusClass, const std::function<int()>& currentStatusClass, bool diskFull,
                      const std::string& cause);

  Clock& clock_;
  int terminalIn_;
  int terminalOut_;
  int messages_;
  std::function<void()> beforePrompt_;
  std::function<void()> whileWaiting_;
  std::string typed_;  // the line being read
  int unwatchedWaitSeconds_ = kDefaultUnwatchedWaitSeconds;
};

}  // namespace seitwerk
