// A file name made of terminal commands: whatever the program writes about it leaves
// the terminal as it was; the name shows with its control bytes as \xHH.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Sets the window title, then switches to the alternate screen, were it taken as it is.
const std::string kHostileName = "x\x1b]2;PWNED\x07\x1b[?1049h.txt";
const std::string kShownName = "x\\x1B]2;PWNED\\x07\\x1B[?1049h.txt";

// What the terminal shows after the end, its lines joined: a long message wraps.
std::string consoleJoined(TmuxSession& session) {
  std::string text = session.plainText();
  std::erase(text, '\n');
  return text;
}

TEST(HostileNamesE2e, ANameOfTerminalCommandsNeitherTitlesNorSwitchesTheTerminal) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile(kHostileName, "Hallo\r\n");
  pane.start();
  pane.awaitMainMenu();
  const std::string title = pane.session().query("#{pane_title}");
  pane.session().type("D");
  pane.awaitText(4, 4, "x");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "x");
  // Gone before the print: the name goes into the "nicht gefunden" line after the end.
  std::filesystem::remove(pane.work() / kHostileName);
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 0);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  EXPECT_EQ(pane.session().query("#{pane_title}"), title);
  const std::string console = consoleJoined(pane.session());
  EXPECT_NE(console.find(kShownName + "   nicht    gefunden !"), std::string::npos) << console;
}

// The same name as TEMP, a directory that is not there: the run-time error names it.
TEST(HostileNamesE2e, ARunTimeErrorNamingSuchATempLeavesTheTerminalAsItWas) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "Hallo\r\n");
  pane.start({{"TEMP", (pane.root() / kHostileName).string()}});
  pane.awaitMainMenu();
  const std::string title = pane.session().query("#{pane_title}");
  pane.session().type("D");
  pane.awaitText(4, 4, "brief.txt");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "brief.txt");
  pane.session().type("P");
  pane.awaitExit();

  EXPECT_EQ(pane.session().exitStatus(), 3);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  EXPECT_EQ(pane.session().query("#{pane_title}"), title);
  const std::string console = consoleJoined(pane.session());
  EXPECT_NE(console.find("das Verzeichnis TEMP=" + (pane.root() / kShownName).string() + " gibt es nicht"),
            std::string::npos)
      << console;
}

}  // namespace
}  // namespace seitwerk::testing
