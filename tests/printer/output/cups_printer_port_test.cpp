// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_printer_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/ipp/http_transport.h"
#include "platform/ipp/scheduler_address.h"
#include "platform/ipp/scheduler_transport.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "support/answer_losing_relay.h"
#include "support/doubles/manual_clock.h"
#include "support/doubles/map_environment.h"
#include "support/fake_scheduler.h"
#include "support/ipp_everywhere_printer.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::PrivateCupsd;

// The ports below are opened with this string as their setup, and most jobs begin with it. A port
// that has seen it once puts it in front of later jobs that lack it. The 16.67 in it is the pitch
// that the PDF tests divide 72 by to find the width of a character.
const std::string kSetup = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";

constexpr std::uint8_t kUnreachable = printer_status::IoError;  // not selected: the menu warns

// A look at the printer as the channel takes one while it waits for a job to be handed
// on: the delivery tried again, then the status.
std::uint8_t lookWhileWaiting(PrinterPort& port) {
  // The order matters: a kept job is handed on first, so the status that follows already tells of
  // its success. The tests rely on this when they expect Ready from a single look right after the
  // queue accepts again.
  if (port.holdsUndelivered()) port.retryDelivery();
  return port.status();
}

// Checks the translation by itself, without a scheduler: a queue state number, whether it accepts
// jobs and its reasons go in, one BIOS printer status byte comes out.
TEST(CupsQueueStatus, MapsStateAndReasonsToStatusBits) {
  struct Case {
    CupsQueueState state;
    std::uint8_t status;
  };
  // The bits are those of the BIOS printer status: 0x80 not busy, 0x20 out of paper, 0x10
  // selected, 0x08 I/O error. A ready queue is 0x80 + 0x10 = 0x90, and a stopped or refusing one
  // swaps selected for the error, 0x88. Missing paper alone gives 0xB8 with selected still set,
  // but a paused queue without paper gives 0x80 + 0x20 + 0x08 = 0xA8. Low toner stays at 0x90,
  // empty toner adds the error bit.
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
    EXPECT_EQ(biosStatusFromQueue(c.state), c.status) << c.state.printerState << " " << c.state.reasons.front();
}

TEST(IppJobName, KeepsUtf8AndMarksWhatIsNone) {
  // A byte that belongs to no valid UTF-8 character becomes one question mark, so the length in
  // bytes stays the same. The overlong, surrogate and too high sequences have 2 + 3 + 4 bytes and
  // give nine marks.
  const std::pair<std::string, std::string> cases[] = {
      {"bericht.txt", "bericht.txt"},
      {"\xC3\xA4rger \xE2\x94\x80.txt", "\xC3\xA4rger \xE2\x94\x80.txt"},  // UTF-8 stays
      {"\xE4rger.txt", "?rger.txt"},                                       // Latin-1
      {"a\tb\x1B[2Jc\x7F", "a?b?[2Jc?"},                                   // control characters
      {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "?????????"},               // overlong, surrogate, too high
      {"\xC3", "?"},                                                       // cut short
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(ippJobName(title), name) << title;
  // The umlaut takes two bytes, so the title has 256 bytes, one more than the 255 an IPP name may
  // have. Cutting at 255 would leave half a character, hence the result ends after the 254
  // letters.
  const std::string longTitle = std::string(254, 'a') + "\xC3\xA4";
  EXPECT_EQ(ippJobName(longTitle), std::string(254, 'a')) << "cut before the character that does not fit";
}

// A scheduler of one ready raw queue that names itself as told, answering each request
// by its operation and with its request id.
testing::Reply answerAsQueue(const testing::SeenRequest& seen, const std::string& printerName,
                             const std::string& printerUri) {
  using namespace ipp;
  // A body that does not decode has no request id to answer with, so it gets a plain HTTP 400. The
  // zero content length tells the client that no body follows.
  const std::optional<Message> request = Message::decode(testing::ippBody(seen));
  if (!request) return {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"};
  // In IPP an answer carries its status code in the place where a request carries its operation,
  // so the builder for requests serves here too. The id has to be repeated from the request, as
  // the client matches the answer by it.
  Message answer = Message::request(status::Ok, request->requestId());
  // Operations without a case get a bare Ok with no attributes, which is enough where the port
  // needs just the success.
  switch (request->code()) {
    case operation::GetPrinterAttributes:
      answer.addString(Group::Printer, ValueTag::Name, "printer-name", printerName);
      answer.addString(Group::Printer, ValueTag::Uri, "printer-uri-supported", printerUri);
      // State 3 with the reason "none" and jobs accepted is the first row of the status table
      // above, so the port reads this queue as ready.
      answer.addInteger(Group::Printer, ValueTag::Enum, "printer-state", 3);
      answer.addBoolean(Group::Printer, "printer-is-accepting-jobs", true);
      answer.addString(Group::Printer, ValueTag::Keyword, "printer-state-reasons", "none");
      answer.addString(Group::Printer, ValueTag::MimeMediaType, "document-format-supported",
                       CupsPrinterPort::kRawFormat);
      break;
    case operation::CreateJob: answer.addInteger(Group::Job, ValueTag::Integer, "job-id", 7); break;
    case operation::GetJobAttributes:
      answer.addString(Group::Job, ValueTag::Uri, "job-uuid", "urn:uuid:7");
      answer.addInteger(Group::Job, ValueTag::Enum, "job-state", 3);
      break;
  }
  return {testing::httpOk(answer.encode())};
}

// The scheduler answers with a queue name and a URI that contain line breaks. The port has to go
// on with the name it was opened with, since a line break copied into a request would end the HTTP
// line or header early and turn the rest into lines of its own.
TEST(CupsPrinterPortNames, AQueueNameOrUriFromTheSchedulerWithAControlCharacterIsNotTaken) {
  testing::FakeScheduler fake([](const testing::SeenRequest& seen) {
    return answerAsQueue(seen, "Q\r\nPOST /admin HTTP/1.1", "ipp://localhost/printers/Q\r\nX-Evil: 1");
  });
  ManualClock clock;
  CupsPrinterPort port("Q", clock, "", std::make_unique<ipp::HttpTransport>(fake.address(), "anna"), "anna");
  EXPECT_EQ(port.queue(), "Q");
  EXPECT_EQ(port.status(), printer_status::Ready);
  // One byte and the end of the job make the port go through a whole submission, so the requests
  // that name the queue in their path are recorded as well.
  port.send('x');
  port.endJob();
  EXPECT_FALSE(port.holdsUndelivered());
  const std::vector<testing::SeenRequest> seen = fake.seen();
  // Without this floor the loop below would also pass on an empty recording.
  ASSERT_GE(seen.size(), 4u);
  for (const testing::SeenRequest& request : seen) {
    // The request line ends at the first CR LF. A name taken from the answer would show here as
    // another path, and in the check further down as another printer-uri.
    const std::string line = request.head.substr(0, request.head.find("\r\n"));
    EXPECT_TRUE(line == "POST / HTTP/1.1" || line == "POST /printers/Q HTTP/1.1") << line;
    const std::optional<ipp::Message> message = ipp::Message::decode(testing::ippBody(request));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->string("printer-uri", ipp::ValueTag::Uri), "ipp://localhost/printers/Q");
  }
}

// The constructor has to throw before anything goes over the wire, because the user name would
// become part of the requests. The count of zero requests at the end proves that order.
TEST(CupsPrinterPortNames, AUserNameWithAControlCharacterIsRefusedAtStartUp) {
  testing::FakeScheduler fake([](const testing::SeenRequest& seen) {
    return answerAsQueue(seen, "Q", "ipp://localhost/printers/Q");
  });
  ManualClock clock;
  const std::string user = "anna\r\nX-Evil: 1";
  try {
    CupsPrinterPort port("Q", clock, "", std::make_unique<ipp::SchedulerTransport>(fake.address(), user, false),
                         user);
    // Reached only when the constructor returned, which means that the name was accepted.
    ADD_FAILURE() << "taken";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    // The message spells the two control characters out as \x0D and \x0A, so that it stays on one
    // console line and shows what is wrong with the name.
    EXPECT_EQ(refused.consoleText(),
              "seitwerk: Drucker \"cups:Q\" ist nicht verwendbar: der Benutzername "
              "\"anna\\x0D\\x0AX-Evil: 1\" (CUPS_USER oder User in client.conf) enth\xC3\xA4lt Steuerzeichen\n");
  }
  EXPECT_EQ(fake.seen().size(), 0u);
}

// Gives each test a private scheduler with one raw queue, Q, and a clock that moves by hand. Ports
// are opened inside the test bodies, so they are gone before the scheduler and the clock they use.
class CupsPrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = PrivateCupsd::unavailableReason();
    // A skip in SetUp also keeps the test body from running, so the bodies may use cupsd without a
    // check for null.
    if (!reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addRawQueue("Q");
  }

  std::unique_ptr<CupsPrinterPort> openQueue() {
    return std::make_unique<CupsPrinterPort>("Q", clock, kSetup, cupsd->socket());
  }
  // Past the time a ready answer is kept.
  void later() { clock.advance(CupsPrinterPort::kStatusCacheMs + 1); }
  // Goes through send() byte by byte, which takes a byte whatever the queue's status is. Tests
  // that want to see the port hold back use sendWhileReady instead. The cast keeps bytes from 0x80
  // up from turning negative where char is signed.
  static void sendAll(PrinterPort& port, const std::string& bytes) {
    for (char c : bytes) port.send(static_cast<std::uint8_t>(c));
  }

  // The port measures the age of its status answer by this clock. Real sleeping does not age it; a
  // test has to call later().
  ManualClock clock;
  std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(CupsPrinterPortTest, EveryByteValueArrivesUnchangedInOneJob) {
  auto port = openQueue();
  EXPECT_EQ(port->status(), printer_status::Ready);
  std::string bytes = kSetup;
  // The counter is an int because a byte-sized one would wrap to 0 after 255 and the loop would
  // not end.
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  sendAll(*port, bytes);
  EXPECT_EQ(cupsd->jobCount("Q"), 0);  // nothing goes out before the job is complete
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", bytes), bytes);
  port->endJob();  // an empty job is not submitted
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(CupsPrinterPortTest, AQueueWhoseNameNeedsEncodingGetsItsJobs) {
  // The names hold a percent sign, a non-ASCII letter, a plus and an ampersand, all characters
  // that mean something else or need escaping in a URI. The literal with the umlaut is split
  // because the letter c is a hex digit and would be read as part of the escape before it.
  for (const std::string name : {"50%off",
                                 "Dr\xC3\xBC"
                                 "cker",
                                 "a+b&c"}) {
    cupsd->addRawQueue(name);
    CupsPrinterPort port(name, clock, kSetup, cupsd->socket());
    EXPECT_EQ(port.status(), printer_status::Ready) << name;
    sendAll(port, kSetup + name);
    port.endJob();
    EXPECT_FALSE(port.holdsUndelivered()) << name;
    EXPECT_EQ(cupsd->awaitOutput(name, kSetup + name), kSetup + name);
  }
}

// The scheduler demands a login, and the transport has to answer through the local socket by
// itself. Its last argument makes the libcups transport to fall back on; here it merely notes that
// it was asked for.
TEST_F(CupsPrinterPortTest, ASchedulerThatAsksWhoIsThereIsToldThroughTheSocketWithoutLibcups) {
  PrivateCupsd::Options options;
  options.loginRequired = true;
  PrivateCupsd scheduler(options);
  scheduler.addRawQueue("Q");
  const std::string user = ipp::requestingUser(ProcessEnvironment());
  bool libcupsWanted = false;
  auto transport = std::make_unique<ipp::SchedulerTransport>(
      ipp::schedulerNamed(scheduler.socket(), MapEnvironment()), user, false,
      [&](const ipp::SchedulerAddress&, bool) -> std::unique_ptr<ipp::Transport> {
        libcupsWanted = true;
        // Null gives the transport nothing to fall back on, so the job could not get through by
        // that way unnoticed.
        return nullptr;
      });
  CupsPrinterPort port("Q", clock, kSetup, std::move(transport), user);
  EXPECT_EQ(port.status(), printer_status::Ready);
  sendAll(port, kSetup + "who is there");
  port.endJob();
  EXPECT_EQ(scheduler.awaitOutput("Q", kSetup + "who is there"), kSetup + "who is there");
  // Ages the kept answer, so the next status is a new question to the scheduler and not the
  // remembered one.
  later();
  EXPECT_EQ(port.status(), printer_status::Ready);
  EXPECT_FALSE(libcupsWanted);
}

TEST_F(CupsPrinterPortTest, EveryJobIsTitledAsItWasWhenItEnded) {
  auto port = openQueue();
  sendAll(*port, kSetup + "untitled");
  port->endJob();
  // The title is set after the first job ended, so that job keeps the default name "seitwerk" seen
  // in the list at the end.
  port->setJobTitle("bericht.txt");
  sendAll(*port, kSetup + "first");
  cupsd->tool("cupsreject Q");
  port->endJob();  // kept until the queue takes it
  // The title changes while the second job is still waiting in the port. That job has to arrive as
  // "bericht.txt", so the title must be fixed at endJob() and not when the delivery succeeds. The
  // new title is Latin-1 and shows up as "?rger.txt" on the third job.
  port->setJobTitle("\xE4rger.txt");
  cupsd->tool("cupsaccept Q");
  EXPECT_EQ(lookWhileWaiting(*port), printer_status::Ready);
  sendAll(*port, kSetup + "second");
  port->endJob();
  std::vector<std::string> names;
  try {
    // Reading the attributes can throw when what it needs is not there. The test is then skipped,
    // since the port itself has done nothing wrong.
    for (auto& job : cupsd->jobAttributes("Q", "job-name")) names.push_back(job["job-name"]);
  } catch (const std::runtime_error& missing) {
    GTEST_SKIP() << missing.what();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"seitwerk", "bericht.txt", "?rger.txt"}));
}

TEST_F(CupsPrinterPortTest, AJobWithoutTheSetupIsSentWithItInFront) {
  auto port = openQueue();
  // No job has carried the setup yet, so this one goes out as it came. From the next job on the
  // port knows that the setup was used and adds it where it is missing.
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

TEST_F(CupsPrinterPortTest, AJobOfTheResetAloneIsNone) {
  // The literal is split before the E, a hex digit that would otherwise be drawn into the escape.
  const std::string reset =
      "\x1B&l0H\x1B"
      "E";
  auto port = openQueue();
  port->setJobCommands(kSetup, reset);
  sendAll(*port, kSetup + "text\r\n");
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "text\r\n"), kSetup + "text\r\n");
  // The port compares the job with the reset it was told of above: a job that holds nothing else
  // would print nothing and is dropped, so the count stays at 1. With "more" in front of the same
  // reset it is a job again, and gets the setup added.
  sendAll(*port, reset);
  port->endJob();
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
  sendAll(*port, "more" + reset);
  port->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "more" + reset), kSetup + "more" + reset);
  EXPECT_EQ(cupsd->jobCount("Q"), 2);
}

TEST_F(CupsPrinterPortTest, ADisabledQueueIsNotSelectedAndPrintsOnceEnabled) {
  auto port = openQueue();
  ASSERT_EQ(port->status(), printer_status::Ready);
  cupsd->tool("cupsdisable Q");
  EXPECT_EQ(port->status(), printer_status::Ready);  // a ready answer is kept a moment
  // Needed before a change of the queue shows: a ready answer is kept for kStatusCacheMs, and up
  // to then the port repeats it without asking. A fault is not kept in this way, so no such step
  // follows cupsenable.
  later();
  const std::uint8_t disabled = port->status();
  EXPECT_EQ(disabled & printer_status::Selected, 0);

  // A disabled queue stops printing but still takes jobs, so this one waits at the scheduler.
  // Compare the next test, where the queue rejects and the job waits in the port.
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
  // This look tries the delivery again first; the queue still refuses, so the job stays in the
  // port and the count at the scheduler remains 0.
  const std::uint8_t refusing = lookWhileWaiting(*port);
  EXPECT_EQ(refusing & printer_status::Selected, 0);
  EXPECT_NE(refusing & printer_status::IoError, 0);
  EXPECT_EQ(cupsd->jobCount("Q"), 0);

  cupsd->tool("cupsaccept Q");
  EXPECT_EQ(lookWhileWaiting(*port), printer_status::Ready);
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "kept"), kSetup + "kept");
}

TEST_F(CupsPrinterPortTest, AnEmptyMediaReasonReadsAsOutOfPaper) {
  auto port = openQueue();
  cupsd->tool("lpadmin -p Q -o printer-state-reasons=media-empty-error");
  later();
  const std::uint8_t status = port->status();
  // Both bits are set, as in the rows with 0xB8 in the table at the top.
  EXPECT_NE(status & printer_status::OutOfPaper, 0);
  EXPECT_NE(status & printer_status::IoError, 0);
}

TEST_F(CupsPrinterPortTest, AnUnreachableSchedulerReadsAsAnIoError) {
  CupsPrinterPort nowhere("Q", clock, kSetup, cupsd->deadSocket());
  EXPECT_EQ(nowhere.status(), kUnreachable);

  auto port = openQueue();
  // Fills the cache with a ready answer, so that the stop below shows only after later().
  ASSERT_EQ(port->status(), printer_status::Ready);
  cupsd->stop();
  later();
  EXPECT_EQ(port->status(), kUnreachable);
}

TEST_F(CupsPrinterPortTest, AFaultSaysItsCause) {
  CupsPrinterPort nowhere("Q", clock, kSetup, cupsd->deadSocket());
  EXPECT_EQ(nowhere.status(), kUnreachable);
  EXPECT_EQ(nowhere.faultCause(), "kein CUPS-Dienst unter \"" + cupsd->deadSocket() + "\" erreichbar");

  auto port = openQueue();
  // The order counts: each fault is undone by the next command, so one cause stands at a time, and
  // the empty text checks that a cause goes away with its fault.
  const std::pair<std::string, std::string> cases[] = {
      {"cupsdisable Q", "die Warteschlange \"Q\" ist angehalten"},
      {"cupsenable Q", ""},
      {"cupsreject Q", "die Warteschlange \"Q\" nimmt keine Auftr\xC3\xA4ge an"},
      {"cupsaccept Q", ""},
  };
  for (const auto& [command, cause] : cases) {
    cupsd->tool(command);
    later();
    // The result is not needed, but the call is: it asks the scheduler and so renews the cause
    // read on the next line.
    port->status();
    EXPECT_EQ(port->faultCause(), cause) << command;
  }
}

TEST_F(CupsPrinterPortTest, AByteHandedOverIsTakenWhateverTheQueueSays) {
  // The channel sends a byte again after a send that reports a fault: a spooled byte
  // must not be reported so, or it would stand twice in the job.
  CupsPrinterPort nowhere("Q", clock, kSetup, cupsd->deadSocket());
  // The two ways in differ when the scheduler is away. send() takes the byte and reports Ready,
  // while sendWhileReady() looks at the status first and returns how many bytes it took, here
  // none.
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
  // Waits up to 400 times 50 ms, 20 seconds, for the scheduler to give the job up. Both steps in
  // the loop are needed: the real sleep gives the scheduler time, and later() makes the port ask
  // again instead of repeating its kept ready answer.
  for (int attempt = 0; attempt < 400 && printer_status::isReady(status); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    later();
    status = port.status();
  }
  EXPECT_NE(status & printer_status::IoError, 0);
  // The failure was reported by the last status. It must not stick, or one lost job would block
  // those after it.
  later();
  EXPECT_EQ(port.status(), printer_status::Ready);
}

// Long enough to go through the spool file, with every byte value.
std::string longJob() {
  std::string bytes = kSetup;
  // As 7 and 256 share no factor, any 256 bytes in a row made here hold every value once: i = 36
  // gives 252 and i = 37 gives 259 % 256 = 3. The job ends at exactly 300 * 1024 = 307200 bytes.
  for (std::size_t i = 0; bytes.size() < 300 * 1024; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
  return bytes;
}

TEST_F(CupsPrinterPortTest, ASchedulerRestartedBetweenJobsIsFoundAgainAtTheFirstQuestion) {
  auto port = openQueue();
  sendAll(*port, kSetup + "first");
  port->endJob();
  ASSERT_EQ(cupsd->awaitOutput("Q", kSetup + "first"), kSetup + "first");
  // The restart leaves the port with a connection whose other end is gone. The port has to notice
  // this and connect anew within one question, without reporting a fault in between.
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
  // Half of 307200 is 153600 bytes. The first part is taken while the scheduler answers, the
  // second after it is gone, so the job spans the outage.
  const std::size_t half = bytes.size() / 2;
  ASSERT_EQ(port->sendWhileReady(bytes.substr(0, half)), half);
  cupsd->stop();
  later();
  EXPECT_EQ(lookWhileWaiting(*port), kUnreachable);
  EXPECT_EQ(port->sendWhileReady(bytes.substr(half)), 0u) << "the run waits for the scheduler";
  // sendWhileReady() took nothing, so the second half is passed byte by byte, which puts it into
  // the spool without regard to the status. The same bytes are not doubled, as the call before
  // returned 0.
  sendAll(*port, bytes.substr(half));
  port->endJob();
  EXPECT_TRUE(port->holdsUndelivered());
  EXPECT_EQ(lookWhileWaiting(*port), kUnreachable);

  cupsd->start();
  // The clock is not moved here, unlike after the stop: an answer that was a fault is not kept.
  EXPECT_EQ(lookWhileWaiting(*port), printer_status::Ready) << "a fault is asked again at once";
  EXPECT_FALSE(port->holdsUndelivered());
  EXPECT_EQ(cupsd->awaitOutput("Q", bytes), bytes);
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(CupsPrinterPortTest, ASchedulerStoppedWhileAJobStreamsGetsItWholeOnceItIsBack) {
  // As the program does: a connection that went away is a failed write, not the end.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  auto port = openQueue();
  std::string bytes = kSetup;
  // The job is 40 MB, so that sending it is likely to be still under way when the stop comes after
  // 20 ms. The pattern repeats every 53 bytes, which no block size of a power of two is a multiple
  // of, so a block lost or sent twice shifts the text and shows.
  for (std::size_t i = 0; bytes.size() < 40u << 20; ++i) bytes.push_back(static_cast<char>('A' + i % 53));
  // Hands the job over in pieces of 128 bytes. The last piece may be shorter, hence the smaller of
  // 128 and what is left.
  for (std::size_t from = 0; from < bytes.size(); from += 128)
    ASSERT_EQ(port->sendWhileReady(std::string_view(bytes).substr(from, 128)),
              std::min<std::size_t>(128, bytes.size() - from));
  // The stop has to come from a second thread, since endJob() below does not return before the
  // submission has ended one way or the other.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cupsd->stop();
  });
  port->endJob();
  stopper.join();
  // Noted before the restart, because the loop below delivers the job. It may be false when the
  // machine was fast enough; the test then still checks the bytes and says so at the end.
  const bool keptWhileAway = port->holdsUndelivered();
  cupsd->start();
  for (int attempt = 0; attempt < 20 && port->holdsUndelivered(); ++attempt) {
    later();
    lookWhileWaiting(*port);
  }
  EXPECT_FALSE(port->holdsUndelivered());
  // Compares inside EXPECT_TRUE so that a difference does not print both strings of 40 MB.
  EXPECT_TRUE(cupsd->awaitOutput("Q", bytes) == bytes) << "the queue's bytes differ from the job's";
  if (!keptWhileAway) std::printf("the job was through before the scheduler stopped\n");
  std::signal(SIGPIPE, previous);
}

TEST_F(CupsPrinterPortTest, AJobWhoseSubmissionWasCutByARestartIsPrintedOnceWhenTheSchedulerIsBack) {
  // The scheduler goes away at the end of a job's submission; whether it took the job is
  // asked once it is back. A job it took whole must not be submitted again (it would
  // print twice); one whose document did not arrive is cancelled and submitted again.
  using Loss = testing::AnswerLosingRelay::Loss;
  // With the answer lost the scheduler has the first job whole, which makes 2 with "the next".
  // With the request cut, the first job is cancelled and submitted again, so 1 cancelled + 1
  // repeated + 1 next = 3.
  const struct {
    Loss loss;
    int jobs;  // at the scheduler in the end, the cancelled one counted
  } cases[] = {{Loss::Answer, 2}, {Loss::RequestEnd, 3}};
  for (const auto& [loss, jobs] : cases) {
    SCOPED_TRACE(loss == Loss::Answer ? "answer lost" : "request cut");
    // A new scheduler for each round lets the job counts start from zero.
    PrivateCupsd scheduler;
    scheduler.addRawQueue("Q");
    const testing::TemporaryDirectory directory;
    // The relay stands between the port and the scheduler and breaks the exchange at the text "cut
    // here". That text therefore has to be in the job's data, and the port must be given the
    // relay's socket, not the scheduler's.
    testing::AnswerLosingRelay relay(scheduler.socket(), directory.file("relay.sock"), "cut here", loss);
    CupsPrinterPort port("Q", clock, kSetup, relay.socket());
    ASSERT_EQ(lookWhileWaiting(port), printer_status::Ready);
    sendAll(port, kSetup + "cut here");
    port.endJob();
    // Makes sure that the loss took place; without it the checks below would pass on an ordinary
    // submission.
    ASSERT_TRUE(relay.lost());
    later();
    EXPECT_EQ(lookWhileWaiting(port), kUnreachable);
    EXPECT_TRUE(port.holdsUndelivered()) << "whether it was taken is not known yet";
    relay.back();
    later();
    EXPECT_EQ(lookWhileWaiting(port), printer_status::Ready);
    EXPECT_FALSE(port.holdsUndelivered());
    EXPECT_EQ(scheduler.awaitOutput("Q", kSetup + "cut here"), kSetup + "cut here");
    // A further job shows that nothing of the cut one is left over in the port. It also has no
    // "cut here" in it, the text the relay looks for.
    sendAll(port, kSetup + "the next");
    port.endJob();
    EXPECT_EQ(scheduler.awaitOutput("Q", kSetup + "the next"), kSetup + "the next");
    EXPECT_EQ(scheduler.jobCount("Q"), jobs);
  }
}

TEST_F(CupsPrinterPortTest, AJobHeldByTheQueuesPolicyWhoseAnswerWasLostIsNotSentAgain) {
  // The queue holds every job until it is released; the job's document arrived whole,
  // only the answer did not. Held with its whole size it is taken, not cancelled.
  PrivateCupsd scheduler;
  scheduler.addRawQueue("Q");
  // The job stays in state "pending-held" by this default of the queue, so a port that took held
  // for incomplete would cancel it and send another. The single job at the end rules that out.
  scheduler.tool("lpadmin -p Q -o job-hold-until-default=indefinite");
  const testing::TemporaryDirectory directory;
  testing::AnswerLosingRelay relay(scheduler.socket(), directory.file("relay.sock"), "cut here",
                                   testing::AnswerLosingRelay::Loss::Answer);
  CupsPrinterPort port("Q", clock, kSetup, relay.socket());
  sendAll(port, kSetup + "cut here");
  port.endJob();
  ASSERT_TRUE(relay.lost());
  relay.back();
  // Gives the port up to 20 looks to settle what became of the job, with the clock moved each time
  // so that no kept answer stands in the way.
  for (int attempt = 0; attempt < 20 && port.holdsUndelivered(); ++attempt) {
    later();
    lookWhileWaiting(port);
  }
  EXPECT_FALSE(port.holdsUndelivered());
  const auto jobs = scheduler.jobAttributes("Q", "job-state");
  ASSERT_EQ(jobs.size(), 1u) << "sent once";
  EXPECT_EQ(jobs.front().at("job-state"), "pending-held");
}

TEST_F(CupsPrinterPortTest, AJobTheSchedulerLostInACrashIsPrintedOnce) {
  // The scheduler crashes (SIGKILL) the moment it has spooled the document, before its
  // answer leaves, or while the document comes. Restarted, it may hold the job whole,
  // held with an empty document (when it writes every change to its spool at once), or
  // not at all: what it holds decides whether the job is sent again.
  using Loss = testing::AnswerLosingRelay::Loss;
  // Each way of losing the job is paired with both settings for how soon the scheduler writes its
  // changes down, since that decides what it still knows after the kill. With two trials each, the
  // test runs through 4 * 2 = 8 crashes.
  const struct {
    const char* what;
    int dirtyCleanInterval;
    Loss loss;
  } cases[] = {
      {"after the spool, every change written at once", 0, Loss::Answer},
      {"after the spool, changes written now and then", -1, Loss::Answer},
      {"before the document's end, every change written at once", 0, Loss::RequestEnd},
      {"before the document's end, changes written now and then", -1, Loss::RequestEnd},
  };
  for (const auto& c : cases)
    for (int trial = 0; trial < 2; ++trial) {
      SCOPED_TRACE(std::string(c.what) + ", trial " + std::to_string(trial));
      PrivateCupsd::Options options;
      options.dirtyCleanInterval = c.dirtyCleanInterval;
      PrivateCupsd scheduler(options);
      scheduler.addRawQueue("Q");
      // Nothing prints before the crash: what prints is what the scheduler kept. The
      // queue itself is written at a stop.
      scheduler.tool("cupsdisable Q");
      // An orderly stop writes the disabled queue to disk. Without it the kill below could take
      // the queue away along with the job.
      scheduler.stop();
      scheduler.start();
      const testing::TemporaryDirectory directory;
      // The relay calls the last argument at the moment of the loss, so the kill falls between the
      // document and its answer and not at some later time.
      testing::AnswerLosingRelay relay(scheduler.socket(), directory.file("relay.sock"), "cut here", c.loss,
                                       [&] { scheduler.kill(); });
      CupsPrinterPort port("Q", clock, kSetup, relay.socket());
      const std::string bytes = kSetup + "cut here";
      sendAll(port, bytes);
      port.endJob();
      ASSERT_TRUE(relay.lost());
      // The scheduler is started before the relay opens again, so that the port finds a running
      // scheduler as soon as it can connect.
      scheduler.start();
      relay.back();
      for (int attempt = 0; attempt < 20 && port.holdsUndelivered(); ++attempt) {
        later();
        lookWhileWaiting(port);
      }
      EXPECT_FALSE(port.holdsUndelivered());
      scheduler.tool("cupsenable Q");
      EXPECT_EQ(scheduler.awaitOutput("Q", bytes), bytes);
      int kept = 0;
      // The comparison is made first and adds 1 for a job that is not cancelled, 0 for one that
      // is. One cancelled and one repeated job thus give 1, as does a single job that was kept.
      for (auto& job : scheduler.jobAttributes("Q", "job-state")) kept += job["job-state"] != "canceled";
      EXPECT_EQ(kept, 1) << "printed once, any other job cancelled";
    }
}

TEST_F(CupsPrinterPortTest, AnAbandonedJobNeverReachesTheQueue) {
  auto port = openQueue();
  sendAll(*port, kSetup + "ended while the scheduler is away");
  // Stopped before endJob(), so that the ended job cannot leave and stays in the port. With the
  // half job that follows, abandonJob() has two things to drop: the job waiting for delivery and
  // the bytes just spooled.
  cupsd->stop();
  port->endJob();
  sendAll(*port, "and half of the next");
  port->abandonJob();
  EXPECT_FALSE(port->holdsUndelivered());
  cupsd->start();
  EXPECT_EQ(port->status(), printer_status::Ready);
  // Ends a job with nothing in it. If abandonJob() had left bytes in the spool, they would go out
  // here.
  port->endJob();
  // That nothing arrives cannot be waited for, so the test allows a short time in which a stray
  // job would show.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(cupsd->jobCount("Q"), 0);
}

// Linux lists the open descriptors of the process in this directory. Reading it opens one as well,
// which is in every count alike and so cancels out when two counts are compared.
std::size_t openDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Counts the exchanges of the transport it passes them to.
class CountingTransport : public ipp::Transport {
 public:
  // The counter belongs to the caller and is held by reference, so it has to outlive this object.
  // The wrapped transport is owned.
  CountingTransport(std::unique_ptr<ipp::Transport> inner, int& exchanges)
      : inner_(std::move(inner)), exchanges_(exchanges) {}
  std::optional<ipp::Message> exchange(const ipp::Message& request, const std::string& resource,
                                       const Document* document) override {
    // Counted before the call is passed on, so an exchange that fails counts too.
    ++exchanges_;
    return inner_->exchange(request, resource, document);
  }
  void close() override { inner_->close(); }
  std::string where() const override { return inner_->where(); }

 private:
  std::unique_ptr<ipp::Transport> inner_;
  int& exchanges_;
};

TEST_F(CupsPrinterPortTest, TheRequestThatFindsTheQueueTellsWhatThePrinterIs) {
  try {
    cupsd->addSampleQueue("Laser", "laserjet");
  } catch (const std::runtime_error& missing) {
    GTEST_FAIL() << missing.what();
  }
  const std::string user = ipp::requestingUser(ProcessEnvironment());
  int exchanges = 0;
  auto transport = std::make_unique<CountingTransport>(
      std::make_unique<ipp::SchedulerTransport>(ipp::schedulerNamed(cupsd->socket(), MapEnvironment()), user, false),
      exchanges);
  CupsPrinterPort port("Laser", clock, kSetup, std::move(transport), user);
  // Opening the port has cost one request. The facts below come from its answer, so finding the
  // queue and learning about the printer do not need two.
  EXPECT_EQ(exchanges, 1);
  const PrinterFacts facts = port.facts();
  EXPECT_EQ(facts.makeAndModel, "HP LaserJet Series PCL 4/5");
  EXPECT_EQ(facts.deviceId, "MFG:HP;MDL:HP LaserJet;CMD:PCL;");
  EXPECT_NE(std::find(facts.documentFormats.begin(), facts.documentFormats.end(), "application/vnd.cups-raw"),
            facts.documentFormats.end());
  EXPECT_EQ(facts.sidesSupported, (std::vector<std::string>{"one-sided"}));

  // A raw queue has no driver that could name a device, so the id is empty. This is an answer too,
  // unlike the dead socket below, which gives empty facts because nobody was asked.
  CupsPrinterPort raw("Q", clock, kSetup, cupsd->socket());
  EXPECT_EQ(raw.facts().deviceId, "");
  EXPECT_EQ(CupsPrinterPort("Q", clock, kSetup, cupsd->deadSocket()).facts().makeAndModel, "")
      << "a scheduler that does not answer tells nothing";
}

// The menu opens without a default queue: it reads as a printer that is not ready, and
// is found once the scheduler has one.
TEST_F(CupsPrinterPortTest, AnAwaitedDefaultQueueIsNotReadyUntilTheSchedulerHasOne) {
  // With Await a missing default is a fault that can pass, so the constructor returns a port that
  // is not ready. The ports opened without this argument further down throw ProgramEnd instead.
  CupsPrinterPort nowhere("", clock, kSetup, cupsd->deadSocket(), {}, MissingDefault::Await);
  EXPECT_EQ(lookWhileWaiting(nowhere), kUnreachable);
  EXPECT_EQ(nowhere.faultCause(), "kein CUPS-Dienst unter \"" + cupsd->deadSocket() + "\" erreichbar");

  CupsPrinterPort port("", clock, kSetup, cupsd->socket(), {}, MissingDefault::Await);
  EXPECT_EQ(lookWhileWaiting(port), kUnreachable);
  EXPECT_EQ(port.faultCause(), "kein Standarddrucker eingerichtet");
  // The job is ended while no queue is known at all. The port keeps it, and the look after lpadmin
  // -d finds the queue and delivers the job in one go.
  sendAll(port, kSetup + "kept");
  port.endJob();
  EXPECT_EQ(cupsd->jobCount("Q"), 0);
  cupsd->tool("lpadmin -d Q");
  EXPECT_EQ(lookWhileWaiting(port), printer_status::Ready);
  EXPECT_EQ(port.queue(), "Q");
  EXPECT_EQ(cupsd->awaitOutput("Q", kSetup + "kept"), kSetup + "kept");
}

TEST_F(CupsPrinterPortTest, ARefusedQueueLeavesNoConnectionBehind) {
  const std::size_t before = openDescriptors();
  // Five tries make a leak plain: one descriptor left by each refused constructor would raise the
  // count by 5.
  for (int attempt = 0; attempt < 5; ++attempt)
    EXPECT_THROW(CupsPrinterPort("NoSuchQueue", clock, kSetup, cupsd->socket()), ProgramEnd);
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(CupsPrinterPortTest, AnUnknownQueueOrNoDefaultIsRefused) {
  // Both cases end the same way, with status 2 and a message that names the printer as "cups:" and
  // the queue asked for.
  for (const std::string& queue : {std::string("NoSuchQueue"), std::string()}) {
    try {
      CupsPrinterPort port(queue, clock, kSetup, cupsd->socket());
      ADD_FAILURE() << "accepted \"" << queue << "\"";
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      EXPECT_NE(refused.consoleText().find("cups:" + queue), std::string::npos) << refused.consoleText();
    }
  }
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

using testing::IppEverywherePrinter;
using testing::PrivateCupsd;

// Split for the same reason as the reset above: E is a hex digit and would be read as part of the
// escape.
const std::string kReset =
    "\x1B"
    "E";

// The rows of a text job's side as the engine sends them: 67 rows, each ended by CR LF,
// with the side and row numbers, an umlaut and box drawing in CP437.
std::string sideRows(int side) {
  // In CP437 the byte 0x84 is the a umlaut and 0xC4 the horizontal line. Row 5 of side 2 is "Seite
  // 2 Zeile 5 " with these three bytes and CR LF behind it. sideCells() below has to stay in step
  // with this text, as the tests treat both as the same side.
  std::string bytes;
  for (int row = 1; row <= 67; ++row)
    bytes += "Seite " + std::to_string(side) + " Zeile " + std::to_string(row) + " \x84\xC4\xC4\r\n";
  return bytes;
}

// The same side as its cells.
CellGrid sideCells(int side) {
  CellGrid cells(183, 67);
  for (int row = 1; row <= 67; ++row) {
    const std::string text = "Seite " + std::to_string(side) + " Zeile " + std::to_string(row) + " ";
    // Copying char by char into UTF-32 is right because this part of the text is plain ASCII. The
    // umlaut and the lines are added as Unicode characters, not as the CP437 bytes of sideRows().
    cells.put(0, row - 1, std::u32string(text.begin(), text.end()) + U"ä──");
  }
  return cells;
}

// A text job of so many sides as the engine sends it in bytes: the setup, the rows.
std::string textJob(int sides) {
  std::string bytes = kSetup;
  for (int side = 1; side <= sides; ++side) bytes += sideRows(side);
  return bytes;
}

// A text job as the engine hands it over: the setup (unless left out, as in a second
// pass), each side in the form the queue takes it, the reset when asked for.
void sendJob(PrinterPort& port, int sides, bool withSetup = true, bool withReset = false) {
  if (withSetup) port.sendWhileReady(kSetup);
  for (int side = 1; side <= sides; ++side) {
    // Asked anew for each side, as the port may not know its format yet. For Both, neither
    // condition below excludes the side, and it is handed over twice: as cells and as bytes.
    const SideForm form = port.formOfNextSide();
    if (form != SideForm::Bytes) port.takeSide(sideCells(side));
    if (form != SideForm::Characters) port.sendWhileReady(sideRows(side));
  }
  if (withReset) port.sendWhileReady(kReset);
}

std::string writeFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Works like the fixture above, with a queue P whose filter takes PDF. The tests look at the
// finished document with poppler's tools, so these have to be there as well.
class CupsPdfJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& reason : {PrivateCupsd::unavailableReason(), testing::popplerMissing()})
      if (!reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addPdfQueue("P");
  }
  std::unique_ptr<CupsPrinterPort> openQueue(const std::string& queue, OutputFormat format = OutputFormat::Auto,
                                             PaperSize paper = PaperSize::A4) {
    // Passes the wanted output format and paper along. Auto leaves the choice between PDF and PCL
    // to what the queue says it takes.
    return std::make_unique<CupsPrinterPort>(queue, clock, kSetup, cupsd->socket(), CupsPdfJobs{format, paper, {}});
  }
  // The queue's last document, once it is a whole PDF (it ends with its trailer).
  std::string awaitDocument(const std::string& queue) {
    std::string document;
    // Reads the whole file anew on each try, up to 400 times 50 ms or 20 seconds. After that
    // whatever is there is written out, and the checks of the caller fail on it.
    for (int attempt = 0; attempt < 400; ++attempt) {
      std::ifstream in(cupsd->outputFile(queue), std::ios::binary);
      document.assign(std::istreambuf_iterator<char>(in), {});
      if (document.find("%%EOF") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The copy has one name per queue, so a second call replaces the first document. Callers take
    // what they need from it before they call again.
    return writeFile(temp.file(queue + ".pdf"), document);
  }
  std::map<std::string, std::string> lastJob(const std::string& queue) {
    const auto jobs =
        cupsd->jobAttributes(queue, "job-name,document-format,orientation-requested,print-scaling,media");
    // Without a job the map is empty, and a lookup by name then gives an empty string, which fails
    // the comparison instead of crashing the test.
    return jobs.empty() ? std::map<std::string, std::string>{} : jobs.back();
  }

  ManualClock clock;
  testing::TemporaryDirectory temp;
  std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(CupsPdfJobsTest, AQueueWhoseFilterTakesPdfGetsOneLandscapePageASideAskedForAsDrawn) {
  auto port = openQueue("P");
  EXPECT_EQ(port->jobFormat(), CupsJobFormat::Pdf);
  port->setJobTitle("bericht.txt");
  // Characters means that the port wants the cells of a side and no bytes, so sendJob() calls
  // takeSide() alone.
  EXPECT_EQ(port->formOfNextSide(), SideForm::Characters);
  sendJob(*port, 3, true, true);
  port->endJob();
  const std::string document = awaitDocument("P");
  const testing::PdfInfo info = testing::pdfInfo(document);
  EXPECT_EQ(info.pages, 3);
  // A4 is 297 mm long, and 297 / 25.4 * 72 = 841.9 points; the short edge of 210 mm gives 595.3.
  // The width is the long edge, so the page itself is landscape.
  EXPECT_NEAR(info.width, 842, 1);
  EXPECT_NEAR(info.height, 595, 1);
  // The last argument is the width of one character in points: 72 / 16.67 is about 4.32.
  const std::vector<std::string> text = testing::pdfFixedText(document, 3, 72 / 16.67);
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    return line.find("Seite 3 Zeile 67 \xC3\xA4\xE2\x94\x80\xE2\x94\x80") != std::string::npos;
  })) << "the third side's last row, its umlaut and box drawing in Unicode";
  const auto job = lastJob("P");
  // Compares the complete map, so an attribute that is missing or has another value fails here,
  // and so does a second job by its id.
  EXPECT_EQ(job, (std::map<std::string, std::string>{{"job-id", "1"},
                                                     {"job-name", "bericht.txt"},
                                                     {"document-format", "application/pdf"},
                                                     {"orientation-requested", "landscape"},
                                                     {"print-scaling", "none"},
                                                     {"media", "iso_a4_210x297mm"}}));
}

// The viewer's printout is drawn as its own pages, asked for upright; the next job is
// sides again.
TEST_F(CupsPdfJobsTest, APrintoutIsDrawnAsItsOwnPortraitPages) {
  auto port = openQueue("P");
  // Tells the port that whole pages follow by takePrintoutPage(), not sides by takeSide(). It
  // holds for this one job: after endJob() the port expects sides again.
  port->beginPrintout();
  ASSERT_EQ(port->formOfNextSide(), SideForm::Characters);
  const std::vector<std::u32string> page = {U"", U"", U"          Erste Zeile", U"          Zweite Zeile"};
  port->takePrintoutPage(page);
  port->takePrintoutPage(page);
  port->endJob();
  const std::string document = awaitDocument("P");
  const testing::PdfInfo info = testing::pdfInfo(document);
  EXPECT_EQ(info.pages, 2);
  EXPECT_NEAR(info.width, 595, 1);
  EXPECT_EQ(lastJob("P")["orientation-requested"], "portrait");
  // A printout is set at 12 characters to the inch, 72 / 12 = 6 points each, wider than the 4.32
  // of the sides.
  const std::vector<std::string> text = testing::pdfFixedText(document, 2, 72.0 / 12);
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    // The ten blanks are searched for too, which proves that the left margin of the page is kept.
    return line.find("          Zweite Zeile") != std::string::npos;
  }));
  sendJob(*port, 1);
  port->endJob();
  ASSERT_EQ(cupsd->jobCount("P"), 2);
  EXPECT_NEAR(testing::pdfInfo(awaitDocument("P")).width, 842, 1);
  EXPECT_EQ(lastJob("P")["orientation-requested"], "landscape");
}

TEST_F(CupsPdfJobsTest, EachJobIsADocumentOfItsOwnAndTheResetAloneIsNone) {
  auto port = openQueue("P", OutputFormat::Auto, PaperSize::Letter);
  sendJob(*port, 2);
  port->endJob();
  const testing::PdfInfo first = testing::pdfInfo(awaitDocument("P"));
  EXPECT_EQ(first.pages, 2);
  // The long edge of Letter is 11 inches, 11 * 72 = 792 points.
  EXPECT_NEAR(first.width, 792, 1);
  sendJob(*port, 1, false);  // without the setup, as a second pass
  port->endJob();
  ASSERT_EQ(cupsd->jobCount("P"), 2);
  EXPECT_EQ(testing::pdfInfo(awaitDocument("P")).pages, 1);
  EXPECT_EQ(lastJob("P")["media"], "na_letter_8.5x11in");
  // The reset has no place on a page, so a PDF job made of it alone has no pages and is not
  // submitted, as with the raw queue above.
  port->sendWhileReady(kReset);
  port->endJob();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(cupsd->jobCount("P"), 2) << "no job without a page";
}

TEST_F(CupsPdfJobsTest, APdfJobTheQueueRefusesIsKeptAndSubmittedOnceItAccepts) {
  auto port = openQueue("P");
  cupsd->tool("cupsreject P");
  sendJob(*port, 2);
  port->endJob();
  EXPECT_TRUE(port->holdsUndelivered());
  // Moves past the ready answer that may still be kept from before the queue began to refuse.
  clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
  EXPECT_EQ(lookWhileWaiting(*port) & printer_status::Selected, 0);
  cupsd->tool("cupsaccept P");
  EXPECT_EQ(lookWhileWaiting(*port), printer_status::Ready);
  EXPECT_FALSE(port->holdsUndelivered());
  EXPECT_EQ(testing::pdfInfo(awaitDocument("P")).pages, 2);
  EXPECT_EQ(cupsd->jobCount("P"), 1);
}

TEST_F(CupsPdfJobsTest, AJobBegunWhileTheSchedulerIsAwayIsDrawnOnceItIsBack) {
  auto port = openQueue("P");
  cupsd->stop();
  // The port cannot learn whether the queue takes PDF, so it asks for cells and bytes and can go
  // either way later. Once the scheduler answers, it draws the kept cells as PDF and the bytes are
  // not used.
  ASSERT_EQ(port->formOfNextSide(), SideForm::Both) << "the language cannot be asked";
  sendJob(*port, 2, false);
  port->endJob();
  EXPECT_TRUE(port->holdsUndelivered());
  cupsd->start();
  EXPECT_EQ(lookWhileWaiting(*port), printer_status::Ready);
  EXPECT_FALSE(port->holdsUndelivered());
  EXPECT_EQ(testing::pdfInfo(awaitDocument("P")).pages, 2);
  EXPECT_EQ(lastJob("P")["document-format"], "application/pdf");
}

TEST_F(CupsPdfJobsTest, AnAbandonedPdfJobNeverReachesTheQueue) {
  auto port = openQueue("P");
  sendJob(*port, 2);
  port->abandonJob();
  // The job was dropped, so ending it must submit nothing. Had its 2 sides stayed, the next
  // document would have 3 pages instead of 1.
  port->endJob();
  sendJob(*port, 1);
  port->endJob();
  EXPECT_EQ(testing::pdfInfo(awaitDocument("P")).pages, 1) << "the next job is drawn on its own";
  EXPECT_EQ(cupsd->jobCount("P"), 1);
}

TEST_F(CupsPdfJobsTest, ARawQueueAndForcedPclGetTheBytesUnchanged) {
  cupsd->addRawQueue("R");
  const std::string bytes = textJob(2) + kReset;
  // Two ways lead to PCL: a raw queue that is left to choose, and a queue that could take PDF but
  // is told not to.
  for (auto [queue, format] : {std::pair{"R", OutputFormat::Auto}, std::pair{"P", OutputFormat::Pcl}}) {
    auto port = openQueue(queue, format);
    EXPECT_EQ(port->jobFormat(), CupsJobFormat::Pcl) << queue;
    sendJob(*port, 2, true, true);
    port->endJob();
    const std::string output = cupsd->awaitOutput(queue, bytes);
    // Prints the size and the first 40 bytes on failure, not the whole job.
    EXPECT_TRUE(output == bytes) << queue << " " << output.size() << " " << output.substr(0, 40);
    EXPECT_EQ(lastJob(queue)["document-format"], "application/vnd.cups-raw") << queue;
  }
  // A queue without a driver, as lpadmin -m raw makes it, lists PDF among everything.
  cupsd->tool("lpadmin -p Raw -E -v file:///dev/null -m raw");
  EXPECT_EQ(openQueue("Raw")->jobFormat(), CupsJobFormat::Pcl);
  // A format given outright wins over what the queue looks like, even for a raw one.
  EXPECT_EQ(openQueue("R", OutputFormat::Pdf)->jobFormat(), CupsJobFormat::Pdf);
}

// A driverless printer behind the scheduler, as a network printer that takes PDF and
// PWG raster, and no PCL, is set up with lpadmin -m everywhere.
TEST_F(CupsPdfJobsTest, ADriverlessPrinterGetsTheSidesAsPdfPagesUnscaledInLandscape) {
  if (const std::string reason = IppEverywherePrinter::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  IppEverywherePrinter printer;
  cupsd->addDriverlessQueue("D", printer.uri());
  auto port = openQueue("D");
  EXPECT_EQ(port->jobFormat(), CupsJobFormat::Pdf);
  port->setJobTitle("bericht.txt");
  sendJob(*port, 2, true, true);
  port->endJob();
  // The document is whole once its trailer has come.
  std::vector<std::string> documents;
  for (int attempt = 0; attempt < 400; ++attempt) {
    documents = printer.documents();
    std::string tail;
    if (documents.size() == 1) {
      std::ifstream in(documents[0], std::ios::binary);
      tail.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The last thing in the file, apart from line ends, has to be the trailer. With the last
    // "%%EOF" at 100 its final byte is at 104, and 104 + 1 equals 100 + 5. Finding the text
    // somewhere is not enough, as a PDF that was added to can hold an earlier one.
    if (tail.find("%%EOF") != std::string::npos && tail.find_last_not_of("\r\n") + 1 == tail.rfind("%%EOF") + 5)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(documents.size(), 1u) << printer.log();
  // The printer names its file after the job's number and title, with the dot turned into an
  // underscore, so this also shows that the title came through.
  EXPECT_TRUE(documents[0].ends_with("/1-bericht_txt.pdf")) << documents[0];
  // The scheduler's pdftopdf turns the landscape sides onto the upright sheet.
  const std::string info = testing::commandOutput("pdfinfo " + documents[0]);
  // The lines are matched with their padding and line end as pdfinfo prints them, so that 2 pages
  // are not mistaken for 20 or more.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       841.89 x 595.276 pts (A4)\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page rot:        270\n"), std::string::npos) << info;
  const std::vector<std::string> text = testing::pdfFixedText(documents[0], 2, 72 / 16.67);
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const std::string& line) {
    return line.find("Seite 2 Zeile 1 ") != std::string::npos;
  }));
}

}  // namespace
}  // namespace seitwerk
