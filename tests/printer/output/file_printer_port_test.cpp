// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/file_printer_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "printer/output/printer_flushing_keyboard.h"
#include "support/doubles/scripted_keyboard.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;

TEST(FilePrinterPort, EveryByteValueArrivesUnchangedAtEndOfJob) {
  TemporaryDirectory dir;
  dir.write("out.prn", "an earlier run");
  FilePrinterPort port(dir.file("out.prn"));
  EXPECT_EQ(dir.read("out.prn"), "an earlier run");  // kept until the output begins
  port.beginOutput();
  EXPECT_EQ(dir.read("out.prn"), "");

  // Two rounds make 512 bytes, with each value from 0x00 to 0xFF present twice, so a port that
  // translated line ends or stopped at a NUL or 0x1A would fail the comparison.
  std::string bytes;
  for (int round = 0; round < 2; ++round)
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  for (char c : bytes) EXPECT_EQ(port.send(static_cast<std::uint8_t>(c)), printer_status::Ready);
  EXPECT_EQ(dir.read("out.prn"), "");  // held in memory until the job's end
  EXPECT_EQ(port.status(), printer_status::Ready);

  port.endJob();
  EXPECT_EQ(dir.read("out.prn"), bytes);
  // The port stays usable after a job ends, and flush() writes without ending one. The new byte is
  // appended: emptying the file again here would lose the finished job.
  port.send('x');
  EXPECT_EQ(port.flush(), printer_status::Ready);
  EXPECT_EQ(dir.read("out.prn"), bytes + "x");
}

TEST(FilePrinterPort, WritesOutWhen64KiBHaveGathered) {
  TemporaryDirectory dir;
  dir.write("out.prn", "an earlier run, longer than what follows");
  FilePrinterPort port(dir.file("out.prn"));
  // One byte short of the threshold, so the whole run stays in memory and the old file survives;
  // the single send below reaches the threshold and triggers the write.
  const std::string run(FilePrinterPort::kWriteOutSize - 1, 'r');
  EXPECT_EQ(port.sendWhileReady(run), run.size());
  EXPECT_EQ(dir.read("out.prn"), "an earlier run, longer than what follows");
  port.send('s');
  // Nobody began the output: the first write-out empties the file before it writes.
  EXPECT_EQ(dir.read("out.prn"), run + "s");
  // This byte waits in memory while the run is already on disk. If beginOutput() still emptied the
  // file now, only "t" would remain.
  port.send('t');
  port.beginOutput();  // too late to empty anything
  port.endJob();
  EXPECT_EQ(dir.read("out.prn"), run + "st");
}

TEST(FilePrinterPort, AFullDiskReadsAsOutOfPaperWithAnIoError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Opening /dev/full succeeds but every write to it fails with "no space left", so the error can
  // only appear once the port writes out.
  FilePrinterPort port("/dev/full");
  port.send('a');
  const std::uint8_t full = printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  // The byte is only in memory so far; no write has been tried that could fail.
  EXPECT_FALSE(port.outOfSpace());
  EXPECT_EQ(port.flush(), full);
  EXPECT_TRUE(port.outOfSpace());
  EXPECT_TRUE(port.holdsUndelivered());
  EXPECT_EQ(port.status(), full);                    // tried again, still full
  EXPECT_EQ(port.send('b'), printer_status::Ready);  // held for the file: taken, not sent twice
  EXPECT_EQ(port.status(), full);
}

TEST(FilePrinterPort, AFileThatCannotBeCreatedIsRefusedInGermanWithItsNameVisible) {
  TemporaryDirectory dir;
  // The second name carries an escape sequence that would set a terminal's title if printed raw.
  // The message must show ESC as \x1B and BEL as \x07.
  const std::pair<std::string, std::string> cases[] = {
      {"missing/out.prn", "missing/out.prn\" kann nicht angelegt werden: Pfad nicht gefunden\n"},
      {"missing/\x1b]2;x\a.prn", "missing/\\x1B]2;x\\x07.prn\" kann nicht angelegt werden: Pfad nicht gefunden\n"},
  };
  for (const auto& [name, ending] : cases) {
    try {
      FilePrinterPort port(dir.file(name));
      ADD_FAILURE() << "accepted a file in a missing directory";
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      EXPECT_EQ(refused.consoleText(), "seitwerk: Druckerdatei \"" + dir.file("") + ending);
    }
  }
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

TEST(PrinterFlushingKeyboard, WhatThePrinterHoldsIsWrittenBeforeTheWaitForAKey) {
  testing::TemporaryDirectory dir;
  FilePrinterPort port(dir.file("out.prn"));
  ScriptedKeyboard keys({keys::Enter});
  PrinterFlushingKeyboard keyboard(keys, port);
  std::string seenAtTheWait;
  // The hook runs inside the wrapped keyboard's read and captures the file at that moment.
  // Checking only after readKey() returns could not tell a flush before the wait from one after
  // it.
  keys.onRead([&](std::size_t) { seenAtTheWait = dir.read("out.prn"); });
  port.sendWhileReady("setup bytes");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(dir.read("out.prn"), "") << "a look at the keyboard is no wait";
  EXPECT_EQ(keyboard.readKey(), keys::Enter);
  EXPECT_EQ(seenAtTheWait, "setup bytes");
}

}  // namespace
}  // namespace seitwerk
