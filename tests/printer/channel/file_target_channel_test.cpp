// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/program_end.h"
#include "platform/screen/keys.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/file_printer_port.h"
#include "support/kit_fixture.h"
#include "support/small_disk.h"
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
  EXPECT_EQ(dir.read("out.prn"), "") << "a delivery is held, not written out on its own";
  channel.endJob();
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
  world.keyboard.onRead([&](std::size_t) { topLine = world.text(1, 1, 64); });

  // The first delivery is taken and fails at its write-out; the query in front of the
  // next one reports the full disk.
  channel.write(std::string(200, 'x'));
  EXPECT_THROW(channel.endJob(), ProgramEnd);
  EXPECT_EQ(topLine, "Disk voll: die Druckerdatei wartet auf Platz.  <Esc> =Verlassen.");
  EXPECT_EQ(world.kit.error().code, 160);
}

// A real disk that fills up and is freed while the operator is asked: every byte of the
// job reaches the file once, whether the disk filled in the middle or at the job's end.
class FileTargetOnASmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small filesystem here";
    channel.setPrintingOn(true);
    world.keyboard.push(keys::character('x'));  // any key but Esc is swallowed by the wait
    world.keyboard.onRead([&](std::size_t) {
      topLine = world.text(1, 1, 9);
      disk.free();
    });
  }

  std::string job(std::size_t size) const {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 23));
    return bytes;
  }
  std::string printed() const {
    std::ifstream in(disk.file("out.prn"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing::SmallDisk disk{1024 * 1024};
  KitWorld world;
  FilePrinterPort port{disk.file("out.prn")};
  PrinterChannel channel{port, world.kit};
  std::string topLine;
};

TEST_F(FileTargetOnASmallDisk, FullInTheMiddleOfTheJob) {
  port.beginOutput();
  disk.fill();
  const std::string bytes = job(300 * 1024);
  channel.write(bytes);
  EXPECT_EQ(topLine, "Disk voll");
  channel.endJob();
  EXPECT_EQ(printed(), bytes);
  EXPECT_EQ(world.text(1, 1, 9), "         ") << "the top line is given back";
}

TEST_F(FileTargetOnASmallDisk, FullAtTheEndOfTheJob) {
  port.beginOutput();
  const std::string bytes = job(10 * 1024);
  channel.write(bytes);
  disk.fill();
  channel.endJob();
  EXPECT_EQ(topLine, "Disk voll");
  EXPECT_EQ(printed(), bytes);
}

}  // namespace
}  // namespace seitwerk
