#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/keys.h"
#include "platform/os/program_end.h"
#include "platform/printer_port/file_printer_port.h"
#include "printer/printer_channel.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::KitWorld;
using testing::TemporaryDirectory;

// The file target takes whole runs from the channel; the channel must still see its
// faults at the byte where the byte loop would.
TEST(FileTargetChannel, RowsArriveWholeAndInOrder) {
  TemporaryDirectory dir;
  KitWorld world;
  FilePrinterPort port(dir.file("out.prn"));
  PrinterChannel channel(port, world.kit);
  channel.setPrintingOn(true);
  std::string expected;
  for (int row = 0; row < 400; ++row) {
    const std::string bytes(static_cast<std::size_t>(row % 190), static_cast<char>('A' + row % 26));
    channel.write(bytes);
    channel.writeLineEnd();
    expected += bytes + "\r\n";
  }
  port.endJob();
  EXPECT_EQ(dir.read("out.prn"), expected);
}

TEST(FileTargetChannel, AFullDiskHoldsTheOutputWithThePaperPrompt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  KitWorld world;
  FilePrinterPort port("/dev/full");
  PrinterChannel channel(port, world.kit);
  channel.setPrintingOn(true);
  std::string topLine;
  world.keyboard.push(keys::Esc);
  world.keyboard.onRead([&](std::size_t) { topLine = world.text(1, 1, 23); });

  // The first delivery is taken and fails at its write-out; the query in front of the
  // next one reports the full disk.
  EXPECT_THROW(channel.write(std::string(200, 'x')), ProgramEnd);
  EXPECT_EQ(topLine, "KEIN Papier im Drucker.");
  EXPECT_EQ(world.kit.error().code, 160);
}

}  // namespace
}  // namespace seitwerk
