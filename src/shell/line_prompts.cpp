// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/line_prompts.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"
#include "platform/os/write_all.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"
#include "printer/channel/printer_channel.h"

namespace seitwerk {

namespace {

std::string refeedLine(RefeedPaper paper) {
  return paper == RefeedPaper::Stack
             ? tr("Wenn der Drucker fertig ist, bitte die bedruckten Blätter in den Einzugsschacht "
                  "geben und die Eingabetaste drücken. ")
             : tr("Wenn der Drucker fertig ist, bitte das bedruckte Blatt in den Einzugsschacht "
                  "geben und die Eingabetaste drücken. ");
}

// The status's text (or the full disk's), then the cause as a sentence of its own.
std::string faultText(int statusClass, bool diskFull, const std::string& cause) {
  // A full disk is named in place of the status class, whatever that class is. Both prompts come
  // in code page 437 and are turned into UTF-8 here, while the cause is added as it stands.
  std::string text = cp437ToUtf8(diskFull ? diskFullPrompt() : printerPromptFor(statusClass));
  if (cause.empty()) return text;
  std::string sentence = cause;
  // Only a to z is raised; a cause that starts with an umlaut begins with a byte outside that
  // range and stays as it is. So "paper jam" becomes "Paper jam.".
  if (sentence.front() >= 'a' && sentence.front() <= 'z')
    sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
  return text + " " + sentence + ".";
}

std::string pageFilesHeldText(const std::string& directory) {
  return tr("Ein anderer Lauf hält die Seitendateien in TEMP=") + directory + ".";
}

// The run-time error a printer left not ready ends an unwatched print with.
int unwatchedFaultCode(int statusClass) {
  // Every class but OutOfPaper ends as NotReady. A full disk is not seen here, so the caller has
  // to test for it first.
  return statusClass == printer_class::OutOfPaper ? error_code::OutOfPaper : error_code::NotReady;
}

// Gives a clause without a full stop, since the caller puts a colon and the error's message after
// it: 1 gives "Nach 1 Sekunde nicht mehr gewartet", 60 takes the plural.
std::string waitGivenUp(int seconds) {
  if (seconds == 0) return tr("Es wird nicht gewartet");
  return tr("Nach ") + std::to_string(seconds) + (seconds == 1 ? tr(" Sekunde") : tr(" Sekunden")) +
         tr(" nicht mehr gewartet");
}

}  // namespace

LinePrompts::LinePrompts(Clock& clock, int terminalIn, int terminalOut, int messages)
    : clock_(clock), terminalIn_(terminalIn), terminalOut_(terminalOut), messages_(messages) {}

// /dev/tty reaches the operator even when standard input or output is redirected. O_CLOEXEC keeps
// the descriptor out of programs started by exec.
int LinePrompts::openTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

void LinePrompts::say(int fd, const std::string& text) {
  if (fd < 0) return;
  writeAll(fd, text);  // a prompt that cannot be shown is no reason to stop the job
}

// Keys typed before the question was asked are no answer to it.
void LinePrompts::discardTypedAhead() {
  ::tcflush(terminalIn_, TCIFLUSH);
  // The flush drops only what the terminal driver still holds; the start of a line that an earlier
  // readAnswer took is kept here and would otherwise become part of the new answer.
  typed_.clear();
}

// Nothing leaves an unfinished line in typed_, so callers that ask in short turns still get the
// whole line once Enter arrives.
LinePrompts::Answer LinePrompts::readAnswer(int timeoutMs) {
  const std::int64_t until = clock_.milliseconds() + timeoutMs;
  for (;;) {
    if (whileWaiting_) whileWaiting_();
    // A wait for ever still wakes up every half second for the hook.
    std::int64_t left = kTerminalPollMs;
    if (timeoutMs >= 0) {
      // A wait of no time still looks once at what was typed.
      left = std::max<std::int64_t>(until - clock_.milliseconds(), 0);
      // A wait of 0 must get past this test to reach the poll; it then reads on byte by byte until
      // a line is complete or no input is left.
      if (left == 0 && timeoutMs > 0) return Answer::Nothing;
    }
    // Cut into slices so that the hook runs between them: a timeout of 1200 ms without input polls
    // for 500, 500 and about 200 ms.
    const int wait = static_cast<int>(std::min<std::int64_t>(left, kTerminalPollMs));
    pollfd in{terminalIn_, POLLIN, 0};
    const int ready = ::poll(&in, 1, wait);
    // A signal leads back to the hook at once. The deadline is a fixed point in time, so
    // interruptions do not lengthen the wait.
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // The slice covered all the time that was left. With -1 the slice equals `left` as well, so
      // the sign has to be tested too.
      if (timeoutMs >= 0 && wait >= left) return Answer::Nothing;
      continue;
    }
    char c = 0;
    // One byte at a time, so that nothing after the newline is taken from the next answer. A
    // failed poll counts as a failed read and ends the input.
    const ssize_t got = ready < 0 ? -1 : ::read(terminalIn_, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Answer::Ended;
    if (c != '\n') {
      typed_ += c;
      continue;
    }
    const std::string line = typed_;
    typed_.clear();
    // Only a lone q or Q gives up; an empty line or any other text counts as Enter.
    return line == "q" || line == "Q" ? Answer::Quit : Answer::Line;
  }
}

void LinePrompts::refeed(RefeedPaper paper) {
  if (beforePrompt_) beforePrompt_();
  if (!hasTerminal())
    throw ProgramEnd(PrinterChannel::kOperatorAbort,
                     tr("seitwerk: kein Terminal für die Frage zwischen den Durchgängen.\n"));
  // Must come before the prompt is written, or a quick answer to it would be thrown away.
  discardTypedAhead();
  say(terminalOut_, "\a" + refeedLine(paper));
  for (;;) {
    switch (readAnswer(-1)) {
      case Answer::Line:
      case Answer::Quit:  // the paper is in; there is nothing to give up here
        return;
      case Answer::Ended:
        say(terminalOut_, "\n");
        throw ProgramEnd(PrinterChannel::kOperatorAbort,
                         tr("seitwerk: Programmabbruch durch Benutzer: das Terminal hat keine Eingabe mehr.\n"));
      // Does not come back from a wait without a limit; the case completes the switch.
      case Answer::Nothing: break;
    }
  }
}

void LinePrompts::awaitUnwatched(int statusClass, const std::function<int()>& currentStatusClass, bool diskFull,
                                 const std::string& cause) {
  if (unwatchedWaitSeconds_ > 0) {
    say(messages_, "seitwerk: " + faultText(statusClass, diskFull, cause) + tr(" Warte auf den Drucker ...\n"));
    const std::int64_t until = clock_.milliseconds() + std::int64_t{unwatchedWaitSeconds_} * 1000;
    // The status is read before the clock, so the printer is looked at once more after the last
    // sleep, and statusClass holds the newest state for the message and the exit code below.
    while ((statusClass = currentStatusClass()) != printer_class::Ready && clock_.milliseconds() < until) {
      if (whileWaiting_) whileWaiting_();
      // The last sleep is cut to the time left; the lower bound of 0 covers a deadline that passed
      // during the hook.
      clock_.sleep(static_cast<int>(std::clamp<std::int64_t>(until - clock_.milliseconds(), 0, kUnwatchedPollMs)));
    }
    if (statusClass == printer_class::Ready) {
      say(messages_, tr("seitwerk: Der Drucker ist bereit.\n"));
      return;
    }
  }
  const int code = diskFull ? error_code::DiskFull : unwatchedFaultCode(statusClass);
  throw ProgramEnd(code, "seitwerk: " + faultText(statusClass, diskFull, cause) + " " +
                             waitGivenUp(unwatchedWaitSeconds_) + ": " + runTimeErrorMessage(code, "") + "\n");
}

bool LinePrompts::holdPrinter(int statusClass, const std::function<int()>& currentStatusClass, bool diskFull,
                              const std::string& cause) {
  if (beforePrompt_) beforePrompt_();
  if (!hasTerminal()) {
    // Returns only when the printer is ready and otherwise throws, so false always means that the
    // operator gave up at the terminal.
    awaitUnwatched(statusClass, currentStatusClass, diskFull, cause);
    return true;
  }
  discardTypedAhead();
  say(terminalOut_, faultText(statusClass, diskFull, cause) +
                        tr(" Druckerbereitstellung erwartet. <Eingabetaste> = erneut versuchen, q = aufgeben. "));
  for (;;) {
    switch (readAnswer(kTerminalPollMs)) {
      case Answer::Line: return true;
      case Answer::Quit:
      case Answer::Ended: return false;
      case Answer::Nothing:
        // The printer is asked only after a turn without a complete line, and a half-typed answer
        // does not hold up the job once it is ready.
        if (currentStatusClass() == printer_class::Ready) {
          say(terminalOut_, tr("\nDer Drucker ist bereit.\n"));
          return true;
        }
        break;
    }
  }
}

bool LinePrompts::waitForPageFiles(const std::string& directory, const std::function<bool(int waitMs)>& take) {
  if (beforePrompt_) beforePrompt_();
  const std::string held = pageFilesHeldText(directory);
  if (!hasTerminal()) {
    const std::string minutes = std::to_string(kPageFilesWaitSeconds / 60) + tr(" Minuten");
    say(messages_, "seitwerk: " + held + tr(" Warte bis zu ") + minutes + " ...\n");
    const std::int64_t until = clock_.milliseconds() + kPageFilesWaitSeconds * 1000;
    // `take` does the waiting itself, so the loop needs no sleep. It is tried before the clock is
    // read, which gives one attempt even if the time is already up.
    while (!take(kUnwatchedPollMs)) {
      if (clock_.milliseconds() >= until)
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, as the wait ends
        throw ProgramEnd(error_code::NotReady, "seitwerk: " + held + tr(" Nach ") + minutes +
                                                   tr(" wird nicht länger gewartet; es wird nichts gedruckt.\n"));
      if (whileWaiting_) whileWaiting_();
    }
    say(messages_, tr("seitwerk: Die Seitendateien sind frei.\n"));
    return true;
  }
  discardTypedAhead();
  say(terminalOut_, held + tr(" Warte ... q = aufgeben. "));
  while (!take(kTerminalPollMs)) {
    // The half second was spent in `take`; this only collects what was typed meanwhile and runs
    // the waiting hook. A plain Enter changes nothing and the wait goes on.
    const Answer answer = readAnswer(0);
    if (answer == Answer::Quit || answer == Answer::Ended) {
      say(terminalOut_, "\n");
      throw ProgramEnd(PrinterChannel::kOperatorAbort,
                       tr("seitwerk: Programmabbruch durch Benutzer: ") + held + tr(" Es wird nichts gedruckt.\n"));
    }
  }
  say(terminalOut_, tr("\nDie Seitendateien sind frei.\n"));
  return true;
}

}  // namespace seitwerk
