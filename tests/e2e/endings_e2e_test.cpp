// SPDX-License-Identifier: GPL-3.0-or-later
// The real program cut short: by a signal in the middle of a job, by Esc while a source
// that never ends is formatted, by a TEMP that fills up, and keys typed while the
// terminal is too small.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

const std::string kSetup = "\x1b(s3T\x1b&l1O\x1b(s5V\x1b(s16.67H\x1b&l9D\x1b(s2Q";
const std::string kReset =
    "\x1b&l0H\x1b"
    "E";

std::size_t filesIn(const std::filesystem::path& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

// Lines enough for a job that takes a while to send: 600 pages.
std::string longText() {
  std::string text;
  for (int line = 0; line < 64 * 600; ++line) text += "Eine Zeile, die zum Drucker geht.\r\n";
  return text;
}

class EndingsE2e : public ::testing::Test {
 protected:
  void choose(const std::string& name) {
    pane->session().type("D");
    pane->awaitText(4, 4, name);
    pane->session().sendKeys({"Enter"});
    pane->awaitText(2, 3, name);
  }
  void chooseFourUp() {
    pane->session().type("M");
    pane->awaitText(17, 6, " Buchmodus");
    pane->session().type("4");
    pane->session().sendKeys({"Enter"});
    pane->awaitText(16, 3, "4 S/Blatt");
  }
  void awaitRefeedPrompt() {
    pane->await(
        [](const CapturedScreen& s) {
          return s.rowText(11).find("Wenn der Drucker fertig ist,") != std::string::npos;
        },
        "the re-feed prompt");
  }
  void awaitCancelBox() {
    pane->await(
        [](const CapturedScreen& s) {
          for (int row = 1; row <= CapturedScreen::kRows; ++row)
            if (s.rowText(row).find("Formatieren abgebrochen.") != std::string::npos) return true;
          return false;
        },
        "the cancel message");
  }
  void signal(int number) { ASSERT_EQ(::kill(pane->session().pid(), number), 0); }
  // A repeat may come after the program has taken the first signal and ended.
  void signalAgain(int number) {
    if (::kill(pane->session().pid(), number) != 0) {
      ASSERT_EQ(errno, ESRCH);
    }
  }
  // A program of its own for the next case of a table.
  void renew() {
    panes_.push_back(std::make_unique<SeitwerkPane>(SEITWERK_BINARY));
    pane = panes_.back().get();
  }

  std::vector<std::unique_ptr<SeitwerkPane>> panes_;
  SeitwerkPane* pane = nullptr;
  void SetUp() override { renew(); }
};

// A signal at the re-feed prompt, or while the pages of a long job go out: the printer
// file ends with the reset, no page file is left and the status is 128 + the signal.
// The same signal sent again at once is the same request.
TEST_F(EndingsE2e, ASignalDuringAPrintResetsThePrinterAndLeavesNoPageFile) {
  struct Case {
    const char* name;
    int signal;
    bool fourUp;
    int times;
  };
  for (const Case c :
       {Case{"at the re-feed prompt", SIGTERM, true, 1}, Case{"while sending", SIGHUP, false, 1},
        Case{"while sending, twice", SIGTERM, false, 2}, Case{"at the re-feed prompt, twice", SIGINT, true, 2}}) {
    SCOPED_TRACE(c.name);
    renew();
    pane->writeFile("lang.txt", longText());
    pane->start();
    pane->awaitMainMenu();
    choose("lang.txt");
    if (c.fourUp) chooseFourUp();
    pane->session().type("P");
    if (c.fourUp)
      awaitRefeedPrompt();
    else
      pane->awaitText(55, 5, "Zum Drucker");
    signal(c.signal);
    for (int i = 1; i < c.times; ++i) signalAgain(c.signal);
    pane->awaitExit();
    EXPECT_EQ(pane->session().exitStatus(), 128 + c.signal);
    EXPECT_FALSE(pane->session().alternateScreenOn());
    EXPECT_EQ(filesIn(pane->temp()), 0u);
    const std::string printed = pane->printerOutput();
    EXPECT_TRUE(printed.starts_with(kSetup));
    EXPECT_TRUE(printed.ends_with(kReset)) << printed.substr(printed.size() > 40 ? printed.size() - 40 : 0);
  }
}

// A print without the menu takes the signal as well: here while it formats a FIFO whose
// writer has sent ten pages (the last waits for what follows its final CR) and keeps it
// open. A signal that comes again is the same request and cuts no step short: timeout(1)
// sends its signal to the program and then to the program's process group.
TEST(EndingsWithoutMenuE2e, ASignalDuringAPrintFromTheCommandLineEndsItCleanly) {
  enum class Sending { Once, AsTimeoutDoes, UntilItEnds };
  struct Case {
    const char* name;
    int signal;
    Sending sending;
  };
  for (const Case c : {Case{"once", SIGTERM, Sending::Once},
                       Case{"to the program and to its group", SIGTERM, Sending::AsTimeoutDoes},
                       Case{"again and again until it ends", SIGINT, Sending::UntilItEnds}}) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    const std::string fifo = directory.file("quelle");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(directory.path() / "temp");
    const std::string printerFile = directory.file("printer.out");
    const pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      ::setenv("SEITWERK_PRINTER", ("file:" + printerFile).c_str(), 1);
      ::setenv("TEMP", (directory.path() / "temp").c_str(), 1);
      ::execl(SEITWERK_BINARY, SEITWERK_BINARY, "-p", fifo.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(child, child);
    // Read and write: the open does not wait for the program, and the FIFO never lacks a
    // reader while the program opens and closes it.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string pages(64 * 10, '\r');
    ASSERT_EQ(::write(writer, pages.data(), pages.size()), static_cast<ssize_t>(pages.size()));
    const auto ninth = directory.path() / "temp" / "hf9.pge";
    for (int wait = 0; wait < 500 && !std::filesystem::exists(ninth); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(ninth));
    int status = 0;
    ASSERT_EQ(::kill(child, c.signal), 0);
    if (c.sending == Sending::AsTimeoutDoes) {
      ASSERT_EQ(::kill(-child, c.signal), 0);
    }
    if (c.sending == Sending::UntilItEnds) {
      while (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, c.signal);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    } else {
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    ::close(writer);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    EXPECT_EQ(filesIn(directory.path() / "temp"), 0u);
    EXPECT_EQ(directory.read("printer.out"), "") << "ended while it formatted: nothing went out, no reset is owed";
  }
}

// A queue gets no half job: the pass under way is dropped, the pass already handed on
// stays the only job; the signal sent twice at once as well.
TEST_F(EndingsE2e, ASignalDropsTheQueuesJobThatIsNotHandedOn) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  for (const int times : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "sent " << times << " times");
    renew();
    const std::string queue = "Q" + std::to_string(times);
    cupsd.addRawQueue(queue);
    pane->writeFile("lang.txt", longText());
    pane->start({{"SEITWERK_PRINTER", "cups:" + queue}, {"CUPS_SERVER", cupsd.socket()}});
    pane->awaitMainMenu();
    choose("lang.txt");
    chooseFourUp();
    pane->session().type("P");
    awaitRefeedPrompt();
    ASSERT_EQ(cupsd.jobCount(queue), 1) << "the first pass is a job";
    signal(SIGTERM);
    for (int i = 1; i < times; ++i) signalAgain(SIGTERM);
    pane->awaitExit();
    EXPECT_EQ(pane->session().exitStatus(), 128 + SIGTERM);
    EXPECT_EQ(filesIn(pane->temp()), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(cupsd.jobCount(queue), 1) << "nothing of the second pass and no reset job";
  }
}

// Esc gives up a source that never ends or never begins; the menu comes back and
// nothing stays in TEMP.
TEST_F(EndingsE2e, EscCancelsTheFormattingOfSourcesWithoutEnd) {
  struct Case {
    const char* name;
    bool standardInput;
  };
  for (const Case c : {Case{"/dev/zero as the standard input", true}, Case{"a sparse file of 10 GB", false},
                       Case{"a FIFO without a writer", false}}) {
    SCOPED_TRACE(c.name);
    renew();
    const std::string name = "quelle.txt";
    if (c.standardInput) {
      pane->startWithInput("/dev/zero");
      pane->awaitMainMenu();
      // Esc leaves the file dialog with no name: the standard input.
      pane->session().type("D");
      pane->awaitText(4, 4, "[..]");
      pane->session().sendKeys({"Escape"});
      pane->await([](const CapturedScreen& s) { return s.text(4, 4, 4) != "[..]"; }, "the dialog closed");
    } else {
      pane->writeFile(name, "");
      pane->start();
      pane->awaitMainMenu();
      choose(name);
      const std::string path = (pane->work() / name).string();
      if (std::string(c.name).find("FIFO") != std::string::npos) {
        std::filesystem::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else {
        std::filesystem::resize_file(path, 10ull << 30);
      }
    }
    pane->session().type("P");
    pane->awaitText(2, 5, "Formatieren");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pane->session().sendKeys({"Escape"});
    awaitCancelBox();
    pane->session().sendKeys({"Enter"});
    pane->await([](const CapturedScreen& s) { return s.text(74, 1, 5) == "Hilfe"; }, "the menu again");
    EXPECT_EQ(filesIn(pane->temp()), 0u);
    pane->session().type("E");
    pane->awaitExit();
    EXPECT_EQ(pane->session().exitStatus(), 0);
    EXPECT_EQ(pane->printerOutput(), "") << "a formatting given up sends nothing, not even the setup";
  }
}

// The full TEMP: the run-time error ends the program, and the pages written
// before it are gone.
TEST_F(EndingsE2e, AFullTempEndsWithDiskFullAndLeavesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  if (::mount("seitwerk-test", pane->temp().c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{pane->temp().string()};
  pane->writeFile("lang.txt", longText());
  pane->start();
  pane->awaitMainMenu();
  choose("lang.txt");
  pane->session().type("P");
  pane->awaitExit();
  EXPECT_EQ(pane->session().exitStatus(), 101);
  EXPECT_EQ(filesIn(pane->temp()), 0u);
}

// While the terminal is too small the menu cannot be seen, and its keys do nothing:
// "E" does not end the program, "P" prints nothing.
TEST_F(EndingsE2e, KeysDoNothingWhileTheTerminalIsTooSmall) {
  pane->writeFile("a.txt", "text\r\n");
  pane->start();
  pane->awaitMainMenu();
  choose("a.txt");
  pane->session().resize(70, 20);
  pane->await([](const CapturedScreen& s) { return s.rowText(1).find("zu klein") != std::string::npos; },
              "the notice");
  pane->session().type("PE");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(pane->session().exited());
  pane->session().resize(80, 25);
  pane->await([](const CapturedScreen& s) { return s.text(74, 1, 5) == "Hilfe"; }, "the menu again");
  EXPECT_EQ(pane->printerOutput(), "");
  pane->session().type("E");
  pane->awaitExit();
  EXPECT_EQ(pane->session().exitStatus(), 0);
  EXPECT_EQ(pane->printerOutput(), "");
}

}  // namespace
}  // namespace seitwerk::testing
