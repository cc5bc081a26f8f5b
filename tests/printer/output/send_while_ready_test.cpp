// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "printer/output/file_printer_port.h"
#include "printer/output/printer_port.h"
#include "support/scripted_printer.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::ScriptedPrinter;
using testing::TemporaryDirectory;

constexpr std::uint8_t kReady = printer_status::Ready;
constexpr std::uint8_t kOutOfPaper = 0x38;
constexpr std::uint8_t kFull = printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;

// Every query and send of a scripted printer in order: Q for a query, S and the byte.
std::string eventsOf(ScriptedPrinter& printer, const std::string& run, std::size_t& stoppedAt) {
  std::string events;
  int queries = 0;
  std::size_t sends = 0;
  printer.onEvent([&] {
    if (printer.statusQueries > queries) {
      events += 'Q';
      queries = printer.statusQueries;
    } else if (printer.taken.size() > sends) {
      events += 'S';
      events += static_cast<char>(printer.taken.back());
      sends = printer.taken.size();
    }
  });
  stoppedAt = printer.sendWhileReady(run);
  return events;
}

TEST(SendWhileReady, QueriesThenSendsEachByteAndStopsAtTheFirstFault) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> answers;
    std::string run;
    std::size_t stoppedAt;
    std::string events;
  };
  const Case cases[] = {
      {"ready", {}, "ABC", 3, "QSAQSBQSC"},
      {"empty run", {}, "", 0, ""},
      {"query before the third byte fails", {kReady, kReady, kReady, kReady, kOutOfPaper}, "ABCD", 2, "QSAQSBQ"},
      {"send of the first byte fails", {kReady, 0x18}, "AB", 0, "QSA"},
      // Time-out and acknowledge play no part: selected without fault is ready.
      {"other bits", {0x11, 0xD0}, "A", 1, "QSA"},
  };
  for (const Case& c : cases) {
    ScriptedPrinter printer;
    printer.script(c.answers);
    std::size_t stoppedAt = 0;
    EXPECT_EQ(eventsOf(printer, c.run, stoppedAt), c.events) << c.name;
    EXPECT_EQ(stoppedAt, c.stoppedAt) << c.name;
  }
}

std::string bytesOfLength(std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
  return bytes;
}

// The file target takes a run at once; it must answer as the byte loop over its own
// status() and send() does, also where the run crosses the point at which the gathered
// bytes are written out.
TEST(FilePrinterPortRuns, TakesARunAsTheByteLoopDoes) {
  TemporaryDirectory dir;
  for (std::size_t length :
       {std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{150000}}) {
    const std::string run = bytesOfLength(length);
    FilePrinterPort taken(dir.file("run.prn"));
    FilePrinterPort looped(dir.file("loop.prn"));
    // A byte in front, so that the write-out falls inside the run.
    taken.send('<');
    looped.send('<');
    EXPECT_EQ(taken.sendWhileReady(run), length) << length;
    EXPECT_EQ(looped.PrinterPort::sendWhileReady(run), length) << length;
    taken.endJob();
    looped.endJob();
    EXPECT_EQ(dir.read("run.prn"), "<" + run) << length;
    EXPECT_EQ(dir.read("loop.prn"), "<" + run) << length;
  }
}

TEST(FilePrinterPortRuns, AFullDiskStopsTheRunWhereTheByteLoopStops) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  FilePrinterPort taken("/dev/full");
  FilePrinterPort looped("/dev/full");
  const std::string run = bytesOfLength(70000);
  // The byte that fills the gathered bytes to the write-out size is taken; the query
  // before the next one reports the full disk.
  EXPECT_EQ(taken.sendWhileReady(run), 65536u);
  EXPECT_EQ(looped.PrinterPort::sendWhileReady(run), 65536u);
  // From then on the query before the first byte fails.
  EXPECT_EQ(taken.sendWhileReady(run), 0u);
  EXPECT_EQ(looped.PrinterPort::sendWhileReady(run), 0u);
  EXPECT_EQ(taken.status(), kFull);
  EXPECT_EQ(looped.status(), kFull);
}

}  // namespace
}  // namespace seitwerk
