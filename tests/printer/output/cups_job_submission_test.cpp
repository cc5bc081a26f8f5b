// SPDX-License-Identifier: GPL-3.0-or-later
// What a CUPS queue's jobs ask for as they are made, and a queue that refuses it.

#include <gtest/gtest.h>

#include <string>

#include "platform/os/program_end.h"
#include "printer/output/cups_printer_port.h"
#include "support/doubles/manual_clock.h"
#include "support/scripted_scheduler.h"

namespace seitwerk {
namespace {

using testing::ScriptedScheduler;

const std::string kSetup = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";
const std::string kReset =
    "\x1B"
    "E";

TEST(CupsJobSubmission, AQueueThatRefusesTheSidesRefusesTheJobAtOnce) {
  ScriptedScheduler scheduler;
  scheduler.refusedSides = "two-sided-short-edge";
  ManualClock clock;
  CupsPrinterPort port("Q", clock, kSetup, scheduler.transport(), "anna");
  port.setJobTicket({JobSides::TwoSidedShortEdge, 1});
  port.sendWhileReady(kSetup + "beidseitig");
  try {
    port.endJob();
    FAIL() << "the refused job is held";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    EXPECT_EQ(refused.consoleText(),
              "seitwerk: die Warteschlange \"Q\" lehnt den Auftrag ab, denn sie unterstützt "
              "sides=two-sided-short-edge nicht; er wird nicht gedruckt.\n");
  }
  EXPECT_FALSE(port.holdsUndelivered());
  clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
  port.status();
  EXPECT_EQ(scheduler.count(ipp::operation::CreateJob), 1) << "not tried again";
  EXPECT_TRUE(scheduler.jobs().empty());
}

// The queue's answers change between the start-up, the job and the reset at the end:
// the language the job went in is the one it was sent in.
TEST(CupsJobSubmission, TheLanguageAJobWentInIsTheOneItWasSentIn) {
  ScriptedScheduler scheduler;
  ManualClock clock;
  CupsPrinterPort port("Q", clock, kSetup, scheduler.transport(), "anna");
  port.setJobCommands(kSetup, kReset);
  EXPECT_EQ(port.sentLanguage(), JobLanguage::Pcl) << "as the queue said at start-up";
  scheduler.documentFormats = {"application/pdf"};
  port.sendWhileReady(kSetup);
  ASSERT_EQ(port.formOfNextSide(), SideForm::Characters);
  CellGrid side(183, 67);
  side.put(0, 0, U"Zeile");
  port.takeSide(side);
  port.endJob();
  ASSERT_EQ(scheduler.jobs().size(), 1u);
  EXPECT_EQ(scheduler.jobs().front().format, "application/pdf");
  // The reset alone is no job; the queue is asked again for it, and takes PCL now.
  scheduler.documentFormats = {"application/vnd.cups-raw"};
  port.sendWhileReady(
      "\x1B"
      "E");
  port.endJob();
  EXPECT_EQ(scheduler.jobs().size(), 1u);
  EXPECT_EQ(port.sentLanguage(), JobLanguage::Pdf);
}

}  // namespace
}  // namespace seitwerk
