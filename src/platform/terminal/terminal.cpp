// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/write_all.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/translation.h"

namespace seitwerk {
namespace {

// What the notice says on a tty of this size.
std::string tooSmallNotice(int columns, int rows) {
  return tr("Das Terminal ist zu klein: mindestens ") + std::to_string(TextScreen::kColumns) + " x " +
         std::to_string(TextScreen::kLeastRows) + tr(" Zeichen nötig, es hat ") + std::to_string(columns) + " x " +
         std::to_string(rows) + tr(". Esc, q oder Strg+C beendet seitwerk.");
}

termios rawModeOf(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

Terminal::Terminal(Clock& clock, TerminalCharset charset) : clock_(clock), writer_(std::move(charset)) {
  const char* term = std::getenv("TERM");
  term_ = term ? term : "";
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0)
    take(tty, tty, true);
  else if (::isatty(0) && ::isatty(1))
    take(0, 1, false);
  else
    throw ProgramEnd(kNoTerminalStatus, tr("seitwerk: kein Terminal: /dev/tty lässt sich nicht öffnen, und die "
                                           "Standardein- und -ausgabe sind kein Terminal.\n"));
}

Terminal::Terminal(Clock& clock, int ttyFd, std::string term, TerminalCharset charset)
    : clock_(clock), term_(std::move(term)), writer_(std::move(charset)) {
  take(ttyFd, ttyFd, false);
}

void Terminal::take(int inputFd, int outputFd, bool ownsFds) {
  inputFd_ = inputFd;
  outputFd_ = outputFd;
  ownsFds_ = ownsFds;
  try {
    takeTty();
  } catch (...) {
    closeDescriptors();  // a terminal not taken keeps nothing open
    throw;
  }
}

void Terminal::takeTty() {
  if (::tcgetattr(inputFd_, &saved_) != 0)
    throw ProgramEnd(kNoTerminalStatus, tr("seitwerk: kein Terminal: die Einstellungen des Terminals lassen sich "
                                           "nicht lesen.\n"));
  raw_ = rawModeOf(saved_);
  if (::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe2");

  // The Linux console has no alternate screen.
  alternateScreen_ = !term_.starts_with("linux");
  enterSequence_ = std::string(alternateScreen_ ? "\x1b[?1049h" : "") + "\x1b[?7l";
  leaveSequence_ = std::string("\x1b[0m\x1b[?25h\x1b[?7h") + (alternateScreen_ ? "\x1b[?1049l" : "");

  // The handlers come first, so that a signal right after the tty went raw gives it back.
  signals_ = std::make_unique<TerminalSignals>(TerminalHandover{inputFd_, outputFd_, wakePipe_[1], saved_, raw_,
                                                                leaveSequence_, enterSequence_});
  ::tcsetattr(inputFd_, TCSADRAIN, &raw_);
  write(enterSequence_);
  lastPresentMs_ = clock_.milliseconds() - kFrameMs;
}

Terminal::~Terminal() { restore(); }

void Terminal::attach(TextScreen& screen) {
  screen_ = &screen;
  const Size size = querySize();
  screen.setDisplaySize({size.columns, size.rows});
  // The screen may outlive the terminal or the other way round: the listener checks
  // that the terminal is still there, and the terminal never touches the screen once
  // it has been given back.
  std::weak_ptr<Terminal*> self = self_;
  screen.setChangeListener([self](bool now) {
    if (auto terminal = self.lock()) (*terminal)->onScreenChange(now);
  });
}

void Terminal::onScreenChange(bool now) {
  if (now || clock_.milliseconds() - lastPresentMs_ >= kFrameMs)
    present();
  else
    dirty_ = true;
}

void Terminal::presentIfDue() {
  if (dirty_ && clock_.milliseconds() - lastPresentMs_ >= kFrameMs) present();
}

void Terminal::present() {
  if (restored_ || !screen_) return;
  dirty_ = false;
  lastPresentMs_ = clock_.milliseconds();
  const Size size = querySize();
  if (size.columns < TextScreen::kColumns || size.rows < TextScreen::kLeastRows) {
    if (!showingNotice_ || size != shownSize_)
      write(writer_.notice(tooSmallNotice(size.columns, size.rows), size.columns));
    showingNotice_ = true;
    shownSize_ = size;
    return;
  }
  const bool anew = showingNotice_ || size != shownSize_;
  showingNotice_ = false;
  shownSize_ = size;
  // What of the screen fits: all of it, or on a display a row short of the standard
  // screen its first 24 rows.
  const ScreenSize part{std::min(size.columns, screen_->columns()), std::min(size.rows, screen_->rows())};
  write(anew ? writer_.redraw(*screen_, part) : writer_.update(*screen_, part));
  cursorColumn_ = screen_->cursorColumn();
  cursorRow_ = screen_->cursorRow();
}

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  self_.reset();
  std::string bytes;
  // Without an alternate screen the last picture stays: leave the cursor where the
  // program had it.
  if (!alternateScreen_ && screen_)
    bytes = "\x1b[" + std::to_string(cursorRow_) + ";" + std::to_string(cursorColumn_) + "H";
  write(bytes + leaveSequence_);
  ::tcsetattr(inputFd_, TCSADRAIN, &saved_);
  signals_.reset();
  closeDescriptors();
}

void Terminal::closeDescriptors() {
  for (int& fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (ownsFds_) ::close(inputFd_);
  ownsFds_ = false;
}

void Terminal::bell() {
  if (!restored_) write("\a");
}

std::string Terminal::readInput(int timeoutMs) {
  if (restored_) throw std::logic_error("keys read after the terminal was given back");
  serviceSignals();
  const std::int64_t deadline = clock_.milliseconds() + timeoutMs;
  for (;;) {
    const std::int64_t left = deadline - clock_.milliseconds();
    const int wait = timeoutMs < 0 ? -1 : static_cast<int>(left > 0 ? left : 0);
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
    // The wake pipe is emptied only when it holds something: a look at the keyboard
    // between two pages costs one system call, not three.
    if (ready > 0 && fds[1].revents != 0) drainWakePipe();
    serviceSignals();
    if (resized_) return {};  // the keyboard reports it before waiting on
    if (ready > 0 && fds[0].revents != 0) {
      char buffer[256];
      const ssize_t got = ::read(inputFd_, buffer, sizeof buffer);
      if (got > 0) return std::string(buffer, static_cast<std::size_t>(got));
      if (got == 0 || (errno != EINTR && errno != EAGAIN))
        throw ProgramEnd(kNoTerminalStatus, tr("seitwerk: das Terminal ist nicht mehr da.\n"));
    }
    if (ready == 0) return {};
  }
}

// The requests themselves are flags; the wake pipe only ends a wait in poll.
void Terminal::serviceSignals() {
  if (const int signal = TerminalSignals::takeEndRequest(); signal != 0) throw SignalEnd(signal);
  serviceRedrawRequest();
}

void Terminal::serviceRedrawRequest() {
  if (!TerminalSignals::takeRedrawRequest()) return;
  // After a stop the shell may have changed the modes: take the tty again.
  ::tcsetattr(inputFd_, TCSADRAIN, &raw_);
  write(enterSequence_);
  writer_.invalidate();
  shownSize_ = {};
  if (screen_) {
    const Size size = querySize();
    if (screen_->setDisplaySize({size.columns, size.rows})) resized_ = true;
  }
  present();
}

bool Terminal::takeResize() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

void Terminal::drainWakePipe() {
  char sink[64];
  while (::read(wakePipe_[0], sink, sizeof sink) > 0) {
  }
}

Terminal::Size Terminal::querySize() const {
  winsize size{};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return {TextScreen::kColumns, TextScreen::kRows};  // a tty that does not know its size
  return {size.ws_col, size.ws_row};
}

void Terminal::write(const std::string& bytes) {
  // A tty that is gone has no one left to show anything to.
  if (!bytes.empty()) writeAll(outputFd_, bytes, WhenBlocked::Wait);
}

}  // namespace seitwerk
