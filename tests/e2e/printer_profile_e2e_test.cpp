// SPDX-License-Identifier: GPL-3.0-or-later
// The laser profile from the menu of the real program to the bytes at its printer: the
// same sides as the DeskJet's, between PCL 5 commands for the chosen paper; and the
// start-up that refuses a profile or a paper it does not know.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "support/golden_job.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

const std::string kLaserFont = "\x1b(10U\x1b(s0P\x1b(s16.67H\x1b(s8.5V\x1b(s3T";
// Reset, simplex, paper, landscape, lines, font.
const std::string kLaserSetupA4 =
    "\x1b"
    "E\x1b&l0S\x1b&l26A\x1b&l1O\x1b&l5.3333C\x1b&l67F" +
    kLaserFont;
const std::string kLaserSetupLetter =
    "\x1b"
    "E\x1b&l0S\x1b&l2A\x1b&l1O\x1b&l5.3333C\x1b&l67F" +
    kLaserFont + "\x1b&k7H";
const std::string kLaserReset =
    "\x1b"
    "E";

// The sheet sides of a golden job, without the DeskJet's setup and reset around them.
std::string goldenSides(const std::string& name) {
  const std::string golden = readGolden(name);
  return golden.substr(kGoldenSetup.size(), golden.size() - kGoldenSetup.size() - kGoldenReset.size());
}

// The sides of a one-pass golden job as a printer that stacks face down gets them, the
// laser profile's: the first sheet first.
std::string goldenSidesFirstSheetFirst(const std::string& name) {
  const std::string sides = goldenSides(name);
  std::string reordered;
  for (std::size_t at = 0; at < sides.size();) {
    const std::size_t end = afterSides(sides, at, 1);
    reordered.insert(0, sides.substr(at, end - at));
    at = end;
  }
  return reordered;
}

struct Paper {
  std::string name;
  std::string setup;
};

void PrintTo(const Paper& paper, std::ostream* out) { *out << paper.name; }

class LaserPrintingE2e : public ::testing::TestWithParam<Paper> {
 protected:
  void start(std::map<std::string, std::string> environment) {
    environment["SEITWERK_PCL"] = "laser";
    environment["SEITWERK_PAPIER"] = GetParam().name;
    pane.writeFile("bericht.txt", reportText());
    pane.start(environment);
    pane.awaitMainMenu();
    pane.chooseFile("bericht.txt");
  }
  void end() { EXPECT_EQ(pane.quit(), 0); }

  SeitwerkPane pane{SEITWERK_BINARY};
};

TEST_P(LaserPrintingE2e, AWholeFileJobGoesOutBetweenTheLaserCommands) {
  start({});
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  end();
  EXPECT_EQ(pane.printerOutput(), GetParam().setup + goldenSidesFirstSheetFirst("two_up.pcl") + kLaserReset);
}

// A spooler's job that lacks the setup gets the laser setup in front: the second pass
// prints in the laser mode even when the printer reset itself between the jobs.
TEST_P(LaserPrintingE2e, EveryCupsJobBeginsWithTheLaserSetup) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addRawQueue("Q");
  start({{"SEITWERK_PRINTER", "cups:Q"}, {"CUPS_SERVER", cupsd.socket()}});
  pane.chooseMode("4", "4 S/Blatt");
  pane.session().type("P");
  pane.awaitRefeedPrompt();
  const std::string sides = goldenSides("four_up.pcl");
  const std::size_t firstPass = afterSides(sides, 0, 1);
  const std::string firstJob = GetParam().setup + sides.substr(0, firstPass);
  EXPECT_EQ(cupsd.awaitOutput("Q", firstJob), firstJob);
  pane.session().sendKeys({"Escape"});
  pane.awaitText(55, 6, "  fertig  ");
  const std::string secondJob = GetParam().setup + sides.substr(firstPass);
  EXPECT_EQ(cupsd.awaitOutput("Q", secondJob), secondJob);
  end();
  EXPECT_EQ(cupsd.awaitOutput("Q", secondJob), secondJob);
  EXPECT_EQ(cupsd.jobCount("Q"), 2) << "the reset alone is no job";
}

INSTANTIATE_TEST_SUITE_P(Papers, LaserPrintingE2e,
                         ::testing::Values(Paper{"a4", kLaserSetupA4}, Paper{"letter", kLaserSetupLetter}),
                         [](const auto& paper) { return paper.param.name == "a4" ? "A4" : "Letter"; });

TEST(PrinterProfileE2e, AnUnknownProfileOrPaperIsRefusedAtStartUp) {
  struct Refusal {
    std::string variables;
    std::string text;
  };
  const Refusal refusals[] = {
      {"SEITWERK_PCL=laserjet",
       "seitwerk: SEITWERK_PCL=\"laserjet\" ist nicht verwendbar: erlaubt sind auto, deskjet und laser.\n"},
      {"SEITWERK_PCL=laser SEITWERK_PAPIER=a5",
       "seitwerk: SEITWERK_PAPIER=\"a5\" ist nicht verwendbar: erlaubt sind a4 und letter.\n"},
  };
  for (const Refusal& refusal : refusals) {
    TemporaryDirectory directory;
    directory.write("printer.out", "the last run's output");
    // No terminal: a refusal comes before the terminal is looked at.
    const std::string command = "cd '" + directory.path().string() + "' && " + refusal.variables +
                                " SEITWERK_PRINTER='file:" + directory.file("printer.out") +
                                "' TEMP=. setsid -w '" SEITWERK_BINARY "' </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << refusal.variables;
    EXPECT_EQ(WEXITSTATUS(status), 2) << refusal.variables;
    EXPECT_EQ(directory.read("output.txt"), refusal.text);
    EXPECT_EQ(directory.read("printer.out"), "the last run's output");
  }
}

// With no profile named, a queue made from CUPS's sample LaserJet driver gets the laser
// setup and a PCL 5 printer prints one page a side; one made from its DeskJet driver gets
// the DeskJet's bytes, as does a printer file.
TEST(PrinterProfileE2e, AutoTakesTheProfileFromWhatTheQueueSaysItIs) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  PrivateCupsd cupsd;
  cupsd.addSampleQueue("Laser", "laserjet");
  cupsd.addSampleQueue("Desk", "deskjet");
  TemporaryDirectory directory;
  directory.write("bericht.txt", reportText());
  const auto print = [&](const std::string& target) {
    int status = -1;
    const std::string output =
        commandOutput("cd '" + directory.path().string() +
                          "' && env -u SEITWERK_PCL -u SEITWERK_PAPIER CUPS_SERVER='" + cupsd.socket() +
                          "' TEMP=. '" SEITWERK_BINARY "' -p --umbruch aus -d '" + target +
                          "' bericht.txt </dev/null 2>&1",
                      &status);
    EXPECT_EQ(status, 0) << target << ": " << output;
  };
  const std::string sides = goldenSides("two_up.pcl");
  print("cups:Laser");
  const std::string laserJob = kLaserSetupA4 + goldenSidesFirstSheetFirst("two_up.pcl");
  EXPECT_EQ(cupsd.awaitOutput("Laser", laserJob), laserJob);
  const int laserSides = 2;  // the report fills two sheet sides
  SEITWERK_NEED_PCL_INTERPRETER();
  EXPECT_EQ(pclPageCount(laserJob + kLaserReset), laserSides);

  print("cups:Desk");
  const std::string deskJetJob = kGoldenSetup + sides;
  EXPECT_EQ(cupsd.awaitOutput("Desk", deskJetJob), deskJetJob);
  print("file:" + directory.file("printer.out"));
  EXPECT_EQ(directory.read("printer.out"), readGolden("two_up.pcl"));
}

// The options stand in for the variables, and a print without the menu sends the same.
TEST(PrinterProfileE2e, APrintWithoutTheMenuTakesTheProfileFromItsOptions) {
  TemporaryDirectory directory;
  directory.write("bericht.txt", reportText());
  const std::string command =
      "cd '" + directory.path().string() + "' && SEITWERK_PCL=deskjet" +
      " SEITWERK_PRINTER='file:" + directory.file("printer.out") +
      "' TEMP=. setsid -w '" SEITWERK_BINARY
      "' -p --pcl laser --papier letter --umbruch aus bericht.txt </dev/null >output.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << directory.read("output.txt");
  EXPECT_EQ(directory.read("printer.out"),
            kLaserSetupLetter + goldenSidesFirstSheetFirst("two_up.pcl") + kLaserReset);
}

// On the laser profile a page alone on each side prints on a portrait page of its own,
// four a side on one landscape page, each page whole: its header, its first and its
// last line on the page the interpreter prints.
TEST(PrinterProfileE2e, OneOrFourPagesASidePrintWholeOnTheLaser) {
  SEITWERK_NEED_PCL_INTERPRETER();
  for (const char* pagesASide : {"1", "4"}) {
    SCOPED_TRACE(pagesASide);
    TemporaryDirectory directory;
    directory.write("bericht.txt", reportText());
    const std::string command = "cd '" + directory.path().string() +
                                "' && SEITWERK_PRINTER='file:" + directory.file("printer.out") +
                                "' TEMP=. setsid -w '" SEITWERK_BINARY "' -p --pcl laser --je-seite " + pagesASide +
                                " bericht.txt </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << directory.read("output.txt");
    const std::string job = directory.read("printer.out");
    const bool alone = std::string(pagesASide) == "1";
    EXPECT_EQ(pclPageCount(job), alone ? 3 : 1) << "a sheet side a page";
    // The rows as the page reads, without their blanks.
    std::string rows;
    if (alone) {
      directory.write("job.pcl", job);
      rows = commandOutput("'" + pclInterpreter() +
                           "' -dNOPAUSE -dBATCH -dQUIET -sDEVICE=txtwrite -J'@PJL SET PAPER=A4' -o - '" +
                           directory.file("job.pcl") + "' 2>&1");
      std::erase(rows, ' ');
    } else {
      for (const std::vector<std::string>& page : pclLandscapeText(job))
        for (const std::string& row : page) rows += row + "\n";
    }
    std::size_t at = 0;
    for (const std::string_view line : {"--1--", "Zeile1:", "Zeile63:", "--3--", "Zeile150:"}) {
      const std::size_t found = rows.find(line);
      EXPECT_NE(found, std::string::npos) << line << "\n" << rows.substr(0, 3000);
      if (alone && found != std::string::npos) {
        EXPECT_GE(found, at) << line << ": a page's header above its lines, the pages in order";
        at = found;
      }
    }
  }
}

}  // namespace
}  // namespace seitwerk::testing
