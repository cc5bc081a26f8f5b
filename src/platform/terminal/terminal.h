// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tty the program runs on, taken from the controlling terminal so that standard
// input and output stay free for pipes: raw mode with ISIG and IXON off (Ctrl+C, Ctrl+Q
// and Ctrl+S are keys), the alternate screen (not on the Linux console, which has none),
// no autowrap; given back on restore(), on destruction and on the signals that end the
// process. A resize or a continue after a stop redraws in full; a tty smaller than
// 80 x 24 shows a notice instead, with the size it needs and how to leave. A tty of 24
// rows shows the first 24 rows of the standard screen; a screen that spans the display
// takes the tty's size, which TtyKeyboard reports as keys::Resize.

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/terminal/ansi_writer.h"
#include "platform/terminal/key_decoder.h"

namespace seitwerk {

class TerminalSignals;

class Terminal {
 public:
  static constexpr std::int64_t kFrameMs = 16;

  // Takes /dev/tty, or standard input and output when that cannot be opened and they
  // are a tty; throws ProgramEnd(kNoTerminalStatus, ...) when there is no terminal at all.
  // The screen's characters are written in `charset`, the locale's.
  explicit Terminal(Clock& clock, TerminalCharset charset = TerminalCharset::utf8());
  // Takes an open tty that stays the caller's to close (a pty in tests); `term` is
  // what TERM would say.
  Terminal(Clock& clock, int ttyFd, std::string term, TerminalCharset charset = TerminalCharset::utf8());
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Presents this screen from now on; either may go first.
  void attach(TextScreen& screen);
  // Brings the tty up to date now.
  void present();
  // Alternate screen off, modes and termios restored, cursor shown; idempotent.
  void restore();
  void bell();

  const std::string& term() const { return term_; }
  // Bytes the tty has sent: waits up to timeoutMs for the first (-1: until one
  // comes), and meanwhile redraws when a resize or a continue asks for it. Gives an
  // empty string when the time ran out, or when the screen took a new size. Throws
  // SignalEnd once a termination signal has asked for the end.
  std::string readInput(int timeoutMs);
  // Whether the tty is smaller than the screen and shows the notice instead.
  bool tooSmall() const { return showingNotice_; }
  // Presents a change that changed() held back for the frame time.
  void presentIfDue();
  // Whether the screen took a new size from the tty since the last call.
  bool takeResize();

 private:
  struct Size {
    int columns = 0;
    int rows = 0;
    bool operator==(const Size&) const = default;
  };

  void take(int inputFd, int outputFd, bool ownsFds);
  void takeTty();
  // The wake pipe, and the tty where it is ours.
  void closeDescriptors();
  void onScreenChange(bool now);
  void serviceSignals();
  void serviceRedrawRequest();
  Size querySize() const;
  void write(const std::string& bytes);
  void drainWakePipe();

  Clock& clock_;
  std::string term_;
  int inputFd_ = -1;
  int outputFd_ = -1;
  bool ownsFds_ = false;
  int wakePipe_[2] = {-1, -1};
  bool alternateScreen_ = true;
  termios saved_{};
  termios raw_{};
  std::string enterSequence_;
  std::string leaveSequence_;
  std::unique_ptr<TerminalSignals> signals_;
  bool restored_ = false;

  std::shared_ptr<Terminal*> self_ = std::make_shared<Terminal*>(this);
  TextScreen* screen_ = nullptr;
  int cursorColumn_ = 1;  // where the tty's cursor was last put
  int cursorRow_ = 1;
  AnsiWriter writer_;
  Size shownSize_{};
  bool showingNotice_ = false;
  bool resized_ = false;
  bool dirty_ = false;
  std::int64_t lastPresentMs_ = 0;
};

// Keys from the tty. Presents the screen before it waits; keyWaiting() never blocks.
// A new size of the screen comes as keys::Resize from readKey().
// While the tty is too small for the screen the keys are swallowed: the operator cannot
// see what they would do. Only Esc, q and Ctrl+C do something there: they end the
// program (EndAtOnce, status 1), through its own ending steps.
class TtyKeyboard : public Keyboard {
 public:
  TtyKeyboard(Terminal& terminal, Clock& clock);
  bool keyWaiting() override;
  Key readKey() override;
  bool takeEscape() override;

 private:
  // Takes in what the tty has sent, without waiting.
  void takeIn();
  void swallowWhileTooSmall();

  Terminal& terminal_;
  Clock& clock_;
  KeyDecoder decoder_;
};

// One BEL a tone: a terminal has no pitch and no length.
class TerminalSpeaker : public Speaker {
 public:
  explicit TerminalSpeaker(Terminal& terminal) : terminal_(terminal) {}
  void tone(int, int) override { terminal_.bell(); }

 private:
  Terminal& terminal_;
};

}  // namespace seitwerk
