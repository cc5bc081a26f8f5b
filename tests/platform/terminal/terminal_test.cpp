// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/terminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/held_place.h"
#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "platform/terminal/terminal_signals.h"
#include "support/doubles/manual_clock.h"

namespace seitwerk {
namespace {

const std::string kEnter = "\x1b[?1049h\x1b[?7l";
const std::string kLeave = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
const std::string kClear = "\x1b[0m\x1b[H\x1b[2J";

// A pseudo terminal: the program side is `tty`, the test reads what it shows and
// types on `master`.
class Pty {
 public:
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
    tty = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    if (tty < 0) std::abort();
    resize(80, 25);
  }
  ~Pty() {
    ::close(tty);
    ::close(master);
  }
  void resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(tty, TIOCSWINSZ, &size);
  }
  // Everything the program side has written so far.
  std::string output() const {
    std::string bytes;
    pollfd in{master, POLLIN, 0};
    char buffer[4096];
    while (::poll(&in, 1, 50) > 0) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
  void type(const std::string& bytes) const {
    if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  termios mode() const {
    termios mode{};
    ::tcgetattr(tty, &mode);
    return mode;
  }

  int master = -1;
  int tty = -1;
};

bool isRaw(const termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 && (mode.c_iflag & (IXON | ICRNL)) == 0;
}
bool isCooked(const termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) && (mode.c_iflag & IXON) != 0;
}

TEST(Terminal, TakesTheTtyRawOnTheAlternateScreenAndGivesItBackOnce) {
  Pty pty;
  ASSERT_TRUE(isCooked(pty.mode()));
  SystemClock clock;
  Terminal terminal(clock, pty.tty, "xterm-256color");
  EXPECT_TRUE(isRaw(pty.mode())) << "Ctrl+C, Ctrl+Q and Ctrl+S must reach the program as keys";
  EXPECT_EQ(pty.output(), kEnter);
  terminal.restore();
  EXPECT_TRUE(isCooked(pty.mode()));
  EXPECT_EQ(pty.output(), kLeave);
  terminal.restore();
  EXPECT_EQ(pty.output(), "");
}

TEST(Terminal, TheLinuxConsoleHasNoAlternateScreenAndKeepsTheCursorWhereItWas) {
  Pty pty;
  SystemClock clock;
  TextScreen screen;
  Terminal terminal(clock, pty.tty, "linux");
  terminal.attach(screen);
  EXPECT_EQ(pty.output(), "\x1b[?7l");
  screen.setCursor(7, 12);
  terminal.present();
  pty.output();
  terminal.restore();
  EXPECT_EQ(pty.output(), "\x1b[12;7H\x1b[0m\x1b[?25h\x1b[?7h");
}

TEST(Terminal, PresentsChangesAtMostOnceAFrameUnlessAskedForAtOnce) {
  Pty pty;
  ManualClock clock;
  TextScreen screen;
  screen.setCursorVisible(false);
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  terminal.attach(screen);
  pty.output();
  terminal.present();
  EXPECT_TRUE(pty.output().starts_with(kClear));

  clock.advance(5);
  screen.setChar(1, 1, 'A');
  screen.changed();
  EXPECT_EQ(pty.output(), "") << "within the frame after the last picture";
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(pty.output(), "");
  clock.advance(Terminal::kFrameMs);
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(pty.output(), "\x1b[1;1HA");

  screen.setChar(2, 1, 'B');
  screen.presentNow();
  EXPECT_EQ(pty.output(), "B");
}

TEST(Terminal, ShowsANoticeWhileTheTtyIsTooSmallThenTheWholePicture) {
  Pty pty;
  ManualClock clock;
  TextScreen screen;
  screen.setChar(3, 3, 'X');
  Terminal terminal(clock, pty.tty, "xterm");
  terminal.attach(screen);
  pty.resize(79, 25);
  terminal.present();
  std::string shown = pty.output();
  EXPECT_NE(shown.find("Das Terminal ist zu klein: mindestens 80 x 24 Zeichen nötig, es hat 79 x 25."),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Esc, q oder Strg+C beendet seitwerk."), std::string::npos) << shown;
  EXPECT_EQ(shown.find('X'), std::string::npos);
  terminal.present();
  EXPECT_EQ(pty.output(), "") << "the notice is not written again";

  pty.resize(100, 30);
  terminal.present();
  shown = pty.output();
  EXPECT_TRUE(shown.starts_with(kClear)) << shown;
  EXPECT_NE(shown.find("\x1b[3;1H  X"), std::string::npos);
}

// While the notice shows, every key is swallowed but those that leave: Esc, q and Ctrl+C
// end the program with status 1.
TEST(Terminal, OnlyTheKeysThatLeaveDoSomethingWhileTheTtyIsTooSmall) {
  for (const std::string leave : {"\x1b", "q", "Q", "\x03"}) {
    Pty pty;
    ManualClock clock;
    TextScreen screen;
    Terminal terminal(clock, pty.tty, "xterm");
    TtyKeyboard keyboard(terminal, clock);
    terminal.attach(screen);
    pty.resize(80, 23);
    terminal.present();
    pty.type("PE\r\x04\x1b[21~");  // P, E, Enter, Ctrl+D, F10
    clock.advance(100);
    EXPECT_FALSE(keyboard.keyWaiting());
    pty.type(leave);
    try {
      // A lone Esc is a key once no sequence has followed it for a while.
      for (int look = 0; look < 5; ++look, clock.advance(50)) keyboard.keyWaiting();
      ADD_FAILURE() << "not left with " << static_cast<int>(leave[0]);
    } catch (const EndAtOnce& end) {
      EXPECT_EQ(end.status(), 1);
      EXPECT_EQ(end.consoleText(), "seitwerk: beendet, das Terminal war kleiner als 80 x 24 Zeichen.\n");
    }
  }
}

TEST(Terminal, AResizeSignalRedrawsInFull) {
  Pty pty;
  ManualClock clock;
  TextScreen screen;
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  terminal.attach(screen);
  terminal.present();
  pty.output();
  std::raise(SIGWINCH);
  EXPECT_FALSE(keyboard.keyWaiting());
  const std::string shown = pty.output();
  EXPECT_TRUE(shown.starts_with(kEnter + kClear)) << shown;
  EXPECT_EQ(shown.size(), (kEnter + AnsiWriter().update(screen)).size());
}

// A tty of 24 rows shows the first 24 rows of the standard screen; none of row 25.
TEST(Terminal, ATtyOfTwentyFourRowsShowsTheFirstTwentyFourRows) {
  Pty pty;
  ManualClock clock;
  TextScreen screen;
  screen.setChar(80, 24, 'L');
  screen.setChar(1, 25, 'X');
  pty.resize(80, 24);
  Terminal terminal(clock, pty.tty, "xterm");
  terminal.attach(screen);
  terminal.present();
  const std::string shown = pty.output();
  EXPECT_EQ(shown.find("zu klein"), std::string::npos) << shown;
  EXPECT_NE(shown.find('L'), std::string::npos) << shown;
  EXPECT_EQ(shown.find('X'), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\x1b[25;"), std::string::npos) << shown;
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.lastVisibleRow(), 24);
}

// A screen that spans the display takes the tty's new size on a resize, draws it whole,
// and the keyboard says so before any key; a screen that does not span keeps its size
// and hears of no resize.
TEST(Terminal, AResizeGivesASpanningScreenTheTtysSizeAndTheKeyboardSaysSo) {
  Pty pty;
  ManualClock clock;
  TextScreen screen;
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  terminal.attach(screen);
  screen.spanDisplay(true);
  terminal.present();
  pty.output();
  pty.resize(120, 40);
  std::raise(SIGWINCH);
  pty.type("x");
  EXPECT_EQ(keyboard.readKey(), keys::Resize);
  EXPECT_EQ(screen.columns(), 120);
  EXPECT_EQ(screen.rows(), 40);
  EXPECT_NE(pty.output().find("\x1b[40;1H"), std::string::npos) << "the last row drawn";
  EXPECT_EQ(keyboard.readKey(), keys::character('x'));

  screen.spanDisplay(false);
  pty.resize(100, 30);
  std::raise(SIGWINCH);
  pty.type("y");
  EXPECT_EQ(keyboard.readKey(), keys::character('y'));
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.displaySize(), (ScreenSize{100, 30}));
}

TEST(Terminal, KeyboardDecodesWhatIsTypedAndPresentsBeforeWaiting) {
  Pty pty;
  SystemClock clock;
  TextScreen screen;
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  terminal.attach(screen);
  pty.output();
  EXPECT_FALSE(keyboard.keyWaiting());
  pty.type("\x1b[Ax\xC3\xA4\x03\x1b");
  EXPECT_EQ(keyboard.readKey(), keys::Up);
  EXPECT_TRUE(pty.output().starts_with(kClear)) << "the picture comes before the wait";
  EXPECT_EQ(keyboard.readKey(), keys::character('x'));
  EXPECT_EQ(keyboard.readKey(), keys::character(0x84));
  EXPECT_EQ(keyboard.readKey(), keys::ctrl('C'));
  EXPECT_EQ(keyboard.readKey(), keys::Esc) << "a lone Esc, once its time is up";
}

TEST(Terminal, SpeakerRingsTheBellOnceATone) {
  Pty pty;
  SystemClock clock;
  Terminal terminal(clock, pty.tty, "xterm");
  TerminalSpeaker speaker(terminal);
  pty.output();
  speaker.tone(550, 500);
  speaker.tone(550, 500);
  EXPECT_EQ(pty.output(), "\a\a");
}

TEST(Terminal, TheScreenAndTheTerminalMayGoInEitherOrder) {
  Pty pty;
  SystemClock clock;
  {
    Terminal terminal(clock, pty.tty, "xterm");
    {
      TextScreen screen;
      terminal.attach(screen);
    }
  }
  EXPECT_EQ(pty.output(), kEnter + kLeave) << "the terminal does not touch a screen that is gone";
  TextScreen screen;
  {
    Terminal terminal(clock, pty.tty, "xterm");
    terminal.attach(screen);
  }
  pty.output();
  screen.changed();
  screen.presentNow();
  EXPECT_EQ(pty.output(), "") << "a screen does not reach a terminal that is gone";
}

// Runs `body` in a child process on the pty and returns its wait status.
template <typename Body>
int inChild(const Pty& pty, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    body(pty);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(Terminal, KeysAreSwallowedWhileTheTtyIsTooSmall) {
  Pty pty;
  SystemClock clock;
  TextScreen screen;
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  terminal.attach(screen);
  pty.resize(60, 20);
  terminal.present();
  pty.type("d\r\x04\x1b[21~");
  // Looks over a time longer than a lone Esc takes to become a key.
  for (int look = 0; look < 6; ++look) {
    EXPECT_FALSE(keyboard.keyWaiting());
    EXPECT_FALSE(keyboard.takeEscape());
    ::usleep(20'000);
  }

  pty.resize(80, 25);
  std::raise(SIGWINCH);
  pty.type("p");
  EXPECT_EQ(keyboard.readKey(), keys::character('p'));
}

TEST(Terminal, TakeEscapeTakesTheKeysUpToAnEscAndLeavesAllOthers) {
  Pty pty;
  SystemClock clock;
  Terminal terminal(clock, pty.tty, "xterm");
  TtyKeyboard keyboard(terminal, clock);
  pty.type("ab");
  ::usleep(20'000);
  EXPECT_FALSE(keyboard.takeEscape());
  EXPECT_EQ(keyboard.readKey(), keys::character('a'));
  pty.type("c\x1b");
  bool escaped = false;
  for (int look = 0; look < 100 && !escaped; ++look) {
    escaped = keyboard.takeEscape();
    ::usleep(10'000);
  }
  EXPECT_TRUE(escaped);
  EXPECT_FALSE(keyboard.keyWaiting()) << "b and c went with the Esc";
}

// HUP, INT, TERM and QUIT ask for the end: the next look at the keys ends the program
// through its own steps, with 128 + the signal as its status. Signals that follow the
// first (timeout(1) sends its signal twice), before the look, during the steps or once
// the terminal is gone, are the same request and cut nothing short.
TEST(Terminal, ATerminationSignalIsTakenAtTheNextLookAtTheKeys) {
  struct Case {
    int signal;
    int before;  // how often it comes before the look
    int after;   // and how often while the end's own steps run
    int gone;    // and after the terminal has gone, before the exit
  };
  for (const Case c :
       {Case{SIGTERM, 1, 0, 0}, Case{SIGHUP, 1, 0, 0}, Case{SIGINT, 1, 0, 0}, Case{SIGQUIT, 1, 0, 0},
        Case{SIGTERM, 2, 0, 0}, Case{SIGTERM, 1, 2, 0}, Case{SIGINT, 3, 3, 0}, Case{SIGTERM, 1, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << ", " << c.before << " before, " << c.after
                                    << " after, " << c.gone << " with the terminal gone");
    Pty pty;
    const int status = inChild(pty, [c](const Pty& p) {
      int exitStatus = 0;
      {
        SystemClock clock;
        Terminal terminal(clock, p.tty, "xterm");
        TtyKeyboard keyboard(terminal, clock);
        for (int i = 0; i < c.before; ++i) std::raise(c.signal);
        try {
          keyboard.readKey();
        } catch (const SignalEnd& end) {
          for (int i = 0; i < c.after; ++i) std::raise(c.signal);
          terminal.restore();
          exitStatus = end.status();
        }
      }
      for (int i = 0; i < c.gone; ++i) std::raise(c.signal);
      ::_exit(exitStatus);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    EXPECT_EQ(pty.output(), kEnter + kLeave);
    EXPECT_TRUE(isCooked(pty.mode()));
  }
}

// A program that does not take the request (the grace time ran out while it was stuck,
// or it gave the tty back first) still ends by the signal, with the tty given back.
TEST(Terminal, AnEndRequestNotTakenEndsTheProcessByTheSignal) {
  struct Case {
    const char* name;
    void (*body)(Terminal&);
  };
  const Case cases[] = {
      {"stuck past the grace time",
       [](Terminal&) {
         std::raise(SIGTERM);
         for (;;) ::pause();
       }},
      {"the tty given back first",
       [](Terminal& terminal) {
         std::raise(SIGTERM);
         terminal.restore();
       }},
  };
  for (const Case& c : cases) {
    Pty pty;
    const auto started = std::chrono::steady_clock::now();
    const int status = inChild(pty, [&c](const Pty& p) {
      SystemClock clock;
      Terminal terminal(clock, p.tty, "xterm");
      c.body(terminal);
    });
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << c.name;
    EXPECT_EQ(pty.output(), kEnter + kLeave) << c.name;
    EXPECT_TRUE(isCooked(pty.mode())) << c.name;
    EXPECT_LT(took, std::chrono::seconds(TerminalSignals::kGraceSeconds + 3)) << c.name;
  }
}

// The end at once removes the files named to it, since the program's own steps do not
// run: the user's own regular files of those names, and nothing else.
TEST(Terminal, AnEndAtOnceRemovesTheFilesNamedToIt) {
  const std::string directory = testing::TempDir() + "end_at_once_" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
  auto make = [&directory](const std::string& name) {
    const int fd = ::open((directory + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  };
  for (const char* name : {"hf1.pge", "hf2.pge", "hf10.pge", "hf12.pge", "hf13.pge", "hf5.txt", "xhf6.pge"})
    make(name);
  ASSERT_EQ(::mkdir((directory + "/hf3.pge").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("hf13.pge", (directory + "/hf4.pge").c_str()), 0);
  Pty pty;
  const int status = inChild(pty, [&directory](const Pty& p) {
    SystemClock clock;
    Terminal terminal(clock, p.tty, "xterm");
    TerminalSignals::removeOnEndAtOnce("/elsewhere/hf", ".pge", 40);
    TerminalSignals::removeOnEndAtOnce(directory + "/hf", ".pge", 9);
    TerminalSignals::removeOnEndAtOnce(directory + "/hf", ".pge", 12);
    TerminalSignals::removeOnEndAtOnce(directory + "/hf", ".pge", 3);
    std::raise(SIGTERM);
    for (;;) ::pause();
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::vector<std::string> left;
  if (DIR* listing = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(listing))
      if (entry->d_name[0] != '.') left.emplace_back(entry->d_name);
    ::closedir(listing);
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"hf13.pge", "hf3.pge", "hf4.pge", "hf5.txt", "xhf6.pge"}));
  for (const std::string& name : left) {
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once a file
    const std::string path = directory + "/" + name;
    if (::rmdir(path.c_str()) != 0) ::unlink(path.c_str());
  }
  ::rmdir(directory.c_str());
}

// The end at once leaves the place of the pages as the program's own end does: the
// run's own directory goes once its pages are out of it, and the lock file goes while
// it is the one the run locked, never a file that took its name since.
TEST(Terminal, AnEndAtOnceRemovesTheRunsDirectoryAndItsLockFile) {
  for (const bool lockReplaced : {false, true}) {
    SCOPED_TRACE(lockReplaced ? "the lock file replaced" : "the lock file as locked");
    const std::string directory = testing::TempDir() + "end_at_once_place_" + std::to_string(::getpid());
    const std::string own = directory + "/run";
    const std::string lock = directory + "/seitwerk.lock";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    for (const std::string& path : {own + "/hf1.pge", own + "/hf2.pge", lock})
      ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    struct stat locked {};
    ASSERT_EQ(::stat(lock.c_str(), &locked), 0);
    if (lockReplaced) {
      ASSERT_EQ(::rename(lock.c_str(), (directory + "/locked").c_str()), 0);  // its inode stays taken
      ::close(::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    }
    Pty pty;
    const int status = inChild(pty, [&](const Pty& p) {
      SystemClock clock;
      Terminal terminal(clock, p.tty, "xterm");
      TerminalSignals::removeOnEndAtOnce(own + "/hf", ".pge", 2);
      TerminalSignals::leaveOnEndAtOnce(HeldPlace{own, lock, locked.st_dev, locked.st_ino});
      std::raise(SIGTERM);
      for (;;) ::pause();
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_EQ(std::filesystem::exists(lock), lockReplaced);
    std::filesystem::remove_all(directory);
  }
}

TEST(Terminal, CrashSignalsGiveTheTtyBackBeforeTheProcessEnds) {
  for (int signal : {SIGSEGV, SIGABRT}) {
    Pty pty;
    const int status = inChild(pty, [signal](const Pty& p) {
      // A crash signal must not leave a core file behind.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::prctl(PR_SET_DUMPABLE, 0);
      SystemClock clock;
      Terminal terminal(clock, p.tty, "xterm");
      std::raise(signal);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(pty.output(), kEnter + kLeave) << "signal " << signal;
    EXPECT_TRUE(isCooked(pty.mode())) << "signal " << signal;
  }
}

TEST(Terminal, AStopGivesTheTtyBackAndContinuingTakesItAgainAndRedraws) {
  Pty pty;
  const pid_t child = ::fork();
  if (child == 0) {
    // A process group of its own: the kernel ignores stop signals in an orphaned one.
    ::setpgid(0, 0);
    {
      SystemClock clock;
      TextScreen screen;
      Terminal terminal(clock, pty.tty, "xterm");
      TtyKeyboard keyboard(terminal, clock);
      terminal.attach(screen);
      terminal.present();
      std::raise(SIGTSTP);
      keyboard.keyWaiting();
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::string shown = pty.output();
  EXPECT_TRUE(shown.starts_with(kEnter + kClear));
  EXPECT_TRUE(shown.ends_with(kLeave));
  EXPECT_TRUE(isCooked(pty.mode()));

  ::kill(child, SIGCONT);
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  shown = pty.output();
  EXPECT_TRUE(shown.starts_with(kEnter)) << shown.substr(0, 40);
  EXPECT_NE(shown.find(kClear), std::string::npos) << "a full redraw after continuing";
  EXPECT_TRUE(shown.ends_with(kLeave));
}

// At the end the handlers that were there before come back only where ours are still
// in place: a handler that another part set since is left as it is, the termination
// signals' too after an end request was taken.
TEST(Terminal, TheHandlersComeBackAtTheEndOnlyWhereTheyAreStillOurs) {
  Pty pty;
  const int status = inChild(pty, [](const Pty& p) {
    auto handlerOf = [](int signal) {
      struct sigaction current {};
      ::sigaction(signal, nullptr, &current);
      return current.sa_handler;
    };
    void (*const theirs)(int) = [](int) {};
    std::signal(SIGINT, SIG_IGN);  // as before the program began
    {
      SystemClock clock;
      Terminal terminal(clock, p.tty, "xterm");
      TtyKeyboard keyboard(terminal, clock);
      std::signal(SIGWINCH, theirs);
      std::signal(SIGHUP, theirs);
      std::raise(SIGTERM);
      try {
        keyboard.readKey();
      } catch (const SignalEnd&) {
      }
    }
    const bool kept = handlerOf(SIGWINCH) == theirs && handlerOf(SIGHUP) == theirs;
    const bool restored = handlerOf(SIGINT) == SIG_IGN && handlerOf(SIGTERM) == SIG_IGN &&
                          handlerOf(SIGCONT) == SIG_DFL && handlerOf(SIGTSTP) == SIG_DFL;
    ::_exit((kept ? 0 : 1) | (restored ? 0 : 2));
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a handler set since was replaced, 2: ours stayed";
}

// The descriptors open in this process, by number.
std::vector<int> openDescriptors() {
  std::vector<int> open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    if (::fcntl(fd, F_GETFD) != -1) open.push_back(fd);  // not the listing's own
  }
  std::sort(open.begin(), open.end());
  return open;
}

// A terminal that cannot be taken (no room for its wake pipe, or another terminal holds
// the signals) closes the tty it opened and whatever else it had made.
TEST(Terminal, ATerminalThatCannotBeTakenLeavesNoDescriptorOpen) {
  struct Case {
    const char* name;
    bool roomForThePipe;
    bool anotherTerminal;
  };
  for (const Case c : {Case{"no room for the wake pipe", false, false}, Case{"another terminal", true, true}}) {
    Pty pty;
    const int status = inChild(pty, [c](const Pty& p) {
      // The pty as the controlling terminal, for /dev/tty to open.
      ::setsid();
      const int controlling = ::open(::ptsname(p.master), O_RDWR);
      if (controlling < 0) ::_exit(3);
      SystemClock clock;
      // A terminal on the pty first, given back where the signals are to be free again.
      auto first = std::make_unique<Terminal>(clock, p.tty, "xterm");
      if (!c.anotherTerminal) first.reset();
      // The sanitizers check an object's type with descriptors of their own the first
      // time they meet it: the terminal above and this error meet them while there are plenty.
      try {
        throw std::system_error(EMFILE, std::generic_category(), "pipe2");
      } catch (const std::system_error&) {
      }
      const std::vector<int> before = openDescriptors();
      rlimit files{};
      ::getrlimit(RLIMIT_NOFILE, &files);
      if (!c.roomForThePipe) {
        // Room for /dev/tty alone: the lowest free descriptor is the last one allowed.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit fewFiles{static_cast<rlim_t>(lowestFree + 1), files.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &fewFiles);
      }
      try {
        Terminal terminal(clock);
        ::_exit(4);
      } catch (const std::exception&) {
      }
      ::setrlimit(RLIMIT_NOFILE, &files);
      ::_exit(openDescriptors() == before ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
  }
}

}  // namespace
}  // namespace seitwerk
