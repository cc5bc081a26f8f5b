// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS queue behind the channel while its scheduler is stopped and started again: the
// operator sees the hold prompt, and the queue gets the job's bytes exactly once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/cups_printer_port.h"
#include "support/kit_fixture.h"
#include "support/private_cupsd.h"

namespace seitwerk {
namespace {

using testing::KitWorld;
using testing::PrivateCupsd;

const std::string kSetup = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";

class CupsTargetChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addRawQueue("Q");
    port = std::make_unique<CupsPrinterPort>("Q", world.clock, kSetup, cupsd->socket());
    channel = std::make_unique<PrinterChannel>(*port, world.kit);
    channel->setPrintingOn(true);
  }
  // Rows as the page image sends them, 200 KiB of them.
  std::string rows() const {
    std::string bytes;
    for (int row = 0; bytes.size() < 200 * 1024; ++row)
      bytes += std::string(static_cast<std::size_t>(row % 183), static_cast<char>('!' + row % 90)) + "\r\n";
    return bytes;
  }
  // While the prompt shows, a key is read: the scheduler is started again then.
  void restartAtThePrompt() {
    world.keyboard.push(keys::character('x'));
    world.keyboard.onRead([&](std::size_t) {
      topLine = world.text(1, 1, 25);
      cupsd->start();
    });
  }

  KitWorld world;
  std::unique_ptr<PrivateCupsd> cupsd;
  std::unique_ptr<CupsPrinterPort> port;
  std::unique_ptr<PrinterChannel> channel;
  std::string topLine;
};

TEST_F(CupsTargetChannel, StoppedInTheMiddleOfAJob) {
  const std::string job = kSetup + rows();
  const std::size_t half = job.size() / 2;
  channel->write(job.substr(0, half));
  cupsd->stop();
  world.clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
  restartAtThePrompt();
  channel->write(job.substr(half));
  EXPECT_EQ(topLine, "Drucker nicht ausgewählt.");
  channel->endJob();
  EXPECT_EQ(cupsd->awaitOutput("Q", job), job);
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(CupsTargetChannel, StoppedAtTheEndOfAJob) {
  const std::string job = kSetup + rows();
  channel->write(job);
  cupsd->stop();
  restartAtThePrompt();
  channel->endJob();  // the job waits with the prompt until the scheduler takes it
  EXPECT_EQ(topLine, "Drucker nicht ausgewählt.");
  EXPECT_EQ(cupsd->awaitOutput("Q", job), job);
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
}

TEST_F(CupsTargetChannel, EscWhileTheSchedulerIsAwayGivesUpAndDropsTheJob) {
  channel->write(kSetup + "never printed");
  cupsd->stop();
  world.keyboard.push(keys::Esc);
  EXPECT_THROW(channel->endJob(), ProgramEnd);
  EXPECT_EQ(world.kit.error().code, PrinterChannel::kOperatorAbort);
  port->abandonJob();
  cupsd->start();
  world.clock.advance(CupsPrinterPort::kStatusCacheMs + 1);
  EXPECT_EQ(port->status(), printer_status::Ready);
  EXPECT_EQ(cupsd->jobCount("Q"), 0);
}

}  // namespace
}  // namespace seitwerk
