/*
 * Checks a printer port that gathers a job's bytes in memory and writes them to a host file at
 * endJob() or flush(). The tests use a file in a temporary directory, or /dev/full, and compare
 * the file's content with the status bits the port reports. Construction empties the file, later
 * writes append to it, and a file that cannot be created ends in a ProgramEnd.
 */
#include "platform/printer_port/file_printer_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/program_end.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;

TEST(FilePrinterPort, EveryByteValueArrivesUnchangedAtEndOfJob) {
  TemporaryDirectory dir;
  dir.write("out.prn", "an earlier run");
  FilePrinterPort port(dir.file("out.prn"));
  EXPECT_EQ(dir.read("out.prn"), "");  // emptied at start-up

  std::string bytes;
  // Two rounds of 0 to 255 give 512 bytes, so NUL, line ends and 0xFF each also occur in
  // mid-stream.
  for (int round = 0; round < 2; ++round)
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  for (char c : bytes) EXPECT_EQ(port.send(static_cast<std::uint8_t>(c)), printer_status::Ready);
  EXPECT_EQ(dir.read("out.prn"), "");  // held in memory until the job's end
  EXPECT_EQ(port.status(), printer_status::Ready);

  port.endJob();
  EXPECT_EQ(dir.read("out.prn"), bytes);
  port.send('x');
  // The port stays usable after a job: this byte lands behind the 512 already written.
  EXPECT_EQ(port.flush(), printer_status::Ready);
  EXPECT_EQ(dir.read("out.prn"), bytes + "x");
}

TEST(FilePrinterPort, AFullDiskReadsAsOutOfPaperWithAnIoError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  FilePrinterPort port("/dev/full");
  port.send('a');
  const std::uint8_t full = printer_status::Ready | printer_status::IoError | printer_status::OutOfPaper;
  EXPECT_EQ(port.flush(), full);
  EXPECT_EQ(port.status(), full);  // tried again, still full
  EXPECT_EQ(port.send('b'), printer_status::Ready);  // held for the file: taken, not sent twice
  EXPECT_EQ(port.status(), full);
}

TEST(FilePrinterPort, AFileThatCannotBeCreatedIsRefused) {
  TemporaryDirectory dir;
  try {
    FilePrinterPort port(dir.file("missing/out.prn"));
    FAIL() << "accepted a file in a missing directory";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), 2);
    EXPECT_NE(refused.consoleText().find(dir.file("missing/out.prn")), std::string::npos);
  }
}

}  // namespace
}  // namespace seitwerk
