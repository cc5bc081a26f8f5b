// SPDX-License-Identifier: GPL-3.0-or-later
// A source file that cannot be opened for printing: the program ends with status 0 and
// leaves a one-line message on the normal screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// What the terminal shows after the program has ended, without tmux's own last line.
std::string consoleAfterEnd(TmuxSession& session) {
  const std::string text = session.plainText();
  return text.substr(0, text.find("Pane is dead"));
}

bool holdsLine(const std::string& console, const std::string& line) {
  return ("\n" + console).find("\n" + line + "\n") != std::string::npos;
}

// Chooses the first entry of the picker, after `keys` to move the bar there.
void chooseFile(SeitwerkPane& pane, const std::vector<std::string>& keys, const std::string& name) {
  if (!keys.empty()) pane.session().sendKeys(keys);
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, name);
}

void printAndEnd(SeitwerkPane& pane) {
  pane.session().type("P");
  pane.awaitExit();
}

TEST(SourceErrorsE2e, PrintingWithNoFileChosenNamesTheBlankFileAsNotFound) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start();
  pane.awaitMainMenu();
  printAndEnd(pane);
  EXPECT_EQ(pane.session().exitStatus(), 2) << "a missing source is no success";
  EXPECT_FALSE(pane.session().alternateScreenOn());
  const std::string console = consoleAfterEnd(pane.session());
  // The 80 blanks of the name fill a line of their own (tmux shows it empty), and the
  // message runs on to the next; tmux drops the trailing blank.
  EXPECT_TRUE(holdsLine(console, "\n   nicht    gefunden !")) << console;
  EXPECT_EQ(pane.printerOutput(), "") << "the setup follows the formatting: a source not found sends nothing";
}

TEST(SourceErrorsE2e, AFileWhoseDirectoryIsGoneIsAPathNotFound) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("sub/brief.txt", "Hallo\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 5, "[sub]");  // [..] first, then [sub]
  pane.session().sendKeys({"Down", "Enter"});
  pane.awaitText(4, 4, "brief.txt");
  chooseFile(pane, {}, "brief.txt");
  std::filesystem::remove_all(pane.work() / "sub");

  printAndEnd(pane);
  EXPECT_EQ(pane.session().exitStatus(), 2);
  const std::string console = consoleAfterEnd(pane.session());
  EXPECT_TRUE(holdsLine(console, "brief.txt   Pfad  nicht gefunden !")) << console;
}

TEST(SourceErrorsE2e, AChosenFileReplacedByADirectoryIsADiskFault) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("brief.txt", "Hallo\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  pane.awaitText(4, 4, "brief.txt");
  chooseFile(pane, {}, "brief.txt");
  std::filesystem::remove(pane.work() / "brief.txt");
  std::filesystem::create_directory(pane.work() / "brief.txt");

  printAndEnd(pane);
  EXPECT_EQ(pane.session().exitStatus(), 0);
  const std::string console = consoleAfterEnd(pane.session());
  EXPECT_TRUE(holdsLine(console, "Disk Lese-/Schreibfehler !")) << console;
  EXPECT_TRUE(std::filesystem::is_empty(pane.temp())) << "no page file was written";
}

}  // namespace
}  // namespace seitwerk::testing
