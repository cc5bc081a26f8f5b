// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/device_printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "printer/channel/printer_channel.h"
#include "support/doubles/manual_clock.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;

TEST(DeviceStatus, MapsTheParallelPortRegisterToBiosBits) {
  struct Case {
    int raw;
    std::uint8_t bios;
  };
  // Register: 0x80 not busy, 0x40 nAck, 0x20 paper end, 0x10 select, 0x08 nFault.
  const Case cases[] = {
      {0xD8, 0x90},  // ready, ack line idle
      {0xDF, 0x90},  // the unused low bits are dropped
      {0x98, 0xD0},  // acknowledge pulse
      {0x58, 0x10},  // busy
      {0x50, 0x18},  // fault
      {0x40, 0x08},  // off line: not selected, fault
      {0x70, 0x38},  // out of paper
      {0xC8, 0x80},  // not selected, no fault
  };
  for (const Case& c : cases)
    EXPECT_EQ(biosStatusFromDevice(c.raw, DeviceStatusForm::ParallelPort), c.bios) << c.raw;
}

TEST(DeviceStatus, MapsTheUsbPrinterStatusIgnoringTheReservedBits) {
  struct Case {
    int raw;
    std::uint8_t bios;
  };
  const Case cases[] = {
      {0x18, 0x90}, {0xD8, 0x90}, {0x58, 0x90}, {0x10, 0x98}, {0x38, 0xB0}, {0x30, 0xB8}, {0x08, 0x80},
  };
  for (const Case& c : cases) EXPECT_EQ(biosStatusFromDevice(c.raw, DeviceStatusForm::UsbPrinter), c.bios) << c.raw;
  EXPECT_EQ(deviceStatusFormFor("/dev/usb/lp0"), DeviceStatusForm::UsbPrinter);
  EXPECT_EQ(deviceStatusFormFor("/dev/lp0"), DeviceStatusForm::ParallelPort);
}

// A FIFO stands in for the device node: no status ioctl, and it can fill up.
class DeviceOnAFifo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  }
  void TearDown() override {
    if (reader >= 0) ::close(reader);
  }
  std::string drain() {
    std::string bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(reader, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
  }

  TemporaryDirectory dir;
  std::string path = dir.file("lp0");
  int reader = -1;
  ManualClock clock;
};

TEST_F(DeviceOnAFifo, WritesEveryByteAndCountsAsReadyWithoutTheStatusCall) {
  DevicePrinterPort port(path, clock);
  EXPECT_EQ(port.status(), printer_status::Ready);
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  for (char c : bytes) EXPECT_EQ(port.send(static_cast<std::uint8_t>(c)), printer_status::Ready);
  port.endJob();
  EXPECT_EQ(drain(), bytes);
}

TEST_F(DeviceOnAFifo, ABusyDeviceIsNotReadyUntilItTakesDataAgain) {
  DevicePrinterPort port(path, clock);
  std::size_t taken = 0;
  std::uint8_t answer = printer_status::Ready;
  // Fill the FIFO until a byte is refused: retried briefly, then not taken.
  while (taken < (1u << 22) && printer_status::isReady(answer = port.send('x'))) ++taken;
  ASSERT_FALSE(printer_status::isReady(answer));
  EXPECT_EQ(answer & printer_status::Selected, 0);
  EXPECT_EQ(clock.sleptMs(), DevicePrinterPort::kBusyRetries * DevicePrinterPort::kBusyRetryMs);
  EXPECT_FALSE(printer_status::isReady(port.status()));

  const std::string drained = drain();
  EXPECT_EQ(drained.size(), taken);  // the refused byte is not in it
  EXPECT_EQ(drained.find_first_not_of('x'), std::string::npos);
  EXPECT_EQ(port.status(), printer_status::Ready);
  EXPECT_EQ(port.send('z'), printer_status::Ready);
  EXPECT_EQ(drain(), "z");
}

TEST_F(DeviceOnAFifo, AFifoTellsNoDeviceId) {
  // It answers neither the driver's request nor sysfs.
  EXPECT_EQ(DevicePrinterPort(path, clock).facts().deviceId, "");
}

TEST_F(DeviceOnAFifo, ADeviceThatCannotBeOpenedIsRefused) {
  ::close(reader);  // a FIFO without a reader refuses a non-blocking writer
  reader = -1;
  try {
    DevicePrinterPort port(path, clock);
    FAIL() << "opened a device nobody reads";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    EXPECT_EQ(refused.consoleText(),
              "seitwerk: Druckergerät \"" + path + "\" kann nicht geöffnet werden: Gerät nicht bereit\n");
  }
}

// A file or a directory is no printer device: refused with how to name a file as the
// printer, and a file is left as it was (a link to one as well). A link to a device,
// or the FIFO that stands in for one, is taken.
TEST(DevicePrinterPort, RefusesAFileOrADirectoryAndLeavesThemAlone) {
  TemporaryDirectory dir;
  ManualClock clock;
  dir.write("bericht.txt", "the source text");
  ASSERT_EQ(::symlink(dir.file("bericht.txt").c_str(), dir.file("link").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("ordner").c_str(), 0700), 0);
  struct Case {
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {dir.file("bericht.txt"), "seitwerk: Druckergerät \"" + dir.file("bericht.txt") +
                                    "\" ist eine Datei und kein Gerät: eine Datei als Drucker mit \"file:" +
                                    dir.file("bericht.txt") + "\" angeben (sie wird beim Start geleert).\n"},
      {dir.file("link"), "seitwerk: Druckergerät \"" + dir.file("link") +
                             "\" ist eine Datei und kein Gerät: eine Datei als Drucker mit \"file:" +
                             dir.file("link") + "\" angeben (sie wird beim Start geleert).\n"},
      {dir.file("ordner"), "seitwerk: Druckergerät \"" + dir.file("ordner") +
                               "\" ist ein Verzeichnis und kein Gerät: eine Datei als Drucker mit \"file:PFAD\" "
                               "angeben (sie wird beim Start geleert).\n"},
  };
  for (const Case& c : cases) {
    try {
      DevicePrinterPort port(c.path, clock);
      ADD_FAILURE() << "opened " << c.path;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), 2);
      EXPECT_EQ(refused.consoleText(), c.text);
    }
  }
  EXPECT_EQ(dir.read("bericht.txt"), "the source text");

  ASSERT_EQ(::symlink("/dev/null", dir.file("lp0").c_str()), 0);
  DevicePrinterPort linked(dir.file("lp0"), clock);
  EXPECT_EQ(linked.send('x'), printer_status::Ready);
}

constexpr int kReadyRegister = 0xD8;
constexpr int kOutOfPaperRegister = 0x70;

// A parallel port whose register is scripted: each status read takes the next value
// (then the last one stays); every write is taken.
class ScriptedNode : public DeviceNode {
 public:
  explicit ScriptedNode(std::string& taken) : taken_(taken) {}
  void script(std::deque<int> registers) { registers_ = std::move(registers); }
  ssize_t write(char byte) override {
    taken_.push_back(byte);
    return 1;
  }
  int readStatus(int& raw) override {
    raw = registers_.front();
    if (registers_.size() > 1) registers_.pop_front();
    return 0;
  }
  bool writable() override { return true; }

 private:
  std::string& taken_;
  std::deque<int> registers_{kReadyRegister};
};

// The device ID is asked once, as the port is made, and names the make and model.
TEST(DevicePrinterPort, TheDeviceIdIsReadOnceAndNamesTheMakeAndModel) {
  class IdentifiedNode : public ScriptedNode {
   public:
    using ScriptedNode::ScriptedNode;
    std::string deviceId() override {
      ++asked;
      return "MFG:HP;MDL:LaserJet 4;CMD:PCL,PJL;";
    }
    int asked = 0;
  };
  std::string taken;
  auto node = std::make_unique<IdentifiedNode>(taken);
  IdentifiedNode& device = *node;
  ManualClock clock;
  DevicePrinterPort port(std::move(node), DeviceStatusForm::UsbPrinter, clock);
  port.status();
  port.send('x');
  EXPECT_EQ(port.facts().deviceId, "MFG:HP;MDL:LaserJet 4;CMD:PCL,PJL;");
  EXPECT_EQ(port.facts().makeAndModel, "HP LaserJet 4");
  EXPECT_EQ(device.asked, 1);
}

// A printer that reports a fault right after it took a byte has printed that byte: the
// fault holds the next one, and none is sent twice.
TEST(DevicePrinterPort, AByteTheDeviceTookCountsAsSentWhateverTheStatusAfterIt) {
  std::string taken;
  auto node = std::make_unique<ScriptedNode>(taken);
  ScriptedNode& device = *node;
  ManualClock clock;
  DevicePrinterPort port(std::move(node), DeviceStatusForm::ParallelPort, clock);
  device.script({kOutOfPaperRegister, kOutOfPaperRegister});
  EXPECT_TRUE(printer_status::isReady(port.send('C')));
  EXPECT_EQ(port.status(), 0x38) << "the fault shows at the next query";

  testing::KitWorld world;
  PrinterChannel channel(port, world.kit);
  channel.setPrintingOn(true);
  int asked = 0;
  channel.setHoldPrompt([&](int statusClass, bool) {
    EXPECT_EQ(statusClass, printer_class::OutOfPaper);
    device.script({kReadyRegister});
    return ++asked > 0;
  });
  taken.clear();
  // Ready for A, B and the query before C; out of paper right after C is taken.
  device.script({kReadyRegister, kReadyRegister, kReadyRegister, kReadyRegister, kReadyRegister,
                 kOutOfPaperRegister});
  channel.write("ABCDEF");
  EXPECT_EQ(taken, "ABCDEF");
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace seitwerk
