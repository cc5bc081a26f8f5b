// SPDX-License-Identifier: GPL-3.0-or-later
// The real program printing into a PDF file from its menu: a two-pass run asks for the
// re-feed as for any printer, and its file appears whole once "  fertig  " shows, one
// landscape page a side in print order; a reprinted sheet writes its own file.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/golden_job.h"
#include "support/other_user.h"
#include "support/poppler.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(PdfPrintingE2e, ABookletRunAsksForTheRefeedAndIsOneFileAtFertigAndASheetItsOwn) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  SeitwerkPane pane{SEITWERK_BINARY};
  const std::string pdf = (pane.root() / "druck.pdf").string();
  pane.writeFile("bericht.txt", reportText());
  // Not the duplex document: the passes by hand, as the sheets go through a printer.
  pane.start({{"SEITWERK_PRINTER", "pdf:" + pdf}, {"SEITWERK_DUPLEX", "nein"}});
  pane.awaitMainMenu();
  pane.chooseFile("bericht.txt");
  pane.chooseMode("b", "Buchmodus");

  pane.session().type("P");
  pane.awaitRefeedPrompt();
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "the file holds whole runs only";
  pane.session().sendKeys({"Escape"});
  pane.awaitText(55, 6, "  fertig  ");
  const PdfInfo info = pdfInfo(pdf);
  EXPECT_EQ(info.width, 842);
  EXPECT_EQ(info.height, 595);
  EXPECT_EQ(pdfSides(pdf), "[2 | 4], [3 | 1]");
  const ino_t wholeRun = inodeOf(pdf);

  pane.session().type("B");
  pane.awaitText(59, 3, "Einzelblatt");
  pane.session().type("1");
  pane.session().sendKeys({"Enter"});
  pane.awaitRefeedPrompt();
  EXPECT_EQ(inodeOf(pdf), wholeRun) << "the last run's file stays until the sheet's is whole";
  pane.session().sendKeys({"Escape"});
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_NE(inodeOf(pdf), wholeRun);
  EXPECT_EQ(pdfSides(pdf), "[2 | 4], [3 | 1]");

  EXPECT_EQ(pane.quit(), 0);
  EXPECT_EQ(pdfSides(pdf), "[2 | 4], [3 | 1]") << "the reset at the end is no run";
  for (const PdfFontRow& font : pdfFonts(pdf)) EXPECT_TRUE(font.embedded && font.subset) << font.name;
}

// ¶ and § (CP437's 0x14 and 0x15) print on paper as they are, and so they are drawn;
// the other codes below 32 too, as a PCL printer prints them when they pass raw (ESC
// there is the start of a command).
TEST(PdfPrintingE2e, LegalTextKeepsItsSectionAndParagraphSigns) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryDirectory directory;
  directory.write("gesetz.txt", "\xC2\xA7 12 BGB, \xC2\xB6 Absatz\n");
  directory.write("pfeile.txt", "\x18\x19\x1C\x1D\x1E\x1F\x7F Pfeile \x1B(s3B\n");
  const std::string pdf = directory.file("druck.pdf");
  const auto printed = [&](const std::string& call) {
    int status = -1;
    const std::string output = commandOutput("cd " + shellQuoted(directory.path().string()) +
                                                 " && TEMP=. setsid -w " + shellQuoted(SEITWERK_BINARY) + " -p -d " +
                                                 shellQuoted("pdf:" + pdf) + " " + call + " </dev/null 2>&1",
                                             &status);
    EXPECT_EQ(status, 0) << output;
    return commandOutput("pdftotext -layout " + shellQuoted(pdf) + " -");
  };
  EXPECT_NE(printed("gesetz.txt").find("§ 12 BGB, ¶ Absatz\n"), std::string::npos);
  EXPECT_NE(printed("--steuerzeichen pfeile.txt").find("↑↓∟↔▲▼⌂ Pfeile\n"), std::string::npos);
}

// By default the file is the duplex document: the menu says so in place of the mode, and
// Print asks for no re-feed.
TEST(PdfPrintingE2e, TheMenuShowsTheDuplexRunAndPrintsItWithoutAPrompt) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  SeitwerkPane pane{SEITWERK_BINARY};
  const std::string pdf = (pane.root() / "druck.pdf").string();
  pane.writeFile("bericht.txt", reportText());
  pane.start({{"SEITWERK_PRINTER", "pdf:" + pdf}});
  pane.awaitMainMenu();
  pane.chooseFile("bericht.txt");
  pane.chooseMode("b", "Buch/Duplex");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_EQ(pdfSides(pdf), "[2 | 4], [3 | 1]");
  EXPECT_EQ(pane.quit(), 0);
}

}  // namespace
}  // namespace seitwerk::testing
