// File names as Linux has them: one made of terminal commands leaves the terminal as it
// was and shows with its control bytes as \xHH; one that ends in a blank is printed as
// itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Sets the window title, then switches to the alternate screen, were it taken as it is.
const std::string kHostileName = "x\x1b]2;PWNED\x07\x1b[?1049h.txt";
const std::string kShownName = "x\\x1B]2;PWNED\\x07\\x1B[?1049h.txt";

TEST(FileNamesE2e, ANameOfTerminalCommandsNeitherTitlesNorSwitchesTheTerminal) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile(kHostileName, "Hallo\r\n");
  pane.start();
  pane.awaitMainMenu();
  const std::string title = pane.session().query("#{pane_title}");
  pane.chooseFile("x");
  // Gone before the print: the name goes into the "nicht gefunden" line after the end.
  std::filesystem::remove(pane.work() / kHostileName);
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 0);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  EXPECT_EQ(pane.session().query("#{pane_title}"), title);
  const std::string console = pane.consoleText();
  EXPECT_NE(console.find(kShownName + "   nicht    gefunden !"), std::string::npos) << console;
}

// The same name as TEMP, a directory that is not there: the run-time error names it.
TEST(FileNamesE2e, ARunTimeErrorNamingSuchATempLeavesTheTerminalAsItWas) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "Hallo\r\n");
  pane.start({{"TEMP", (pane.root() / kHostileName).string()}});
  pane.awaitMainMenu();
  const std::string title = pane.session().query("#{pane_title}");
  pane.chooseFile("brief.txt");
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 3);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  EXPECT_EQ(pane.session().query("#{pane_title}"), title);
  const std::string console = pane.consoleText();
  EXPECT_NE(console.find("das Verzeichnis TEMP=" + (pane.root() / kShownName).string() + " gibt es nicht"),
            std::string::npos)
      << console;
}

TEST(FileNamesE2e, ANameEndingInABlankPrintsThatFileAndNoOther) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("report.txt", "WRONG\r\n");
  pane.writeFile("report.txt ", "RIGHT\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 5, "report.txt ");
  pane.session().sendKeys({"Down", "Enter"});
  pane.awaitText(2, 3, "report.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  const std::string printed = pane.printerOutput();
  EXPECT_NE(printed.find("RIGHT"), std::string::npos);
  EXPECT_EQ(printed.find("WRONG"), std::string::npos);
}

// Without TEMP the page files stay in the directory of the start for the whole run, and
// "Ende" deletes them there, not in the directory the file dialog went to.
TEST(FileNamesE2e, WithoutTempEndeDeletesThePagesOfTheStartDirectoryOnly) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("sub/brief.txt", "Hallo\r\n");
  pane.writeFile("sub/user.pge", "the user's own");
  pane.start({{"TEMP", ""}});
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 5, "[sub]");
  pane.session().sendKeys({"Down", "Enter"});
  pane.awaitText(4, 4, "brief.txt");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "brief.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  for (const char* page : {"hf1.pge", "hf4.pge"}) EXPECT_TRUE(std::filesystem::exists(pane.work() / page)) << page;
  EXPECT_FALSE(std::filesystem::exists(pane.work() / "sub" / "hf1.pge"));
  EXPECT_EQ(pane.quit(), 0);
  EXPECT_FALSE(std::filesystem::exists(pane.work() / "hf1.pge"));
  EXPECT_TRUE(std::filesystem::exists(pane.work() / "sub" / "user.pge"));
}

}  // namespace
}  // namespace seitwerk::testing
