// SPDX-License-Identifier: GPL-3.0-or-later
// The characters of the real program's screen in the terminal's character set: a file
// name's own characters in a UTF-8 terminal, and in a terminal of a smaller set what it
// has, '?' for the rest, every cell in its place. The ISO 8859-15 locale is compiled
// into the test's own directory (LOCPATH) from the sources of Debian's locales.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

const std::string kCyrillic = "Привет €.txt";
const std::string kEuro = "Rechnung €.txt";
const std::map<std::string, std::string> kAsciiTerminal = {{"LANG", "C"}};

// The main menu and the file picker open over it, as one pane shows them.
struct PickerScreens {
  CapturedScreen menu;
  CapturedScreen picker;
};

PickerScreens openPicker(SeitwerkPane& pane, const std::map<std::string, std::string>& environment,
                         const std::string& firstRow) {
  pane.writeFile(kCyrillic, "x\r\n");
  pane.writeFile(kEuro, "x\r\n");
  pane.start(environment);
  PickerScreens screens{pane.awaitMainMenu(), {}};
  pane.session().type("D");
  screens.picker = pane.awaitSteady([&](const CapturedScreen& s) { return s.text(3, 4, 13) == firstRow; },
                                    "the picker with " + firstRow);
  return screens;
}

TEST(ScreenCharactersE2e, AUtf8TerminalShowsTheNamesOwnCharactersInThePickerAndOnRow3) {
  SeitwerkPane pane{SEITWERK_BINARY};
  const PickerScreens screens = openPicker(pane, {}, " Привет €.txt");
  EXPECT_EQ(screens.picker.text(3, 5, 15), " Rechnung €.txt");
  EXPECT_EQ(screens.picker.text(2, 3, 1), "┌");
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 3, kCyrillic + " ");
}

TEST(ScreenCharactersE2e, AnAsciiTerminalShowsQuestionMarksForTheRestWithEveryCellInItsPlace) {
  SeitwerkPane utf8Pane{SEITWERK_BINARY};
  const PickerScreens utf8 = openPicker(utf8Pane, {}, " Привет €.txt");
  SeitwerkPane asciiPane{SEITWERK_BINARY};
  const PickerScreens ascii = openPicker(asciiPane, kAsciiTerminal, " ?????? ?.txt");
  EXPECT_EQ(ascii.picker.text(3, 5, 15), " Rechnung ?.txt");
  EXPECT_EQ(differencesFromAscii(utf8.menu, ascii.menu), "");
  EXPECT_EQ(differencesFromAscii(utf8.picker, ascii.picker), "");
  asciiPane.session().sendKeys({"Enter"});
  asciiPane.awaitText(2, 3, "?????? ?.txt ");
}

const std::string kWideName = "日本 Привет €.txt";
const std::string kAccentName = "Cafe\u0301.txt";

// The picker, the menu's row 3 and the viewer of a name with wide characters, a
// combining accent and letters beyond CP437.
struct NameScreens {
  CapturedScreen picker, menu, viewer;
};

NameScreens showWideName(SeitwerkPane& pane, const std::map<std::string, std::string>& environment,
                         const std::string& pickerRow, const std::string& viewerText) {
  pane.writeFile(kWideName, "€ Привет 日本\r\n");
  pane.writeFile(kAccentName, "x\r\n");
  pane.start(environment);
  pane.awaitMainMenu();
  pane.session().type("D");
  NameScreens screens;
  screens.picker = pane.awaitSteady([&](const CapturedScreen& s) { return s.text(3, 4, 18) == pickerRow; },
                                    "the picker with " + pickerRow);
  pane.session().sendKeys({"Enter"});
  screens.menu =
      pane.awaitSteady([](const CapturedScreen& s) { return s.text(16, 3, 9) == "2 S/Blatt"; }, "the name on row 3");
  pane.session().type("L");
  screens.viewer = pane.awaitSteady([&](const CapturedScreen& s) { return s.text(2, 2, 13) == viewerText; },
                                    "the viewer with " + viewerText);
  return screens;
}

TEST(ScreenCharactersE2e, WideCharactersAndAccentsOfANameTakeTheirCellsInThePickerRow3AndTheViewer) {
  SeitwerkPane pane{SEITWERK_BINARY};
  const NameScreens screens = showWideName(pane, {}, " 日本 Привет €.txt", "€ Привет 日本");
  // The window is as wide as the name's cells: 19 inside, and its frame after them.
  EXPECT_EQ(screens.picker.text(2, 4, 21), "│ 日本 Привет €.txt │");
  EXPECT_EQ(screens.picker.at(4, 4).text, "日");
  EXPECT_EQ(screens.picker.at(5, 4).text, "");
  EXPECT_EQ(screens.picker.text(2, 5, 21), "│ Cafe\u0301.txt          │");
  EXPECT_EQ(screens.picker.at(7, 5).text, "e\u0301");
  // Row 3 cuts the name in cells, before the mode label.
  EXPECT_EQ(screens.menu.text(1, 3, 24), " 日本 Привет » 2 S/Blatt");
  // The title centred by its cells: 19 of them.
  EXPECT_EQ(screens.viewer.text(31, 1, 21), "─ 日本 Привет €.txt ─");
}

TEST(ScreenCharactersE2e, AnAsciiTerminalShowsTheSameNamesAsQuestionMarksInTheirCells) {
  SeitwerkPane utf8Pane{SEITWERK_BINARY};
  const NameScreens utf8 = showWideName(utf8Pane, {}, " 日本 Привет €.txt", "€ Привет 日本");
  SeitwerkPane asciiPane{SEITWERK_BINARY};
  const NameScreens ascii = showWideName(asciiPane, kAsciiTerminal, " ? ?  ?????? ?.txt", "? ?????? ? ? ");
  EXPECT_EQ(differencesFromAscii(utf8.picker, ascii.picker), "");
  EXPECT_EQ(differencesFromAscii(utf8.menu, ascii.menu), "");
  EXPECT_EQ(differencesFromAscii(utf8.viewer, ascii.viewer), "");
}

// A name that is no UTF-8 shows its bytes as '?', and opens as it is.
TEST(ScreenCharactersE2e, ANameThatIsNoUtf8ShowsQuestionMarksAndOpens) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("caf\xE9.txt", "Inhalt\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("caf?.txt");
  pane.session().type("L");
  const CapturedScreen viewer = pane.awaitSteady([](const CapturedScreen& s) { return s.text(2, 2, 6) == "Inhalt"; },
                                                 "the text in the viewer");
  EXPECT_EQ(viewer.text(35, 1, 12), "─ caf?.txt ─");
}

TEST(ScreenCharactersE2e, ALatin9TerminalGetsTheEuroInItsOwnByte) {
  SeitwerkPane pane{SEITWERK_BINARY};
  const std::string locales = (pane.root() / "locales").string();
  const std::string compile = "localedef -i de_DE -f ISO-8859-15 " + locales + "/de_DE.ISO-8859-15 >/dev/null 2>&1";
  if (std::system(("mkdir -p " + locales + " && " + compile).c_str()) != 0)
    GTEST_SKIP() << "no locale sources to compile de_DE.ISO-8859-15 from";
  pane.writeFile(kEuro, "x\r\n");
  pane.writeFile("Gr\u00FC\u00DFe.txt", "x\r\n");
  pane.start({{"LOCPATH", locales}, {"LANG", "de_DE.ISO-8859-15"}});
  pane.awaitMainMenu();
  pane.startRecording();
  pane.session().type("D");
  // The names in the set's bytes (ü FC, ß DF, € A4), the frame, which the set lacks, as
  // '?'. Only the cells that change are sent, so a name may come in pieces.
  EXPECT_TRUE(
      pane.awaitRecorded(" Gr\xFC\xDF"
                         "e.txt"))
      << pane.recorded();
  EXPECT_TRUE(pane.awaitRecorded("\xA4.txt")) << pane.recorded();
  EXPECT_TRUE(pane.awaitRecorded("??????Dateien?????")) << pane.recorded();
  EXPECT_EQ(pane.recorded().find('\xE2'), std::string::npos) << "no UTF-8 at all";
}

}  // namespace
}  // namespace seitwerk::testing
