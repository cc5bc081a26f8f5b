// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS queue whose scheduler loses the answer to a job's document, and then says of
// the job what a confused or failing scheduler may say: the job goes again only where
// nothing of it can print, or its cancel was confirmed; a job that may print in part is
// not sent again, and says so.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/program_end.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/cups_printer_port.h"
#include "support/doubles/manual_clock.h"
#include "support/english_messages.h"
#include "support/kit_fixture.h"
#include "support/scripted_scheduler.h"

namespace seitwerk {
namespace {

using testing::ScriptedScheduler;

const std::string kSetup = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";

constexpr int kProcessing = 5, kCanceled = 7, kAborted = 8, kCompleted = 9;

// A job of 47,000 bytes: 46 KiB as the scheduler counts.
std::string bigJob() {
  std::string bytes = kSetup;
  for (int row = 0; bytes.size() < 47000; ++row) bytes += "Zeile " + std::to_string(row) + "\r\n";
  return bytes.substr(0, 47000);
}

void sendAll(PrinterPort& port, const std::string& bytes) { port.sendWhileReady(bytes); }

std::string doubtAbout(const std::string& what) {
  return "Der Auftrag 1 an \"Q\" ist vielleicht nicht ganz gedruckt:\nder CUPS-Dienst " + what +
         ".\nEr wird nicht noch einmal gesendet; bitte den Ausdruck prüfen.";
}

TEST(CupsLostAnswer, AJobGoesAgainOnlyOnceItsCancelIsConfirmedAndAJobThatMayHavePrintedSaysSo) {
  const std::string job = bigJob();
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  const struct Case {
    const char* what;
    std::size_t taken;  // of the document's bytes
    int state;          // what the scheduler then reports
    bool statesSize;
    int kiloOctets;  // the size it reports, 0: that of what it took
    std::uint16_t cancelAnswer;
    int jobsMade;
    std::string doubt;  // the doubt's middle line, empty for none
  } cases[] = {
      {"part taken, no size, cancel confirmed", 10000, kProcessing, false, 0, ipp::status::Ok, 2, ""},
      {"part taken, no size, cancel not possible", 10000, kProcessing, false, 0, ipp::status::NotPossible, 1,
       "lässt ihn nicht abbrechen und nennt seine Größe nicht"},
      {"part taken and its size, cancel confirmed", 10000, kProcessing, true, 0, ipp::status::Ok, 2, ""},
      {"part taken and its size, cancel not possible", 10000, kProcessing, true, 0, ipp::status::NotPossible, 1,
       "lässt ihn nicht abbrechen und hält 10 von 46 KiB"},
      {"part taken, aborted", 10000, kAborted, true, 0, ipp::status::Ok, 1,
       "meldet ihn abgebrochen, mit 10 von 46 KiB"},
      {"whole, completed, a KiB short, cancel not possible", SIZE_MAX, kCompleted, true, 45,
       ipp::status::NotPossible, 1, "meldet ihn gedruckt, mit 45 von 46 KiB"},
      {"whole, completed, no size", SIZE_MAX, kCompleted, false, 0, ipp::status::Ok, 1,
       "meldet ihn gedruckt, ohne seine Größe zu nennen"},
      {"whole, completed, its size", SIZE_MAX, kCompleted, true, 0, ipp::status::NotPossible, 1, ""},
      {"whole, processing, its size", SIZE_MAX, kProcessing, true, 0, ipp::status::NotPossible, 1, ""},
      {"whole, processing, no size, cancel confirmed", SIZE_MAX, kProcessing, false, 0, ipp::status::Ok, 2, ""},
      {"whole, cancelled meanwhile", SIZE_MAX, kCanceled, true, 0, ipp::status::NotPossible, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedScheduler scheduler;
    scheduler.cancelAnswer = c.cancelAnswer;
    scheduler.nextDocumentLoss = ScriptedScheduler::DocumentLoss{c.taken, [&c](ScriptedScheduler::Job& lost) {
                                                                   lost.state = c.state;
                                                                   lost.statesSize = c.statesSize;
                                                                   if (c.kiloOctets > 0)
                                                                     lost.kiloOctets = c.kiloOctets;
                                                                 }};
    ManualClock clock;
    CupsPrinterPort port("Q", clock, kSetup, scheduler.transport(), "anna");
    sendAll(port, job);
    port.endJob();
    for (int attempt = 0; attempt < 5 && port.holdsUndelivered(); ++attempt) {
      clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
      port.retryDelivery();
    }
    EXPECT_FALSE(port.holdsUndelivered());
    EXPECT_EQ(static_cast<int>(scheduler.jobs().size()), c.jobsMade);
    if (c.jobsMade == 2 && scheduler.jobs().size() == 2) {
      EXPECT_EQ(scheduler.jobs().back().document, job) << "sent again whole";
      EXPECT_EQ(scheduler.jobs().front().state, kCanceled);
    }
    // A job the scheduler reports whole, completed or not, is not cancelled.
    const bool asksToCancel = c.state == kProcessing && !(c.taken == SIZE_MAX && c.statesSize);
    EXPECT_EQ(scheduler.count(ipp::operation::CancelJob), asksToCancel ? 1 : 0);
    EXPECT_EQ(port.deliveryDoubt(), c.doubt.empty() ? "" : doubtAbout(c.doubt));
  }
}

// The job goes again only when the delivery is tried again: a look at the status sends
// nothing.
TEST(CupsLostAnswer, AStatusQueryNeverSendsTheJobAgain) {
  ScriptedScheduler scheduler;
  scheduler.nextDocumentLoss =
      ScriptedScheduler::DocumentLoss{10000, [](ScriptedScheduler::Job& lost) { lost.state = kProcessing; }};
  ManualClock clock;
  CupsPrinterPort port("Q", clock, kSetup, scheduler.transport(), "anna");
  port.sendWhileReady(bigJob());
  port.endJob();
  ASSERT_TRUE(port.holdsUndelivered()) << "cancelled, to go again whole";
  for (int look = 0; look < 3; ++look) {
    clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
    EXPECT_NE(port.status() & printer_status::IoError, 0) << "held, so not ready";
  }
  EXPECT_EQ(scheduler.jobs().size(), 1u);
  port.retryDelivery();
  EXPECT_FALSE(port.holdsUndelivered());
  EXPECT_EQ(scheduler.jobs().size(), 2u);
  EXPECT_EQ(port.status(), printer_status::Ready);
}

// The channel's end of the job ends the program with the doubt: on the top lines of the
// screen and in the text for the console, and not with success.
TEST(CupsLostAnswer, ADoubtfulJobEndsTheRunThroughTheErrorHalt) {
  ScriptedScheduler scheduler;
  scheduler.cancelAnswer = ipp::status::NotPossible;
  scheduler.nextDocumentLoss = ScriptedScheduler::DocumentLoss{SIZE_MAX, [](ScriptedScheduler::Job& lost) {
                                                                 lost.state = kCompleted;
                                                                 lost.kiloOctets = 45;
                                                               }};
  testing::KitWorld world;
  CupsPrinterPort port("Q", world.clock, kSetup, scheduler.transport(), "anna");
  PrinterChannel channel(port, world.kit);
  channel.setPrintingOn(true);
  channel.write(bigJob());
  try {
    channel.endJob();
    FAIL() << "the run claims success";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 162);
    EXPECT_NE(end.consoleText().find(doubtAbout("meldet ihn gedruckt, mit 45 von 46 KiB")), std::string::npos)
        << end.consoleText();
  }
  const auto line = [&world](int row) {
    std::string text = world.text(1, row, TextScreen::kColumns);
    return text.erase(text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(line(2), "Programmhalt.");
  EXPECT_EQ(line(3), "Fehler Nr. 162 (Allgemeiner Fehler bei Zugriff auf Peripheriegerät)");
  EXPECT_EQ(line(4), "Der Auftrag 1 an \"Q\" ist vielleicht nicht ganz gedruckt:");
  EXPECT_EQ(line(5), "der CUPS-Dienst meldet ihn gedruckt, mit 45 von 46 KiB.");
  EXPECT_EQ(line(6), "Er wird nicht noch einmal gesendet; bitte den Ausdruck prüfen.");
  EXPECT_EQ(scheduler.jobs().size(), 1u);
}

// The doubt in English, each of the scheduler's answers that raise one.
TEST(CupsLostAnswer, InEnglishTheDoubtIsEnglish) {
  const testing::EnglishMessages english;
  const struct Case {
    std::size_t taken;
    int state;
    bool statesSize;
    const char* middle;
  } cases[] = {
      {10000, kProcessing, false, "does not let it be cancelled and does not state its size"},
      {10000, kProcessing, true, "does not let it be cancelled and holds 10 of 46 KiB"},
      {10000, kAborted, true, "reports it aborted, with 10 of 46 KiB"},
      {SIZE_MAX, kCompleted, false, "reports it printed, without stating its size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middle);
    ScriptedScheduler scheduler;
    scheduler.cancelAnswer = ipp::status::NotPossible;
    scheduler.nextDocumentLoss = ScriptedScheduler::DocumentLoss{c.taken, [&c](ScriptedScheduler::Job& lost) {
                                                                   lost.state = c.state;
                                                                   lost.statesSize = c.statesSize;
                                                                 }};
    ManualClock clock;
    CupsPrinterPort port("Q", clock, kSetup, scheduler.transport(), "anna");
    sendAll(port, bigJob());
    port.endJob();
    EXPECT_EQ(port.deliveryDoubt(), "Job 1 to \"Q\" may not have printed completely:\nthe CUPS service " +
                                        std::string(c.middle) +
                                        ".\nIt is not sent again; please check the printout.");
  }
}

}  // namespace
}  // namespace seitwerk
