/*
 * Checks how print bytes become CUPS jobs, against a private scheduler that the tests start, stop
 * and reconfigure. Bytes handed over gather in the port until endJob submits them as one job; a
 * job that cannot be delivered then is kept, and a later status call tries again. So status both
 * reports on the queue and moves kept work along. A ready answer is cached by the manual clock,
 * which is why tests call later() before a change behind such an answer can show. The status
 * mapping and the job name are checked without a scheduler.
 */
#include "platform/printer_port/cups_printer_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/os/program_end.h"
#include "support/private_cupsd.h"

namespace seitwerk {
namespace {

using testing::PrivateCupsd;

// The port gets this as the setup to recognise and, if need be, to repeat. A job that already
// starts with it must come back byte for byte.
const std::string kSetup =
    "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";

constexpr std::uint8_t kUnreachable = printer_status::IoError;  // not selected: the menu warns

// States are IPP's: 3 idle, 4 processing, 5 stopped. From the ready value 0x90, a stopped,
// rejecting or offline queue loses 0x10 and gains 0x08, giving 0x88. A paper reason adds 0x20 and
// 0x08, giving 0xB8. Both together keep 0x10 off: 0xA8. Low toner alone changes nothing, while
// empty toner adds 0x08.
TEST(CupsQueueStatus, MapsStateAndReasonsToStatusBits) {
  struct Case {
    CupsQueueState state;
    std::uint8_t status;
  };
  const Case cases[] = {
      {{3, true, {"none"}}, 0x90},
      {{4, true, {"cups-waiting-for-job-completed"}}, 0x90},
      {{5, true, {"paused"}}, 0x88},
      {{3, false, {"none"}}, 0x88},
      {{3, true, {"offline-report"}}, 0x88},
      {{3, true, {"shutdown"}}, 0x88},
      {{3, true, {"media-empty-error"}}, 0xB8},
      {{3, true, {"media-needed"}}, 0xB8},
      {{3, true, {"input-tray-missing-warning"}}, 0xB8},
      {{3, true, {"toner-empty-error"}}, 0x98},
      {{3, true, {"toner-low-warning"}}, 0x90},
      {{5, true, {"paused", "media-empty-error"}}, 0xA8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(biosStatusFromQueue(c.state), c.status)
        << c.state.printerState << " " << c.state.reasons.front();
}

// Each byte that is not part of valid UTF-8 becomes its own question mark, as the nine bytes of
// the overlong, surrogate and too high case show.
TEST(IppJobName, KeepsUtf8AndMarksWhatIsNone) {
  const std::pair<std::string, std::string> cases[] = {
      {"bericht.txt", "bericht.txt"},
      {"\xC3\xA4rger \xE2\x94\x80.txt", "\xC3\xA4rger \xE2\x94\x80.txt"},  // UTF-8 stays
      {"\xE4rger.txt", "?rger.txt"},                                        // Latin-1
      {"a\tb\x1B[2Jc\x7F", "a?b?[2Jc?"},                                    // control characters
      {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "?????????"},                 // overlong, surrogate, too high
      {"\xC3", "?"},                                                        // cut short
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(ippJobName(title), name) << title;
  // 254 letters and a two-byte character make 256 bytes, one more than the 255 an IPP name may
  // have. Cutting at 255 would leave half a character, so the name ends at 254.
  const std::string longTitle = std::string(254, 'a') + "\xC3\xA4";
  EXPECT_EQ(ippJobName(longTitle), std::string(254, 'a')) << "cut before the character that does not fit";
}

class CupsPrinterPortTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so no test meets a null cupsd.
  void SetUp() override {
    const std::string reason = PrivateCupsd::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addRawQueue("Q");
  }

  std::unique_ptr<CupsPrinterPort> openQueue() {
    return std::make_unique<CupsPrinterPort>("Q", clock, kSetup, cupsd->socket());
  }
  // Past the time a ready answer is kept.
  void later() { clock.advance(CupsPrinterPort::kStatusCacheMs + 1); }
  // Ignores what send answers, so the bytes go into the job even while the scheduler is away;
  // sendWhileReady would stop there.
  static void sendAll(PrinterPort& port, const std::string& bytes) {
    for (char c : bytes) port.send(static_cast<std::uint8_t>(c));
  }

  // Moved by hand, so a cached answer expires without any real waiting.
  ManualClock clock;
  std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(CupsPrinterPortTest, EveryByteValueArrivesUnchangedInOneJob) {
  auto port = openQueue();
  EXPECT_EQ(port->status(), printer_status::Ready);
  std::string bytes = kSetup;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  sendAll(*port, bytes);
  EXPECT_EQ(cupsd->jobCount("Q"), 0);  // nothing goes out before the job is complete
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", bytes), bytes);
  // The count below stays at one, so ending twice in a row does no harm.
  port->endJob();  // an empty job is not submitted
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

// The title is fixed when a job ends, not when it is delivered: the second job is refused, the
// title changes, and the job still arrives as "bericht.txt". A job without a title is named
// "seitwerk".
TEST_F(CupsPrinterPortTest, EveryJobIsTitledAsItWasWhenItEnded) {
  auto port = openQueue();
  sendAll(*port, kSetup + "untitled");
  port->endJob();
  port->setJobTitle("bericht.txt");
  sendAll(*port, kSetup + "first");
  cupsd->tool("cupsreject Q");
  port->endJob();  // kept until the queue takes it
  port->setJobTitle("\xE4rger.txt");
  cupsd->tool("cupsaccept Q");
  // This question also submits the kept job, which puts it ahead of the third one in the list of
  // names.
  EXPECT_EQ(port->status(), printer_status::Ready);
  sendAll(*port, kSetup + "second");
  port->endJob();
  std::vector<std::string> names;
  try {
    for (auto& job : cupsd->jobAttributes("Q", "job-name")) names.push_back(job["job-name"]);
  } catch (const std::runtime_error& missing) {
    GTEST_SKIP() << missing.what();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"seitwerk", "bericht.txt", "?rger.txt"}));
}

TEST_F(CupsPrinterPortTest, AJobWithoutTheSetupIsSentWithItInFront) {
  auto port = openQueue();
  // No setup has passed through this port yet, so there is none to repeat and the job goes out as
  // it is. Only after the next job has carried one does a job lacking it get it in front.
  sendAll(*port, "before any setup");
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", "before any setup"), "before any setup");

  sendAll(*port, kSetup + "first pass\r\n");
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "first pass\r\n"), kSetup + "first pass\r\n");

  sendAll(*port, "second pass\r\n");
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "second pass\r\n"), kSetup + "second pass\r\n");
}

// Disabling a queue stops its printing but not its taking of jobs, so a job ended meanwhile waits
// and prints once the queue is enabled.
TEST_F(CupsPrinterPortTest, ADisabledQueueIsNotSelectedAndPrintsOnceEnabled) {
  auto port = openQueue();
  ASSERT_EQ(port->status(), printer_status::Ready);
  cupsd->tool("cupsdisable Q");
  EXPECT_EQ(port->status(), printer_status::Ready);  // a ready answer is kept a moment
  later();
  const std::uint8_t disabled = port->status();
  EXPECT_EQ(disabled & printer_status::Selected, 0);

  sendAll(*port, kSetup + "held");
  port->endJob();
  cupsd->tool("cupsenable Q");
  EXPECT_EQ(port->status(), printer_status::Ready);  // a fault is asked again at once
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "held"), kSetup + "held");
}

TEST_F(CupsPrinterPortTest, AJobTheQueueRefusesIsKeptAndSubmittedOnceItAccepts) {
  auto port = openQueue();
  cupsd->tool("cupsreject Q");
  sendAll(*port, kSetup + "kept");
  port->endJob();
  // No later() is needed: the refusal met by endJob has to show in the very next answer.
  const std::uint8_t refusing = port->status();
  EXPECT_EQ(refusing & printer_status::Selected, 0);
  EXPECT_NE(refusing & printer_status::IoError, 0);
  EXPECT_EQ(cupsd->jobCount("Q"), 0);

  cupsd->tool("cupsaccept Q");
  EXPECT_EQ(port->status(), printer_status::Ready);
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "kept"), kSetup + "kept");
}

TEST_F(CupsPrinterPortTest, AnEmptyMediaReasonReadsAsOutOfPaper) {
  auto port = openQueue();
  cupsd->tool("lpadmin -p Q -o printer-state-reasons=media-empty-error");
  later();
  const std::uint8_t status = port->status();
  EXPECT_NE(status & printer_status::OutOfPaper, 0);
  EXPECT_NE(status & printer_status::IoError, 0);
}

TEST_F(CupsPrinterPortTest, AnUnreachableSchedulerReadsAsAnIoError) {
  // Constructing a port on a dead socket succeeds and only its status shows the fault, whereas a
  // queue that a running scheduler does not know makes the constructor throw.
  CupsPrinterPort nowhere("Q", clock, kSetup, cupsd->deadSocket());
  EXPECT_EQ(nowhere.status(), kUnreachable);

  auto port = openQueue();
  ASSERT_EQ(port->status(), printer_status::Ready);
  cupsd->stop();
  later();
  EXPECT_EQ(port->status(), kUnreachable);
}

TEST_F(CupsPrinterPortTest, AByteHandedOverIsTakenWhateverTheQueueSays) {
  // The channel sends a byte again after a send that reports a fault: a spooled byte
  // must not be reported so, or it would stand twice in the job.
  CupsPrinterPort nowhere("Q", clock, kSetup, cupsd->deadSocket());
  EXPECT_EQ(nowhere.send('x'), printer_status::Ready);
  EXPECT_EQ(nowhere.sendWhileReady("abc"), 0u);  // not ready: the run waits at its first byte
}

TEST_F(CupsPrinterPortTest, AFailedJobReadsAsAnIoErrorOnce) {
  // Its output cannot be written, and the queue gives the job up instead of stopping.
  cupsd->tool("lpadmin -p Broken -E -v file:///no-such-directory/out -P " + cupsd->rawPpd() +
              " -o printer-error-policy=abort-job");
  CupsPrinterPort port("Broken", clock, kSetup, cupsd->socket());
  ASSERT_EQ(port.status(), printer_status::Ready);
  sendAll(port, kSetup + "lost");
  port.endJob();

  std::uint8_t status = printer_status::Ready;
  // Waits at most 400 times 50 ms, 20 seconds, for the job to be given up. The manual clock must
  // move on each round, or the cached ready answer would hide the failure.
  for (int attempt = 0; attempt < 400 && printer_status::isReady(status); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    later();
    status = port.status();
  }
  EXPECT_NE(status & printer_status::IoError, 0);
  later();
  EXPECT_EQ(port.status(), printer_status::Ready);
}

// Long enough to go through the spool file, with every byte value.
std::string longJob() {
  std::string bytes = kSetup;
  // 7 shares no factor with 256, so any 256 steps in a row give each byte value once: 0, 7, 14 and
  // so on, with 37 steps reaching 259 - 256 = 3.
  for (std::size_t i = 0; bytes.size() < 300 * 1024; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST_F(CupsPrinterPortTest, ASchedulerRestartedBetweenJobsIsFoundAgainAtTheFirstQuestion) {
  auto port = openQueue();
  sendAll(*port, kSetup + "first");
  port->endJob();
  ASSERT_EQ(cupsd->awaitOutput("Q", kSetup + "first"), kSetup + "first");
  cupsd->stop();
  cupsd->start();
  later();
  // The printer setup asks before its first byte: an answer of "not ready" would end the
  // program there.
  EXPECT_EQ(port->status(), printer_status::Ready);
  const std::string second = longJob();
  EXPECT_EQ(port->sendWhileReady(second), second.size());
  port->endJob();
  EXPECT_FALSE(port->holdsUndelivered());
  EXPECT_EQ(cupsd->awaitOutput("Q", second), second);
}

TEST_F(CupsPrinterPortTest, AJobEndedWhileTheSchedulerIsAwayIsKeptAndSubmittedWholeWhenItIsBack) {
  auto port = openQueue();
  const std::string bytes = longJob();
  const std::size_t half = bytes.size() / 2;
  ASSERT_EQ(port->sendWhileReady(bytes.substr(0, half)), half);
  cupsd->stop();
  later();
  EXPECT_EQ(port->status(), kUnreachable);
  EXPECT_EQ(port->sendWhileReady(bytes.substr(half)), 0u) << "the run waits for the scheduler";
  // The refused run took nothing, so the whole second half is handed over again, this time byte by
  // byte without regard to the status.
  sendAll(*port, bytes.substr(half));
  port->endJob();
  EXPECT_TRUE(port->holdsUndelivered());
  EXPECT_EQ(port->status(), kUnreachable);

  cupsd->start();
  EXPECT_EQ(port->status(), printer_status::Ready) << "a fault is asked again at once";
  EXPECT_FALSE(port->holdsUndelivered());
  EXPECT_EQ(cupsd->awaitOutput("Q", bytes), bytes);
  // One job, not two: the half taken before the stop was not submitted on its own.
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(CupsPrinterPortTest, ASchedulerStoppedWhileAJobStreamsGetsItWholeOnceItIsBack) {
  // As the program does: a connection that went away is a failed write, not the end.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  auto port = openQueue();
  std::string bytes = kSetup;
  // 40 MiB, so that the submission is likely still running when the stop comes 20 ms later. The
  // pattern repeats every 53 bytes, so a lost block of 128 would leave the letters visibly out of
  // step.
  for (std::size_t i = 0; bytes.size() < 40u << 20; ++i) bytes.push_back(static_cast<char>('A' + i % 53));
  for (std::size_t from = 0; from < bytes.size(); from += 128)
    ASSERT_EQ(port->sendWhileReady(std::string_view(bytes).substr(from, 128)), std::min<std::size_t>(128, bytes.size() - from));
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cupsd->stop();
  });
  port->endJob();
  // Joined before cupsd is used again, as stop runs on the other thread.
  stopper.join();
  // Either value is allowed, since the job may win the race; what counts is that it arrives whole
  // in the end.
  const bool keptWhileAway = port->holdsUndelivered();
  cupsd->start();
  for (int attempt = 0; attempt < 20 && port->holdsUndelivered(); ++attempt) {
    later();
    port->status();
  }
  EXPECT_FALSE(port->holdsUndelivered());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both 40 MiB strings.
  EXPECT_TRUE(cupsd->awaitOutput("Q", bytes) == bytes) << "the queue's bytes differ from the job's";
  if (!keptWhileAway) std::printf("the job was through before the scheduler stopped\n");
  std::signal(SIGPIPE, previous);
}

// Abandoning drops both the job that was ended but kept and the bytes of the one begun. The later
// status and endJob therefore find nothing to submit.
TEST_F(CupsPrinterPortTest, AnAbandonedJobNeverReachesTheQueue) {
  auto port = openQueue();
  sendAll(*port, kSetup + "ended while the scheduler is away");
  cupsd->stop();
  port->endJob();
  sendAll(*port, "and half of the next");
  port->abandonJob();
  EXPECT_FALSE(port->holdsUndelivered());
  cupsd->start();
  EXPECT_EQ(port->status(), printer_status::Ready);
  port->endJob();
  // Gives a job submitted by mistake time to appear before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(cupsd->jobCount("Q"), 0);
}

std::size_t openDescriptors() {
  std::size_t count = 0;
  // The iterator's own descriptor is counted too, but in both counts alike, so it cancels out in a
  // comparison.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// When a constructor throws, the object's destructor does not run, so whatever it had opened by
// then must be released by its members or by hand.
TEST_F(CupsPrinterPortTest, ARefusedQueueLeavesNoConnectionBehind) {
  const std::size_t before = openDescriptors();
  for (int attempt = 0; attempt < 5; ++attempt)
    EXPECT_THROW(CupsPrinterPort("NoSuchQueue", clock, kSetup, cupsd->socket()), ProgramEnd);
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(CupsPrinterPortTest, AnUnknownQueueOrNoDefaultIsRefused) {
  for (const std::string& queue : {std::string("NoSuchQueue"), std::string()}) {
    try {
      CupsPrinterPort port(queue, clock, kSetup, cupsd->socket());
      // Reached only if the constructor did not throw. Refusal has to come as a ProgramEnd with
      // status 2 whose text names the queue, such as "cups:NoSuchQueue".
      ADD_FAILURE() << "accepted \"" << queue << "\"";
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      EXPECT_NE(refused.consoleText().find("cups:" + queue), std::string::npos) << refused.consoleText();
    }
  }
}

}  // namespace
}  // namespace seitwerk
