// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/command_sender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os/program_end.h"

namespace seitwerk {
namespace {

// A printer port that logs every call in order: '?' a status query, '|' a flush, and
// every byte sent as itself. Its status turns to `later` once `goodSends` bytes have
// been taken; a flush can be made to report a status of its own.
class LoggingPort : public PrinterPort {
 public:
  explicit LoggingPort(std::uint8_t status = printer_status::Ready) : status_(status) {}
  void turnAfter(int goodSends, std::uint8_t later) {
    goodSends_ = goodSends;
    later_ = later;
  }

  std::uint8_t send(std::uint8_t byte) override {
    log.push_back(static_cast<char>(byte));
    bytes.push_back(static_cast<char>(byte));
    if (static_cast<int>(bytes.size()) == goodSends_) status_ = later_;
    return status_;
  }
  std::uint8_t status() override {
    log += '?';
    return status_;
  }
  std::uint8_t flush() override {
    log += '|';
    return flushAnswer ? *flushAnswer : status_;
  }
  void endJob() override { log += '#'; }
  void setJobCommands(std::string_view setup, std::string_view reset) override {
    jobCommands = std::string(setup) + "/" + std::string(reset);
  }

  std::string log;
  std::string jobCommands;  // the setup and reset a spooled job was last told, parted by '/'
  std::string bytes;
  std::optional<std::uint8_t> flushAnswer;  // what a flush reports, if not the status

 private:
  std::uint8_t status_;
  int goodSends_ = -1;
  std::uint8_t later_ = printer_status::Ready;
};

const std::string kSetupHex =
    "1B 28 73 33 54 1B 26 6C 31 4F 1B 28 73 35 56 1B 28 73 31 36 2E 36 37 48 1B 26 6C 39 44 1B 28 73 32 51";

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

TEST(DeskJet, SetupIsSixCheckedAndFlushedCommandsOf34Bytes) {
  LoggingPort port;
  PrinterDevice device(port);
  device.PrinterSetup();
  EXPECT_EQ(hex(port.bytes), kSetupHex);
  EXPECT_EQ(port.log, "?\x1B(s3T|?\x1B&l1O|?\x1B(s5V|?\x1B(s16.67H|?\x1B&l9D|?\x1B(s2Q|");
  EXPECT_EQ(std::string(kPrinterSetupBytes), port.bytes);
}

TEST(DeskJet, ResetEjectsThenResetsInTwoCommands) {
  LoggingPort port;
  PrinterDevice device(port);
  device.PrinterReset();
  EXPECT_EQ(hex(port.bytes), "1B 26 6C 30 48 1B 45");
  EXPECT_EQ(port.log,
            "?\x1B&l0H|?\x1B"
            "E|");
}

TEST(DeskJet, EverySetupSendsTheWholeSequenceAgain) {
  LoggingPort port;
  PrinterDevice device(port);
  device.PrinterSetup();
  device.PrinterSetup();
  EXPECT_EQ(port.bytes, std::string(kPrinterSetupBytes) + std::string(kPrinterSetupBytes));
}

TEST(DeskJet, AnotherProfileGoesOutWithTheSameDiscipline) {
  LoggingPort port;
  PrinterDevice device(port, printerProfile(PclProfile::Laser, PaperSize::Letter));
  device.setJobSides(JobSides::TwoSidedShortEdge);
  device.PrinterSetup();
  device.PrinterReset();
  EXPECT_EQ(port.log,
            "?\x1B"
            "E|?\x1B&l2S|?\x1B&l2A|?\x1B&l1O|?\x1B&l5.3333C|?\x1B&l67F|?\x1B(10U|?\x1B(s0P|"
            "?\x1B(s16.67H|?\x1B(s8.5V|?\x1B(s3T|?\x1B&k7H|"
            "?\x1B"
            "E|");
}

// A spooler's queue puts the setup in front of a job that lacks it (a reprinted sheet):
// it is told the one for the sides of the jobs to come.
TEST(DeskJet, ThePortIsToldTheSetupOfTheJobsSides) {
  LoggingPort port;
  const PrinterProfile laser = printerProfile(PclProfile::Laser, PaperSize::A4);
  PrinterDevice device(port, laser);
  device.setJobSides(JobSides::TwoSidedShortEdge);
  EXPECT_EQ(port.jobCommands, laser.setupBytes(JobSides::TwoSidedShortEdge) +
                                  "/\x1B"
                                  "E");
  EXPECT_NE(port.jobCommands.find("\x1B&l2S"), std::string::npos);
  device.setJobSides(JobSides::OneSided);
  EXPECT_EQ(port.jobCommands, laser.setupBytes() +
                                  "/\x1B"
                                  "E");
  EXPECT_TRUE(port.log.empty()) << "nothing is sent for it";
}

struct Fault {
  std::uint8_t status;
  int code;
};

class DeviceFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(DeviceFaultTest, PrinterThatIsNotReadyGetsNothingAndEndsTheProgram) {
  const Fault fault = GetParam();
  LoggingPort port(fault.status);
  PrinterDevice device(port);
  try {
    device.PrinterSetup();
    FAIL() << "PrinterSetup returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), fault.code);
    EXPECT_NE(end.consoleText().find("Laufzeitfehler " + std::to_string(fault.code)), std::string::npos)
        << end.consoleText();
    EXPECT_NE(end.consoleText().find("LPT1"), std::string::npos) << end.consoleText();
  }
  EXPECT_EQ(port.bytes, "");
}

INSTANTIATE_TEST_SUITE_P(DeskJet, DeviceFaultTest,
                         ::testing::Values(Fault{0x00, 152},   // switched off
                                           Fault{0x80, 152},   // not selected
                                           Fault{0xA0, 152},   // not selected, no paper
                                           Fault{0xB0, 159},   // out of paper
                                           Fault{0x98, 160},   // I/O error
                                           Fault{0xB8, 159}),  // out of paper and I/O error
                         [](const ::testing::TestParamInfo<Fault>& fault) {
                           return "Status" + hex(std::string(1, static_cast<char>(fault.param.status)));
                         });

TEST(DeskJet, ErrorTextIsGermanAndNamesTheDevice) {
  LoggingPort port(0x00);
  PrinterDevice device(port);
  try {
    device.PrinterReset();
    FAIL() << "PrinterReset returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.consoleText(), "Laufzeitfehler 152: Gerät nicht bereit (LPT1)\n");
  }
}

TEST(DeskJet, FaultInTheMiddleOfACommandStopsThereAndKeepsWhatWasSent) {
  LoggingPort port;
  port.turnAfter(12, 0xB0);  // paper runs out with the second byte of the third command
  PrinterDevice device(port);
  try {
    device.PrinterSetup();
    FAIL() << "PrinterSetup returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 159);
  }
  EXPECT_EQ(port.bytes, std::string(kPrinterSetupBytes.substr(0, 12)));
  EXPECT_EQ(port.log, "?\x1B(s3T|?\x1B&l1O|?\x1B(");
}

TEST(DeskJet, FaultReportedByTheFlushEndsTheProgram) {
  LoggingPort port;
  port.flushAnswer = 0x98;  // the bytes are taken, the flush reports an I/O error
  PrinterDevice device(port);
  try {
    device.PrinterSetup();
    FAIL() << "PrinterSetup returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 160);
  }
  EXPECT_EQ(port.log, "?\x1B(s3T|");
}

}  // namespace
}  // namespace seitwerk
