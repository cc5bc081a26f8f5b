// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file jobs in each print mode and a single-sheet reprint, from the menu of the
// real program to the bytes in its printer file, compared with golden files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/golden_job.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Both names are references to the shared golden strings, so every offset built from their sizes
// below fits the files those strings frame.
const std::string& kSetup = kGoldenSetup;
const std::string& kReset = kGoldenReset;

// Lists every entry of the directory, not page files alone, so a stray file fails the callers'
// exact comparisons. A directory iterator gives no fixed order, hence the sort.
std::vector<std::string> pageFiles(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets its own pane, with the program already at its main menu when the body begins. A
// test that needs other variables quits that program and calls startWith again; a fixture that
// needs them from the outset overrides SetUp.
class PrintingE2e : public ::testing::Test {
 protected:
  void SetUp() override { startWith({}); }

  // Returns only once the main menu is up, so a test may type at once. The environment is handed
  // over at the start, which is why a change of variables takes a new start.
  void startWith(const std::map<std::string, std::string>& environment) {
    pane.writeFile("bericht.txt", reportText());
    pane.start(environment);
    pane.awaitMainMenu();
  }

  // "Ende": the reset goes out, the page files and the run's lock on them go and the
  // deletion is announced.
  void endAndExpectCleanUp() {
    // This has to come before quitting, while the files still exist. The same five names are
    // expected after every mode, already in sorted order.
    EXPECT_EQ(pageFiles(pane.temp()),
              (std::vector<std::string>{"hf1.pge", "hf2.pge", "hf3.pge", "hf4.pge", "seitwerk.lock"}));
    // Recording begins before the quit because the announcement is made while the program ends,
    // when a later capture could miss it. The wait for the one word comes first; then the
    // recording is searched for the whole sentence at its place.
    pane.startRecording();
    EXPECT_EQ(pane.quit(), 0);
    EXPECT_TRUE(pageFiles(pane.temp()).empty());
    EXPECT_TRUE(pane.awaitRecorded("gel\xc3\xb6scht")) << pane.recorded();
    EXPECT_TRUE(everShown(pane.recorded(), 10, 10, "Temporäre Dateien werden gelöscht"));
  }

  SeitwerkPane pane{SEITWERK_BINARY};
};

// The report has three pages, so two a side fill two sheet sides in a single pass with no prompt.
// The output is read after the clean-up because the reset goes out only at the end.
TEST_F(PrintingE2e, TwoUpPrintsBothSidesBetweenSetupAndReset) {
  pane.chooseFile("bericht.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  endAndExpectCleanUp();
  const std::string output = pane.printerOutput();
  expectGolden(output, "two_up.pcl");
  EXPECT_EQ(output.substr(0, kSetup.size()), kSetup);
  // afterSides gives the offset behind the second side; that it equals the start of the reset
  // proves that nothing stands between the last side and the reset.
  EXPECT_EQ(afterSides(output, kSetup.size(), 2), output.size() - kReset.size()) << "two sides of 67 lines";
  EXPECT_EQ(output.substr(output.size() - kReset.size()), kReset);
}

// One mode that needs a re-feed: the key typed in the mode menu, the label awaited after it, and
// the golden file of the whole job.
struct TwoPassMode {
  std::string key;
  std::string label;
  std::string golden;
};

// GoogleTest finds this by argument-dependent lookup and shows the label for a parameter instead
// of a dump of its bytes.
void PrintTo(const TwoPassMode& mode, std::ostream* out) { *out << mode.label; }

// PrintingE2e already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TwoPassPrintingE2e : public PrintingE2e, public ::testing::WithParamInterface<TwoPassMode> {};

TEST_P(TwoPassPrintingE2e, PrintsTheFirstPassBeforeThePromptAndTheSecondAfterEsc) {
  pane.chooseFile("bericht.txt");
  pane.chooseMode(GetParam().key, GetParam().label);
  pane.session().type("P");
  pane.awaitRefeedPrompt();
  const std::string golden = readGolden(GetParam().golden);
  // The guard keeps afterSides from starting beyond the end of an empty string; the comparison
  // with the golden file further down runs in either case.
  if (!golden.empty()) {
    // The whole output so far is compared, not just its beginning, so a single byte of the second
    // pass sent too early fails here.
    EXPECT_EQ(pane.printerOutput(), golden.substr(0, afterSides(golden, kSetup.size(), 1)))
        << "the first pass is out before the operator re-feeds it";
  }
  pane.session().type("x");  // only Esc closes the prompt
  pane.session().sendKeys({"Escape"});
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_EQ(pane.session().capture().rowText(11).find("Wenn der Drucker"), std::string::npos);
  endAndExpectCleanUp();
  const std::string output = pane.printerOutput();
  expectGolden(output, GetParam().golden);
  EXPECT_EQ(output.substr(0, kSetup.size()), kSetup);
  EXPECT_EQ(afterSides(output, kSetup.size(), 2), output.size() - kReset.size());
  EXPECT_EQ(output.substr(output.size() - kReset.size()), kReset);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoPassPrintingE2e,
                         ::testing::Values(TwoPassMode{"4", "4 S/Blatt", "four_up.pcl"},
                                           TwoPassMode{"b", "Buchmodus", "booklet.pcl"},
                                           TwoPassMode{"h", "Heftmodus", "folded.pcl"}),
                         [](const auto& mode) {
                           // Test names may hold only letters, digits and underscores, so labels
                           // such as "4 S/Blatt" cannot serve as they are.
                           return mode.param.key == "4" ? "FourUp" : mode.param.key == "b" ? "Booklet" : "Folded";
                         });

TEST_F(PrintingE2e, ASheetAfterAWholeFileJobGoesOutWithoutSetup) {
  pane.chooseFile("bericht.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  // Taken before the reprint and before any reset, this size is also the offset at which the
  // sheet's bytes must begin.
  const std::size_t wholeJob = pane.printerOutput().size();
  pane.session().type("B");
  pane.awaitText(59, 3, "Einzelblatt");
  pane.session().type("1");
  pane.session().sendKeys({"Enter"});
  endAndExpectCleanUp();
  const std::string output = pane.printerOutput();
  expectGolden(output, "two_up_then_sheet_1.pcl");
  // An assertion, not an expectation: the next line indexes the output at wholeJob, which must
  // exist.
  ASSERT_GT(output.size(), wholeJob + kReset.size());
  EXPECT_NE(output[wholeJob], '\x1b') << "no setup in front of the sheet";
  EXPECT_EQ(afterSides(output, wholeJob, 1), output.size() - kReset.size()) << "one side of 67 lines";
  // find returns the first match, so a reset between the two jobs would give a smaller offset and
  // fail.
  EXPECT_EQ(output.find(kReset), output.size() - kReset.size()) << "one reset, at the end";
}

// "Blatt" with a number that is no sheet's smallest page says so in a box, naming the
// sheets, and sends nothing: no setup before it, no reset at "Ende".
TEST_F(PrintingE2e, ASheetThatDoesNotExistIsRefusedInABox) {
  pane.chooseFile("bericht.txt");
  pane.session().type("B");
  pane.awaitText(59, 3, "Einzelblatt");
  // Two pages a side put pages 1 and 2 on one sheet and page 3 on the next. Page 2 exists, but it
  // is not the smallest page of its sheet.
  pane.session().type("2");
  pane.session().sendKeys({"Enter"});
  const auto shows = [](const CapturedScreen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (screen.rowText(row).find(text) != std::string::npos) return true;
    return false;
  };
  pane.await([&](const CapturedScreen& screen) { return shows(screen, "Kein Blatt beginnt mit der Seite 2."); },
             "the refusal");
  const CapturedScreen box = pane.session().capture();
  EXPECT_TRUE(shows(box, "Die Blätter beginnen mit den Seiten 1 und 3."));
  EXPECT_TRUE(shows(box, "Es wird nichts gedruckt."));
  pane.session().type("x");
  pane.await([&](const CapturedScreen& screen) { return !shows(screen, "Kein Blatt"); }, "the box closed");
  EXPECT_NE(pane.session().capture().text(55, 6, 10), "  fertig  ");
  EXPECT_EQ(pane.quit(), 0);
  // Read after the quit, so that a reset sent at the end would show up here too.
  EXPECT_EQ(pane.printerOutput(), "");
  EXPECT_TRUE(pageFiles(pane.temp()).empty());
}

// Through a spooler each pass is a job of its own that begins with the setup, so the
// printer's mode survives a reset between jobs.
class CupsPrintingE2e : public PrintingE2e {
 protected:
  // Replaces the base SetUp, so the program starts once, with the queue as its printer. The
  // scheduler and queue come first because the environment needs the socket. A skip here keeps the
  // test body from running, so cupsd is set in every body.
  void SetUp() override {
    if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
    cupsd = std::make_unique<PrivateCupsd>();
    cupsd->addRawQueue("Q");
    startWith({{"SEITWERK_PRINTER", "cups:Q"}, {"CUPS_SERVER", cupsd->socket()}});
  }
  std::unique_ptr<PrivateCupsd> cupsd;
};

TEST_F(CupsPrintingE2e, FourUpGivesTwoJobsEachBeginningWithTheSetup) {
  const std::string golden = readGolden("four_up.pcl");
  ASSERT_FALSE(golden.empty());
  const std::size_t firstPassEnd = afterSides(golden, kSetup.size(), 1);
  const std::string firstJob = golden.substr(0, firstPassEnd);
  // With the golden file as setup, side A, side B, reset, the first job is setup and A, the second
  // setup and B. The setup is added again by hand, and the reset belongs to neither job.
  const std::string secondJob = kSetup + golden.substr(firstPassEnd, golden.size() - kReset.size() - firstPassEnd);

  pane.chooseFile("bericht.txt");
  pane.chooseMode("4", "4 S/Blatt");
  pane.session().type("P");
  pane.awaitRefeedPrompt();
  EXPECT_EQ(cupsd->awaitOutput("Q", firstJob), firstJob) << "the first pass is printed before the prompt";
  EXPECT_EQ(cupsd->jobCount("Q"), 1);
  pane.session().sendKeys({"Escape"});
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_EQ(cupsd->awaitOutput("Q", secondJob), secondJob);
  EXPECT_EQ(cupsd->jobCount("Q"), 2);

  EXPECT_EQ(pane.quit(), 0);
  EXPECT_EQ(cupsd->awaitOutput("Q", secondJob), secondJob) << "the reset alone is no job";
  EXPECT_EQ(cupsd->jobCount("Q"), 2);
}

}  // namespace
}  // namespace seitwerk::testing

namespace seitwerk::testing {
namespace {

// A scheduler restarted between jobs is a printer that is there again: the program goes
// on, and the queue gets the bytes a run without the restart gives it.
TEST_F(CupsPrintingE2e, ASchedulerRestartedBetweenJobsChangesNoByte) {
  const std::string golden = readGolden("two_up_then_sheet_1.pcl");
  ASSERT_FALSE(golden.empty());
  // Here the golden file is setup, two sides, the reprinted side, reset. The cut after two sides
  // gives one job with both sides and one with the setup and the reprinted side.
  const std::size_t wholeJobEnd = afterSides(golden, kSetup.size(), 2);
  const std::string wholeJob = golden.substr(0, wholeJobEnd);
  const std::string sheetJob = kSetup + golden.substr(wholeJobEnd, golden.size() - kReset.size() - wholeJobEnd);

  pane.chooseFile("bericht.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  // The wait must precede the stop, so that the job has arrived before its scheduler goes away.
  EXPECT_EQ(cupsd->awaitOutput("Q", wholeJob), wholeJob);
  cupsd->stop();
  cupsd->start();
  pane.session().type("B");
  pane.awaitText(59, 3, "Einzelblatt");
  pane.session().type("1");
  pane.session().sendKeys({"Enter"});
  EXPECT_EQ(cupsd->awaitOutput("Q", sheetJob), sheetJob);
  cupsd->stop();
  cupsd->start();
  EXPECT_EQ(pane.quit(), 0);
  EXPECT_EQ(cupsd->awaitOutput("Q", sheetJob), sheetJob);
  // Two jobs after two restarts: none was lost, sent twice or added by the quit.
  EXPECT_EQ(cupsd->jobCount("Q"), 2);
}

// The menu prints File headers when the variable asks for them.
TEST_F(PrintingE2e, TheMenuPrintsFileHeadersThroughTheVariable) {
  // SetUp has already started the program without the variable, so it has to end before the second
  // start.
  pane.quit();
  startWith({{"SEITWERK_KOPF", "datei"}});
  pane.chooseFile("bericht.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  const std::string output = pane.printerOutput();
  EXPECT_NE(output.find("bericht.txt"), std::string::npos);
  EXPECT_NE(output.find("  Seite 3/3\r\n"), std::string::npos)
      << "page 3 on the left of the first side, beside a blank page";
  EXPECT_EQ(output.find("--   1 --"), std::string::npos);
  EXPECT_EQ(pane.quit(), 0);
}

// Lines cut at 160 characters are counted in a message after formatting, which the
// operator closes before the pages go out.
TEST_F(PrintingE2e, TheMenuSaysHowManyLinesWereCut) {
  // 200 and 161 characters both exceed the limit of 160, the second by just one, and the short
  // line does not count: two lines are cut.
  pane.writeFile("a_lang.txt", std::string(200, 'a') + "\r\nkurz\r\n" + std::string(161, 'b') + "\r\n");
  pane.chooseFile("a_lang.txt");  // first in the list
  pane.session().type("P");
  const auto shows = [](const CapturedScreen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (screen.rowText(row).find(text) != std::string::npos) return true;
    return false;
  };
  pane.await([&](const CapturedScreen& screen) { return shows(screen, "2 Zeilen sind gekürzt."); },
             "the count of cut lines");
  pane.await([&](const CapturedScreen& screen) { return shows(screen, "Ganz mit SEITWERK_UMBRUCH=1."); },
             "the option");
  EXPECT_EQ(pane.printerOutput(), "")
      << "nothing goes out while the message is up: the setup follows the formatting";
  pane.session().type("x");
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_FALSE(shows(pane.session().capture(), "gekürzt"));
  EXPECT_EQ(pane.quit(), 0);
}

// What the DeskJet cannot print is counted and named in a message at the end of the
// run; a text that it prints whole shows none.
TEST_F(PrintingE2e, TheMenuSaysWhichCharactersThePrinterCannotPrint) {
  pane.quit();
  startWith({{"SEITWERK_PCL", "deskjet"}});
  pane.writeFile("a_preise.txt", "Summe 12,50 \xE2\x82\xAC\r\nNetto 10,00 \xE2\x82\xAC \xE2\x88\x91\r\n");
  pane.chooseFile("a_preise.txt");  // first in the list
  pane.session().type("P");
  // The count is of occurrences, the list of distinct characters: two euro signs and one sum sign
  // make 3, with each sign named once.
  const std::string sentence = "3 Zeichen sind auf diesem Drucker nicht druckbar (\xE2\x82\xAC \xE2\x88\x91)";
  const auto shows = [](const CapturedScreen& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (screen.rowText(row).find(text) != std::string::npos) return true;
    return false;
  };
  const CapturedScreen shown =
      pane.await([&](const CapturedScreen& screen) { return shows(screen, sentence); }, "the count");
  EXPECT_NE(pane.printerOutput().find("Summe 12,50 ?"), std::string::npos) << "the box follows the run";
  // Checked on the very screen that satisfied the wait, so the box and the finished state are
  // shown together.
  EXPECT_TRUE(shows(shown, "  fertig  "));
  pane.session().type("x");
  pane.awaitSteady([&](const CapturedScreen& screen) { return !shows(screen, "druckbar"); }, "the box closed");

  const std::size_t sent = pane.printerOutput().size();
  pane.writeFile("a_preise.txt", "Summe 12,50 EUR\r\n");
  pane.chooseFile("a_preise.txt");
  pane.session().type("P");
  const CapturedScreen printed = pane.awaitSteady(
      [&](const CapturedScreen& screen) {
        // The first run may have left "  fertig  " on the screen, so the word alone proves
        // nothing; output beyond the size noted before shows that the second run has printed.
        return pane.printerOutput().size() > sent && shows(screen, "  fertig  ");
      },
      "the second run");
  EXPECT_FALSE(shows(printed, "druckbar"));
  EXPECT_EQ(pane.quit(), 0);
}

}  // namespace
}  // namespace seitwerk::testing
