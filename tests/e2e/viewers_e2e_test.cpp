// SPDX-License-Identifier: GPL-3.0-or-later
// "Lesen" and "Hilfe": the full-screen read-only viewer of the real program, and the
// menu screen given back exactly when it is left.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/screen/text_screen.h"
#include "platform/text/cp437.h"
#include "support/other_user.h"
#include "support/private_cupsd.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// Drives the real program in a terminal pane with keys and compares captured screens cell by cell,
// characters as well as colours. Most tests capture the menu before opening a viewer and compare
// it with the menu after leaving, so the bar must already stand on the title from which the viewer
// is opened. The program draws in its own time, so a capture comes from a wait for a condition
// that only the finished step fulfils. kBar, colour 0 on 7, is the mark of the selected menu title
// in row 1; together with the name in row 20 it tells that the menu is back.
constexpr std::uint8_t kBar = makeAttr(0, 7);

// Accepts LF and CR LF ends alike: "a\r\nb\n" gives "a" and "b", with no empty line after the last
// line end. The bytes stay in code page 437; expectViewer converts them.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A count and a char cannot build a border with std::string, since "─" is three bytes in UTF-8.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The viewer's text rows 2 to 24 hold the first lines of the text, from column 2, in
// its colour; the frame and the title in theirs.
void expectViewer(const CapturedScreen& screen, const std::vector<std::string>& lines, std::uint8_t text,
                  std::uint8_t frame, int titleColumn, const std::string& title) {
  // The title's bytes are counted as its cells, so a title passed here must be plain ASCII.
  EXPECT_EQ(screen.text(titleColumn, 1, static_cast<int>(title.size())), title);
  for (int column = titleColumn; column < titleColumn + static_cast<int>(title.size()); ++column)
    EXPECT_EQ(screen.attr(column, 1), frame) << "title column " << column;
  EXPECT_EQ(screen.text(1, 1, 1), "┌");
  EXPECT_EQ(screen.text(titleColumn - 1, 1, 1), "─");
  EXPECT_EQ(screen.text(80, 25, 1), "┘");
  for (int row = 1; row <= 25; ++row)
    for (int column : {1, 80}) EXPECT_EQ(screen.attr(column, row), frame) << column << "," << row;
  // Row 2 shows index 0 and row 24 index 22. Rows past the end of a shorter text must be blank,
  // yet still in the text colour.
  for (int row = 2; row <= 24; ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 2);
    std::string expected = index < lines.size() ? cp437ToUtf8(lines[index]) : "";
    std::string shown = screen.text(2, row, 78);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased. Only the shown side is trimmed: a source line ending in spaces, or wider than 78
    // cells, would not match.
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, expected) << "row " << row;
    // ASSERT leaves this helper at the first wrong cell, which spares up to 78 messages a row; the
    // calling test goes on.
    for (int column = 2; column <= 79; ++column) ASSERT_EQ(screen.attr(column, row), text) << column << "," << row;
  }
}

TEST(ViewersE2e, LesenShowsTheChosenFileUnderItsNameAndEscGivesTheMenuBack) {
  SeitwerkPane pane{SEITWERK_BINARY};
  std::string report;
  // Forty lines overfill the 23 text rows, so "Zeile 23" ends up in row 24. The three bytes at the
  // end are ä, ö and ü in code page 437.
  for (int line = 1; line <= 40; ++line)
    report += "Zeile " + std::to_string(line) + " des Berichts \x84\x94\x81\r\n";
  pane.writeFile("readme.txt", report);
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 4, "readme.txt");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "readme.txt");
  pane.session().sendKeys({"Right", "Right", "Right", "Right", "Right"});
  // Taken only after the five steps to column 47, because the bar stands there again when the
  // viewer closes.
  const CapturedScreen before = pane.awaitMainMenu(47);

  pane.session().sendKeys({"Enter"});
  // Title and last text row are both awaited, so that a half-drawn viewer is not taken for the
  // result.
  const CapturedScreen viewer = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.text(35, 1, 12) == " readme.txt " && s.text(2, 24, 8) == "Zeile 23"; },
      "the file in the viewer");
  expectViewer(viewer, linesOf(report), makeAttr(14, 1), makeAttr(3, 1), 35, " readme.txt ");

  pane.session().type("xy");  // read-only: typing changes nothing
  pane.session().sendKeys({"Escape"});
  const CapturedScreen after = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.attr(47, 1) == kBar && s.text(18, 20, 8) == "Seitwerk"; }, "the menu");
  EXPECT_EQ(screenDifferences(before, after), "");
  // Read in binary and compared byte for byte, so that a changed line end would show as well.
  std::ifstream file(pane.work() / "readme.txt", std::ios::binary);
  std::ostringstream kept;
  kept << file.rdbuf();
  EXPECT_EQ(kept.str(), report);
}

// The bottom border says how to leave; q leaves as Esc does, and the print question
// takes y as it takes j.
TEST(ViewersE2e, LesenSaysHowToLeaveQLeavesAndYPrints) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("schreiben.txt", "Sehr geehrte Damen und Herren,\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("schreiben.txt");
  pane.session().sendKeys({"Right", "Right", "Right", "Right", "Right"});
  const CapturedScreen before = pane.awaitMainMenu(47);
  // Each round ends on the menu it began with, so the one capture serves both answers.
  for (const char* answer : {"y", "Y"}) {
    SCOPED_TRACE(answer);
    pane.session().sendKeys({"Enter"});
    const CapturedScreen viewer =
        pane.awaitSteady([](const CapturedScreen& s) { return s.text(2, 2, 11) == "Sehr geehrt"; },
                         "the file in the viewer");
    // 24 dashes, 29 cells of text and 25 dashes fill the 78 cells between the corners.
    EXPECT_EQ(viewer.text(1, 25, 80),
              "└" + repeated("─", 24) + " Esc oder q: zurück zum Menü " + repeated("─", 25) + "┘");
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(viewer.attr(column, 25), makeAttr(3, 1)) << column;
    // The printer's output grows over both rounds. Searching from this offset keeps the second
    // round from finding the first one's printout.
    const std::size_t printed = pane.printerOutput().size();
    pane.session().sendKeys({"F1"});
    pane.await([](const CapturedScreen& s) { return s.rowText(13).find("Drucken ?") != std::string::npos; },
               "the print question");
    pane.session().type(answer);
    pane.await([&](const CapturedScreen&) { return pane.printerOutput().size() > printed; }, "the printout");
    EXPECT_NE(pane.printerOutput().find("Sehr geehrte Damen und Herren,", printed), std::string::npos);
    // The question has to be gone first, so that q goes to the viewer and not to the question.
    pane.awaitSteady([](const CapturedScreen& s) { return s.rowText(13).find("Drucken ?") == std::string::npos; },
                     "the question closed");
    pane.session().type("q");
    const CapturedScreen after = pane.awaitSteady(
        [](const CapturedScreen& s) { return s.attr(47, 1) == kBar && s.text(18, 20, 8) == "Seitwerk"; },
        "the menu");
    EXPECT_EQ(screenDifferences(before, after), "");
  }
}

// Of a file over the editor's 1024 lines, Ctrl+End reaches the last line loaded.
TEST(ViewersE2e, CtrlEndReachesTheLastLineLoaded) {
  SeitwerkPane pane{SEITWERK_BINARY};
  std::string lines;
  char line[32];
  // 1100 lines exceed the limit of 1024 by 76. Four digits give each line the same width, so the
  // waits can compare ten cells.
  for (int n = 1; n <= 1100; ++n) {
    std::snprintf(line, sizeof line, "Zeile %04d\n", n);
    lines += line;
  }
  pane.writeFile("lang.txt", lines);
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 4, "lang.txt");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "lang.txt");
  pane.session().type("L");
  // The limit message comes before the text and has to be closed with Enter.
  pane.await(
      [](const CapturedScreen& s) { return s.rowText(12).find("Höchstens 1024 Zeilen") != std::string::npos; },
      "the line-limit message");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 2, "Zeile 0001");
  pane.session().sendKeys({"C-End"});
  const CapturedScreen end = pane.awaitText(2, 24, "Zeile 1024");
  EXPECT_EQ(end.text(2, 2, 10), "Zeile 1002");
  pane.session().sendKeys({"Escape"});
  pane.awaitMainMenu(47);
}

TEST(ViewersE2e, HilfeShowsTheHelpFileUnderItsTitleAndEscGivesTheMenuBack) {
  std::ifstream help(std::string(SEITWERK_SOURCE_DIR) + "/data/seitwerk.doc", std::ios::binary);
  std::ostringstream helpText;
  helpText << help.rdbuf();
  // Without this stop a missing file would count as an empty text, and the viewer would be
  // compared with blank rows.
  ASSERT_FALSE(helpText.str().empty()) << "data/seitwerk.doc is missing";

  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start();
  pane.awaitMainMenu();
  pane.session().sendKeys({"Left"});
  const CapturedScreen before = pane.awaitMainMenu(74);

  pane.session().sendKeys({"Enter"});
  const std::vector<std::string> lines = linesOf(helpText.str());
  const CapturedScreen viewer =
      pane.awaitSteady([](const CapturedScreen& s) { return s.text(34, 1, 15) == " Hilfe - Datei "; },
                       "the help viewer");
  expectViewer(viewer, lines, makeAttr(7, 1), makeAttr(12, 1), 34, " Hilfe - Datei ");

  pane.session().sendKeys({"PageDown"});
  // Leaving from a later page shows that the menu comes back whatever the viewer displayed last.
  pane.await([&](const CapturedScreen& s) { return s.text(2, 2, 78) != viewer.text(2, 2, 78); }, "the next page");
  pane.session().sendKeys({"Escape"});
  const CapturedScreen after = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.attr(74, 1) == kBar && s.text(18, 20, 8) == "Seitwerk"; }, "the menu");
  EXPECT_EQ(screenDifferences(before, after), "");
}

// A raw queue of a printer that prints both sides.
void addDuplexRawQueue(PrivateCupsd& cupsd, const TemporaryDirectory& drivers, const std::string& name) {
  std::ifstream raw(cupsd.rawPpd(), std::ios::binary);
  std::string ppd(std::istreambuf_iterator<char>(raw), {});
  // The option goes in front of the page size option. If the PPD had no such entry, find would
  // give npos and insert would throw, so the queue cannot silently lack its duplex option. The
  // default None leaves a job one-sided unless it asks otherwise.
  ppd.insert(ppd.find("*OpenUI *PageSize"),
             "*OpenUI *Duplex: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n*DefaultDuplex: None\n"
             "*Duplex None: \"\"\n*Duplex DuplexNoTumble: \"\"\n*Duplex DuplexTumble: \"\"\n"
             "*CloseUI: *Duplex\n");
  drivers.write("duplex.ppd", ppd);
  // The file device makes the queue write its jobs to the path that the test reads back.
  cupsd.tool("lpadmin -p " + name + " -E -v " + shellQuoted("file://" + cupsd.outputFile(name)) + " -P " +
             shellQuoted(drivers.file("duplex.ppd")));
}

struct PrintoutAfterRun {
  const char* profile;
  const char* duplex;   // SEITWERK_DUPLEX
  const char* modeKey;  // the mode chosen for the run; none: two pages a sheet
  const char* modeLabel;
  std::string runBegins;      // the run's job, as it begins
  const char* runSides;       // what it asks of the queue
  std::string printoutSetup;  // what the printout begins with
};

// After a print run on a PCL queue, a duplex one among them, the viewer's printout is a
// one-sided job of its own in the printer's own portrait mode: its own setup in front,
// one-sided in its bytes and in what it asks of the queue, nothing of the run's
// landscape setup.
TEST(ViewersE2e, ThePrintoutAfterAPrintRunHasItsOwnPortraitSetup) {
  if (const std::string reason = PrivateCupsd::unavailableReason(); !reason.empty()) GTEST_SKIP() << reason;
  // The literals are split after \x1B because E is a hex digit and would be read as part of the
  // escape. In the setups &l1O selects landscape and &l0O portrait, which is the difference
  // checked here.
  const PrintoutAfterRun cases[] = {
      {"laser", "ja", "4", "4 S/Duplex",
       "\x1B"
       "E\x1B&l2S\x1B&l26A\x1B&l1O",
       "two-sided-short-edge",
       "\x1B"
       "E\x1B&l0S\x1B&l26A\x1B&l0O\x1B(10U"},
      {"deskjet", "nein", nullptr, nullptr, "\x1B(s3T\x1B&l1O\x1B(s5V", "one-sided",
       "\x1B"
       "E\x1B&l0O"},
  };
  for (const PrintoutAfterRun& c : cases) {
    SCOPED_TRACE(c.profile);
    // A new server for each case starts with no jobs and no output. The pane is declared later and
    // so destroyed first, while the server and driver directory still exist.
    PrivateCupsd cupsd;
    TemporaryDirectory drivers;
    addDuplexRawQueue(cupsd, drivers, "Q");
    SeitwerkPane pane{SEITWERK_BINARY};
    pane.writeFile("kurz.txt", "Erste\r\nZweite\r\n");
    pane.start({{"SEITWERK_PRINTER", "cups:Q"},
                {"CUPS_SERVER", cupsd.socket()},
                {"SEITWERK_PCL", c.profile},
                {"SEITWERK_DUPLEX", c.duplex}});
    pane.awaitMainMenu();
    pane.chooseFile("kurz.txt");
    if (c.modeKey) pane.chooseMode(c.modeKey, c.modeLabel);
    pane.session().type("P");
    pane.awaitText(55, 6, "  fertig  ");
    std::string run;
    // "fertig" on the screen does not mean that the queue has delivered the job, so the file is
    // read again every 25 ms, for about 10 seconds at most. The beginning is enough; the pages
    // that follow do not matter here.
    for (int attempt = 0; attempt < 400 && !run.starts_with(c.runBegins); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream output(cupsd.outputFile("Q"), std::ios::binary);
      run.assign(std::istreambuf_iterator<char>(output), {});
    }
    ASSERT_TRUE(run.starts_with(c.runBegins)) << "the run's job";

    pane.session().type("L");
    pane.awaitText(2, 2, "Erste");
    pane.session().sendKeys({"F1"});
    pane.await([](const CapturedScreen& s) { return s.rowText(13).find("Drucken ?") != std::string::npos; },
               "the print question");
    pane.session().type("j");
    const std::string printout = c.printoutSetup +
                                 "\r\n\r\n\r\n\r\n\r\n\r\n"
                                 "          Erste\r\n"
                                 "          Zweite\r\n"
                                 "\f";
    // Compared as a whole, not searched: any remainder of the run's setup in front of the text
    // would make it fail.
    EXPECT_EQ(cupsd.awaitOutput("Q", printout), printout);
    std::vector<std::string> sides;
    for (int attempt = 0; attempt < 200 && sides.size() < 2; ++attempt) {
      // Each query lists all jobs again, so the list is emptied first; otherwise one job asked for
      // twice would count as two.
      sides.clear();
      for (auto& job : cupsd.jobAttributes("Q", "sides")) sides.push_back(job["sides"]);
      if (sides.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The order matters: the run's job first, then the printout, one-sided even after a two-sided
    // run.
    EXPECT_EQ(sides, (std::vector<std::string>{c.runSides, "one-sided"}));
    pane.session().sendKeys({"Escape"});
    pane.awaitMainMenu(47);
    EXPECT_EQ(pane.quit(), 0);
  }
}

}  // namespace
}  // namespace seitwerk::testing
