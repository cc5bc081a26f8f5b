// SPDX-License-Identifier: GPL-3.0-or-later
// Printer commands in a printed text, through the real program: by default none of
// them reaches a printer as a command, whatever the printer is (a printer file, a CUPS
// queue's raw job), and a PCL 5 interpreter prints them as text on the job's own pages;
// --steuerzeichen passes them as they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "support/golden_job.h"
#include "support/other_user.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

const std::string kTransparentByte = "\x1B&p1X";
// A reset, a job end with PJL that asks for 99 copies, and the codes from 22 to 31 but
// 26 (which ends a CP437 text), and DEL.
const std::string kText =
    "Zeile eins\r\n\x1B"
    "E Zeile zwei\r\n\x1B%-12345X@PJL SET COPIES=99\r\n"
    "Pfeile \x18\x19\x1B \x16\x17\x1C\x1D\x1E\x1F\x7F Ende\r\n";

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error
};

class PrinterCommandsE2e : public ::testing::Test {
 protected:
  PrinterCommandsE2e() { directory.write("text.txt", kText); }

  Outcome print(const std::map<std::string, std::string>& environment, const std::string& options = "") {
    std::string variables = "TEMP=.";
    for (const auto& [name, value] : environment) variables += " " + name + "=" + shellQuoted(value);
    Outcome run;
    run.output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && " + variables + " setsid -w " +
                                   shellQuoted(SEITWERK_BINARY) + " -p " + options + " text.txt </dev/null 2>&1",
                               &run.status);
    return run;
  }
  Outcome printToFile(const std::string& options = "", std::map<std::string, std::string> environment = {}) {
    environment["SEITWERK_PRINTER"] = "file:" + directory.file("printer.out");
    return print(environment, options);
  }
  std::string printerFile() const { return directory.read("printer.out"); }

  TemporaryDirectory directory;
};

// Between the setup and the reset, every ESC of the job is the text's, printed as one
// byte of transparent print data; the text's rows are whole.
void expectNoRawCommand(const std::string& job) {
  ASSERT_TRUE(job.starts_with(kGoldenSetup));
  ASSERT_TRUE(job.ends_with(kGoldenReset));
  std::string text = job.substr(kGoldenSetup.size(), job.size() - kGoldenSetup.size() - kGoldenReset.size());
  EXPECT_NE(text.find(kTransparentByte + "\x1B"
                                         "E Zeile zwei"),
            std::string::npos);
  EXPECT_NE(text.find(kTransparentByte + "\x1B%-12345X@PJL SET COPIES=99"), std::string::npos);
  EXPECT_NE(text.find(kTransparentByte + "\x19" + kTransparentByte +
                      "\x1B"
                      " "),
            std::string::npos);
  for (std::size_t at; (at = text.find(kTransparentByte)) != std::string::npos;)
    text.erase(at, kTransparentByte.size() + 1);
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    EXPECT_TRUE(code >= 0x20 || code == '\r' || code == '\n' || code == 0x14 || code == 0x15)
        << "raw byte " << static_cast<int>(code);
    if (code == 0x7F) ADD_FAILURE() << "raw DEL";
  }
}

TEST_F(PrinterCommandsE2e, NoneReachesAPrinterFileAsACommand) {
  const Outcome run = printToFile();
  ASSERT_EQ(run.status, 0) << run.output;
  expectNoRawCommand(printerFile());
}

// The queue's job is the printer file's, the reset a job of its own after it.
TEST_F(PrinterCommandsE2e, NoneReachesACupsQueueAsACommand) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  ASSERT_EQ(printToFile().status, 0);
  const std::string job = printerFile().substr(0, printerFile().size() - kGoldenReset.size());
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("text.txt", kText);
  pane.start({{"SEITWERK_PRINTER", "cups:Q"}, {"CUPS_SERVER", cupsd.socket()}});
  pane.awaitMainMenu();
  pane.chooseFile("text.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  const std::string received = cupsd.awaitOutput("Q", job);
  expectNoRawCommand(received + kGoldenReset);
  EXPECT_EQ(received, job);
  EXPECT_EQ(pane.quit(), 0);
}

// The PCL 5 interpreter prints the commands, the arrows and the house of DEL as CP437
// has them, on as many pages as the same text without them. (It takes no 9 lines an
// inch from the DeskJet's setup, so a DeskJet side runs over onto a second page there.)
TEST_F(PrinterCommandsE2e, APclPrinterPrintsThemAsTextOnTheJobsOwnPages) {
  SEITWERK_NEED_PCL_INTERPRETER();
  std::string plain = kText;
  for (char& byte : plain)
    if (static_cast<unsigned char>(byte) < 0x20 && byte != '\r' && byte != '\n') byte = 'x';
  for (const char* profile : {"deskjet", "laser"}) {
    SCOPED_TRACE(profile);
    const std::string options = "--pcl " + std::string(profile);
    directory.write("text.txt", plain);
    ASSERT_EQ(printToFile(options).status, 0);
    const int plainPages = pclPageCount(printerFile());
    directory.write("text.txt", kText);
    const Outcome run = printToFile(options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pclPageCount(printerFile()), plainPages);
    std::vector<std::string> rows;
    for (const auto& page : pclLandscapeText(printerFile())) rows.insert(rows.end(), page.begin(), page.end());
    for (const std::string row : {"Zeileeins", "←EZeilezwei", "←%-12345X@PJLSETCOPIES=99", "Pfeile↑↓←▬↨∟↔▲▼⌂Ende"})
      EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  }
}

TEST_F(PrinterCommandsE2e, PassRawWithTheOptionOrTheVariable) {
  const std::string rows =
      "Zeile eins\r\n  \x1B"
      "E Zeile zwei\r\n  \x1B%-12345X@PJL SET COPIES=99\r\n";
  ASSERT_EQ(printToFile("--steuerzeichen").status, 0);
  EXPECT_NE(printerFile().find(rows), std::string::npos);
  ASSERT_EQ(printToFile("", {{"SEITWERK_STEUERZEICHEN", "roh"}}).status, 0);
  EXPECT_NE(printerFile().find(rows), std::string::npos);
  ASSERT_EQ(printToFile("", {{"SEITWERK_STEUERZEICHEN", "zeichen"}}).status, 0);
  expectNoRawCommand(printerFile());

  const Outcome refused = printToFile("", {{"SEITWERK_STEUERZEICHEN", "ja"}});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.output,
            "seitwerk: SEITWERK_STEUERZEICHEN=\"ja\" ist nicht verwendbar: erlaubt sind zeichen und roh.\n");
}

}  // namespace
}  // namespace seitwerk::testing
