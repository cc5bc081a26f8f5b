// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/open_printer_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "printer/output/cups_printer_port.h"
#include "printer/output/device_printer_port.h"
#include "printer/output/file_printer_port.h"
#include "printer/output/pdf_printer_port.h"
#include "support/doubles/manual_clock.h"
#include "support/doubles/map_environment.h"
#include "support/private_cupsd.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;

// Opens ports through openPrinterPort() with values of different forms and tells by dynamic_cast
// which kind came back, or expects a ProgramEnd whose text names what could not be used. The tests
// that need a CUPS queue start a private scheduler, skip where it is unavailable, and put its
// socket in CUPS_SERVER before opening a port. That variable belongs to the whole process, so they
// unset it at the end. printerTarget() is tested apart, on variables held in a map, for the value
// it derives and the origin it reports.
enum class Target { File, Device, Pdf };

TEST(OpenPrinterPort, ChoosesTheTargetByTheValue) {
  TemporaryDirectory dir;
  ManualClock clock;
  struct Case {
    std::string value;
    Target target;
  };
  // A prefix decides over what the path leads to: /dev/null gives a device port when bare or
  // behind "device:", but a file port behind "file:". A bare path in the temporary directory is a
  // file, though nothing exists there yet.
  const Case cases[] = {
      {"file:" + dir.file("a.prn"), Target::File},
      {dir.file("b.prn"), Target::File},
      {"/dev/null", Target::Device},
      {"device:/dev/null", Target::Device},
      {"file:/dev/null", Target::File},
      {"pdf:" + dir.file("c.pdf"), Target::Pdf},
  };
  for (const Case& c : cases) {
    auto port = openPrinterPort(c.value, clock);
    const bool isFile = dynamic_cast<FilePrinterPort*>(port.get()) != nullptr;
    const bool isDevice = dynamic_cast<DevicePrinterPort*>(port.get()) != nullptr;
    // Each kind is compared in both directions, so a port of a second kind, or of none, fails as
    // well as a wrong one.
    EXPECT_EQ(isFile, c.target == Target::File) << c.value;
    EXPECT_EQ(isDevice, c.target == Target::Device) << c.value;
    EXPECT_EQ(dynamic_cast<PdfPrinterPort*>(port.get()) != nullptr, c.target == Target::Pdf) << c.value;
  }
  // No byte was sent and no run ended on these ports: the two .prn files exist from the opening
  // alone, while the PDF path has only been accepted.
  EXPECT_FALSE(std::filesystem::exists(dir.file("c.pdf"))) << "a PDF file is written when a run ends";
  EXPECT_TRUE(std::filesystem::exists(dir.file("a.prn")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("b.prn")));
}

TEST(OpenPrinterPort, RefusesAValueItCannotUseAndNamesIt) {
  TemporaryDirectory dir;
  ManualClock clock;
  for (const std::string& value :
       {std::string("file:"), std::string("device:"), std::string("/dev/no-such-printer"),
        "device:" + dir.file("none"), "file:" + dir.file("no/dir.prn"), std::string("pdf:"),
        "pdf:" + dir.file("no/dir.pdf"), "pdf:" + dir.path().string()}) {
    try {
      openPrinterPort(value, clock);
      ADD_FAILURE() << "accepted " << value;
    } catch (const ProgramEnd& refused) {
      EXPECT_EQ(refused.status(), kRefusedSettingStatus);
      // The text after the first colon has to be in the message. "/dev/no-such-printer" has no
      // colon: find() gives npos, adding 1 wraps to 0, and the whole value is looked for.
      const std::string named = value.substr(value.find(':') + 1);
      EXPECT_NE(refused.consoleText().find(named), std::string::npos) << refused.consoleText();
    }
  }
}

TEST(OpenPrinterPort, ReachesCupsQueuesOnTheSchedulerThatCupsServerNames) {
  const std::string reason = testing::PrivateCupsd::unavailableReason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  testing::PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  cupsd.addRawQueue("Other");
  // The default differs from Q, so the cases without a queue name cannot pass by landing on the
  // queue the first case names.
  cupsd.tool("lpadmin -d Other");
  // The scheduler's address and the user's lpoptions come from the environment.
  ::setenv("CUPS_SERVER", cupsd.socket().c_str(), 1);
  // An empty home keeps the lpoptions of whoever runs the tests out of the choice of the default
  // queue.
  const testing::TemporaryDirectory home;
  const char* const homeBefore = std::getenv("HOME");
  // Copied before HOME is set, since setenv() may invalidate the pointer that getenv() returned.
  const std::string previousHome = homeBefore ? homeBefore : "";
  ::setenv("HOME", home.path().c_str(), 1);
  ManualClock clock;
  // A failed ASSERT_NE returns from this lambda only: the null port is not dereferenced, and the
  // test goes on with the next value.
  auto expectQueue = [&](const std::string& value, const std::string& queue) {
    auto port = openPrinterPort(value, clock);
    auto* cups = dynamic_cast<CupsPrinterPort*>(port.get());
    ASSERT_NE(cups, nullptr) << value;
    EXPECT_EQ(cups->queue(), queue) << value;
    EXPECT_EQ(cups->status(), printer_status::Ready) << value;
  };
  for (const auto& [value, queue] :
       {std::pair<std::string, std::string>{"cups:Q", "Q"}, {"cups:", "Other"}, {"", "Other"}})
    expectQueue(value, queue);
  // The user's own default goes before the scheduler's.
  std::filesystem::create_directory(home.path() / ".cups");
  // "Q/draft" is queue Q with the instance "draft"; queue() is expected to give the queue name
  // without the instance.
  home.write(".cups/lpoptions", "Default Q/draft\n");
  // "cups:" led to Other a moment ago, so the lpoptions file has to be consulted at each opening
  // and not remembered from the first.
  expectQueue("cups:", "Q");
  ::setenv("HOME", previousHome.c_str(), 1);
  try {
    openPrinterPort("cups:Nope", clock);
    ADD_FAILURE() << "accepted an unknown queue";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), kRefusedSettingStatus);
    EXPECT_NE(refused.consoleText().find("cups:Nope"), std::string::npos);
  }
  ::unsetenv("CUPS_SERVER");
}

TEST(PrinterTarget, SeitwerkPrinterFirstThenTheQueueOfPrinterOrLpdestEachNamedAsItsOrigin) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string value;
    std::string origin;
  };
  // SEITWERK_PRINTER is passed on unchanged and counts even when empty: PRINTER=P is then ignored
  // and the default queue is used. An empty PRINTER, by contrast, gives way to LPDEST. The values
  // of these two get "cups:" in front, so P becomes "cups:P" and is taken as a queue.
  const Case cases[] = {
      {{}, "", "CUPS-Standarddrucker"},
      {{{"SEITWERK_PRINTER", "file:x"}, {"PRINTER", "P"}, {"LPDEST", "L"}}, "file:x", "SEITWERK_PRINTER"},
      {{{"SEITWERK_PRINTER", ""}, {"PRINTER", "P"}}, "", "CUPS-Standarddrucker"},  // set but empty
      {{{"PRINTER", "P"}, {"LPDEST", "L"}}, "cups:P", "PRINTER"},
      {{{"PRINTER", ""}, {"LPDEST", "L"}}, "cups:L", "LPDEST"},
      {{{"LPDEST", "L"}}, "cups:L", "LPDEST"},
  };
  for (const Case& c : cases) {
    const PrinterTarget target = printerTarget(MapEnvironment(c.environment));
    EXPECT_EQ(target.value, c.value) << c.value;
    EXPECT_EQ(target.origin, c.origin) << c.value;
  }
}

// A bare word is a queue, as for lp: it never becomes a file in the current directory.
TEST(OpenPrinterPort, ABareWordNamesACupsQueue) {
  const std::string reason = testing::PrivateCupsd::unavailableReason();
  if (!reason.empty()) GTEST_SKIP() << reason;
  testing::PrivateCupsd cupsd;
  cupsd.addRawQueue("deskjet");
  ::setenv("CUPS_SERVER", cupsd.socket().c_str(), 1);
  TemporaryDirectory dir;
  // Declared after dir and so destroyed before it, while the temporary directory still exists.
  testing::CurrentDirectoryGuard guard;
  std::filesystem::current_path(dir.path());
  ManualClock clock;
  auto port = openPrinterPort("deskjet", clock);
  auto* cups = dynamic_cast<CupsPrinterPort*>(port.get());
  ASSERT_NE(cups, nullptr);
  EXPECT_EQ(cups->queue(), "deskjet");
  try {
    openPrinterPort("laserjet", clock);
    ADD_FAILURE() << "accepted a queue the scheduler does not have";
  } catch (const ProgramEnd& refused) {
    EXPECT_EQ(refused.status(), kRefusedSettingStatus);
    // The refusal shows both ways to mean a file after all: the "file:" prefix, or a slash in the
    // path.
    EXPECT_NE(refused.consoleText().find("\"file:laserjet\" oder \"./laserjet\""), std::string::npos)
        << refused.consoleText();
  }
  // Checked after an accepted and a refused word, since neither may leave a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file made for a word";
  ::unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace seitwerk
