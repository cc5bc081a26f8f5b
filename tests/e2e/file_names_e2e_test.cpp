// SPDX-License-Identifier: GPL-3.0-or-later
// File names as Linux has them: one made of terminal commands leaves the terminal as it
// was and shows with its control bytes as \xHH; one that ends in a blank is printed as
// itself.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/seitwerk_pane.h"
#include "support/shell_text.h"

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

  EXPECT_EQ(pane.session().exitStatus(), 2);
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
// A projekt.pge and an hf9.pge of the user's, in TEMP and in the start directory,
// survive a print of four pages and "Ende": only the pages the run wrote go.
TEST(FileNamesE2e, EndeDeletesOnlyThePagesTheRunWrote) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "Hallo\r\n");
  std::filesystem::create_directories(pane.temp());
  for (const std::filesystem::path& directory : {pane.work(), pane.temp()})
    for (const char* name : {"projekt.pge", "hf9.pge"}) std::ofstream(directory / name) << "the user's own";
  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("brief.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");
  EXPECT_TRUE(std::filesystem::exists(pane.temp() / "hf4.pge"));
  EXPECT_EQ(pane.quit(), 0);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(pane.temp())) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"projekt.pge", "hf9.pge"}));
  for (const std::filesystem::path& directory : {pane.work(), pane.temp()})
    for (const char* name : {"projekt.pge", "hf9.pge"})
      EXPECT_EQ(fileText(directory / name), "the user's own") << directory / name;
}

// Without TEMP the pages go to a directory of the run's own in the user's private
// directory, wherever the file dialog goes; nothing of the user's in the start directory
// is touched, and "Ende" leaves the run's directory empty, for the next run.
TEST(FileNamesE2e, WithoutTempThePagesLiveInThePrivateDirectoryUntilEnde) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("sub/brief.txt", "Hallo\r\n");
  pane.writeFile("sub/user.pge", "the user's own");
  pane.writeFile("projekt.pge", "the user's own");
  pane.writeFile("hf1.pge", "the user's own");
  const std::filesystem::path runtime = pane.root() / "run";
  std::filesystem::create_directory(runtime);
  pane.start({{"TEMP", ""}, {"XDG_RUNTIME_DIR", runtime.string()}});
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 7, "[sub]");
  pane.session().sendKeys({"Down", "Down", "Down", "Enter"});
  pane.awaitText(4, 4, "brief.txt");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, "brief.txt");
  pane.session().type("P");
  pane.awaitText(55, 6, "  fertig  ");

  const std::filesystem::path base = runtime / "seitwerk";
  std::vector<std::filesystem::path> own;
  for (const auto& entry : std::filesystem::directory_iterator(base)) own.push_back(entry.path());
  ASSERT_EQ(own.size(), 1u);
  struct stat info {};
  ASSERT_EQ(::lstat(own.front().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  std::set<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(own.front())) pages.insert(entry.path().filename());
  EXPECT_EQ(pages, (std::set<std::string>{"hf1.pge", "hf2.pge", "hf3.pge", "hf4.pge"}));
  EXPECT_FALSE(std::filesystem::exists(pane.work() / "sub" / "hf1.pge"));

  EXPECT_EQ(pane.quit(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(own.front())) << "the directory stays, empty, for the next run";
  for (const char* name : {"sub/user.pge", "projekt.pge", "hf1.pge"})
    EXPECT_EQ(fileText(pane.work() / name), "the user's own") << name;
  EXPECT_FALSE(std::filesystem::exists(pane.work() / "hf2.pge"));
}

}  // namespace
}  // namespace seitwerk::testing
