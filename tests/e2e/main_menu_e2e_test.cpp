// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up screen and the main menu of the real program in a real terminal.

#include <gtest/gtest.h>

#include <map>

#include "platform/screen/text_screen.h"
#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Drives the program through a terminal pane with keys and compares the captured cells, both text
// and colour attributes, with the layout written down here. Each test starts a SeitwerkPane of its
// own, waits for the menu or a warning to appear, then sends keys and waits again before it
// checks. The waiting is needed because the program draws on its own time, so a capture taken
// straight after a key may show the old screen. kItems holds the bar's layout and is shared by the
// start-up and bar tests; columns and rows count from 1.
constexpr std::uint8_t kText = makeAttr(14, 1);
constexpr std::uint8_t kHotKey = makeAttr(12, 1);
constexpr std::uint8_t kBar = makeAttr(0, 7);
constexpr std::uint8_t kHelp = makeAttr(11, 1);
// The same value as kHotKey, so the attribute alone does not tell a warning from a hot key; the
// tests also check the text or the place.
constexpr std::uint8_t kWarning = makeAttr(12, 1);

// The column is that of the label's first letter. The labels are plain ASCII, so their size in
// bytes is also their width on the screen.
struct MenuItem {
  std::string label;
  int column;
  std::string help;
};

// In the order of the bar, which the test with the Right key steps through by index. Each help
// text is padded to the 55 columns of the help field, which the FormFeed text fills entirely, so a
// comparison also notices remains of a longer text drawn before.
const std::vector<MenuItem> kItems = {
    {"Datei", 5, "Die zu druckende Datei auswählen                       "},
    {"Modus", 18, "Den Druck - Modus auswählen                            "},
    {"FormFeed", 26, "Die im Original vorhandenen Seitenvorschübe akzeptieren"},
    {"Tab", 36, "Die Tabulatoren durch Leerzeichen ersetzen             "},
    {"Rand", 41, "Anzahl der am linken Rand abzuschneidenden Zeichen     "},
    {"Lesen", 47, "Gewählte Datei auf dem Bildschirm anzeigen             "},
    {"Blatt", 54, "Ein einzelnes Blatt im gewählten Modus ausdrucken      "},
    {"Print", 61, "Die angewählte Datei ausdrucken                        "},
    {"Ende", 68, "Das Programm beenden                                   "},
    {"Hilfe", 74, "Die Hilfedatei aufrufen                                "},
};

// The index of the item whose label covers the column, or -1 for the gaps. Datei starts at 5 and
// has five letters, so columns 5 to 9 give 0, column 10 gives -1 and column 18 gives 1 for Modus.
int labelAt(int column) {
  for (std::size_t i = 0; i < kItems.size(); ++i)
    if (column >= kItems[i].column && column < kItems[i].column + static_cast<int>(kItems[i].label.size()))
      return static_cast<int>(i);
  return -1;
}

// Row 3 names the pages a side and the wrapping that the variables choose where they
// are not the defaults, and the frames where SEITWERK_RAHMEN asks for them, beside the
// other settings.
TEST(MainMenuE2e, RowThreeNamesPagesASideWrappingAndFramesThatAreNotTheDefaults) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::string shown;   // row 3 from column 58
    std::string framed;  // row 3, columns 46 to 57
  };
  // Values equal to the defaults must not show: 2 pages a side, wrapping "ganz", frames "0", and
  // likewise empty variables. So the third case, with 2 pages and "aus", expects the wrapping
  // alone.
  const Case cases[] = {
      {{{"SEITWERK_JE_SEITE", "4"}, {"SEITWERK_UMBRUCH", "wort"}, {"SEITWERK_PCL", "laser"}},
       "4 je Seite Umbruch wort",
       ""},
      {{{"SEITWERK_JE_SEITE", "1"}, {"SEITWERK_UMBRUCH", "ganz"}}, "1 je Seite", ""},
      {{{"SEITWERK_JE_SEITE", "2"}, {"SEITWERK_UMBRUCH", "aus"}, {"SEITWERK_RAHMEN", "0"}}, "Umbruch aus", ""},
      {{{"SEITWERK_JE_SEITE", ""}, {"SEITWERK_UMBRUCH", ""}, {"SEITWERK_RAHMEN", ""}}, "", ""},
      {{{"SEITWERK_RAHMEN", "1"}, {"SEITWERK_UMBRUCH", ""}, {"SEITWERK_PCL", "laser"}}, "", "Rahmen"},
      {{{"SEITWERK_RAHMEN", "1"},
        {"SEITWERK_JE_SEITE", "4"},
        {"SEITWERK_UMBRUCH", "wort"},
        {"SEITWERK_PCL", "laser"}},
       "4 je Seite Umbruch wort",
       "Rahmen"},
  };
  // For text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased. For "Rahmen" with blanks behind it the last letter is at 5, and erasing starts at
  // 6.
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  for (const Case& c : cases) {
    // A new program for each case, since the variables are handed over when it starts.
    SeitwerkPane pane{SEITWERK_BINARY};
    pane.start(c.variables);
    const CapturedScreen screen = pane.awaitMainMenu();
    const std::string row = screen.rowText(3);
    // substr throws when it starts beyond the end, so a row that is too short is reported here
    // with the screen instead. A row of exactly 57 characters is enough: substr(57) is then empty.
    ASSERT_GE(row.size(), 57U) << screen.dump();
    // Offsets count from 0 and columns from 1: offset 57 is column 58, and offset 45 with length
    // 12 covers columns 46 to 57.
    EXPECT_EQ(trimmed(row.substr(57)), c.shown) << screen.dump();
    EXPECT_EQ(trimmed(row.substr(45, 12)), c.framed) << screen.dump();
    // The first 45 columns must read the same in each case, so the added words have not moved or
    // overwritten the other settings.
    EXPECT_EQ(trimmed(row.substr(0, 45)), "               2 S/Blatt   Nein      8    0") << screen.dump();
  }
}

TEST(MainMenuE2e, StartUpScreenShowsTheBarTheDefaultsAndTheHelpOfDatei) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start({{"SEITWERK_UMBRUCH", ""}});  // the default, which row 3 does not name
  const CapturedScreen screen = pane.awaitMainMenu();

  // Datei, chosen at the start, has the bar across its whole label; each other label has only its
  // first letter in the hot key colour. Column 18, the M of Modus, is thus kHotKey and column 19
  // is kText.
  for (int column = 1; column <= 80; ++column) {
    const int item = labelAt(column);
    std::uint8_t expected = kText;
    if (item == 0)
      expected = kBar;
    else if (item > 0 && column == kItems[item].column)
      expected = kHotKey;
    ASSERT_EQ(screen.attr(column, 1), expected) << "row 1, column " << column;
  }
  for (const MenuItem& item : kItems)
    EXPECT_EQ(screen.text(item.column, 1, static_cast<int>(item.label.size())), item.label);
  EXPECT_EQ(screen.text(1, 1, 4), "    ");

  EXPECT_EQ(screen.text(1, 3, 15), std::string(15, ' ')) << "no file chosen yet";
  EXPECT_EQ(screen.text(16, 3, 9), "2 S/Blatt");
  EXPECT_EQ(screen.text(28, 3, 4), "Nein");
  EXPECT_EQ(screen.text(37, 3, 2), " 8");
  EXPECT_EQ(screen.text(42, 3, 2), " 0");
  EXPECT_EQ(screen.text(44, 3, 37), std::string(37, ' ')) << "a ready printer shows no sheet number";
  for (int column = 1; column <= 80; ++column) ASSERT_EQ(screen.attr(column, 3), kText) << column;

  EXPECT_EQ(screen.text(15, 16, 55), kItems[0].help);
  for (int column = 15; column < 70; ++column) ASSERT_EQ(screen.attr(column, 16), kHelp) << column;
  // The help field spans columns 15 to 69 (15 + 55 - 1), so its neighbours 14 and 70 must keep the
  // ordinary colour.
  EXPECT_EQ(screen.attr(14, 16), kText);
  EXPECT_EQ(screen.attr(70, 16), kText);
  EXPECT_EQ(screen.rowText(17), std::string(80, ' ')) << "the file printer is always ready";
}

TEST(MainMenuE2e, TheHelpLineFollowsTheBarAcrossAllItems) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start();
  pane.awaitMainMenu();
  // Ten steps for ten items: the last step gives index 10 % 10 = 0, so the bar must wrap from
  // Hilfe back to Datei.
  for (std::size_t step = 1; step <= kItems.size(); ++step) {
    pane.session().sendKeys({"Right"});
    const MenuItem& item = kItems[step % kItems.size()];
    // The bar and the help text are awaited together, as a capture in between could show one
    // without the other. The checks below use the very capture that met both conditions.
    const CapturedScreen screen = pane.await(
        [&](const CapturedScreen& s) { return s.attr(item.column, 1) == kBar && s.text(15, 16, 55) == item.help; },
        "the bar and help line on " + item.label);
    for (int column = item.column; column < item.column + static_cast<int>(item.label.size()); ++column)
      EXPECT_EQ(screen.attr(column, 1), kBar) << item.label << " column " << column;
    const MenuItem& previous = kItems[(step - 1) % kItems.size()];
    EXPECT_EQ(screen.attr(previous.column, 1), kHotKey) << previous.label << " is no longer highlighted";
    EXPECT_EQ(screen.attr(15, 16), kHelp);
  }
}

TEST(MainMenuE2e, FormFeedTogglesWithEitherCaseAndEndeEndsWithStatusZero) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("f");
  // " Ja " is padded to the four columns of "Nein", so the wait also makes sure that no letter of
  // the old word is left.
  pane.awaitText(28, 3, " Ja ");
  EXPECT_EQ(pane.session().capture().attr(26, 1), kBar) << "the bar stays on the item chosen last";
  pane.session().type("F");
  pane.awaitText(28, 3, "Nein");

  pane.session().type("E");
  pane.awaitExit();
  EXPECT_EQ(pane.session().exitStatus(), 0);
  EXPECT_FALSE(pane.session().alternateScreenOn());
  EXPECT_EQ(pane.printerOutput(), "") << "nothing was formatted, so nothing is reset";
}

TEST(MainMenuE2e, AnUnreachableCupsQueueWarnsOnRow17AndShowsTheSheetNumber) {
  SeitwerkPane pane{SEITWERK_BINARY};
  // The socket path lies in the pane's own directory and the test creates nothing there, so a
  // scheduler running on the machine is not reached.
  pane.start({{"SEITWERK_PRINTER", "cups:Q"}, {"CUPS_SERVER", (pane.root() / "nobody.sock").string()}});
  const CapturedScreen screen =
      pane.await([](const CapturedScreen& s) { return s.text(28, 17, 22) == "Drucker nicht bereit !"; },
                 "the printer warning");
  for (int column = 28; column < 50; ++column) EXPECT_EQ(screen.attr(column, 17), kWarning) << column;
  EXPECT_EQ(screen.text(1, 17, 27), std::string(27, ' '));
  // The sheet number is right-aligned in columns 54 to 56, so its only digit stands in 56, whose
  // colour is checked next. With a ready printer the start-up test expects blanks there.
  EXPECT_EQ(screen.text(54, 3, 3), "  0");
  EXPECT_EQ(screen.attr(56, 3), kText);
  EXPECT_EQ(screen.text(5, 1, 5), "Datei") << "the menu is not blocked";

  pane.session().type("E");
  pane.awaitExit();
  EXPECT_EQ(pane.session().exitStatus(), 0);
}

// The installed program with no scheduler running: the menu opens with the printer
// warning, Lesen shows the file, Hilfe the help, and P takes the way of a printer that is not ready: the
// setup finds it not selected, a run-time error.
TEST(MainMenuE2e, WithoutASchedulerTheMenuOpensWarnsAndReads) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.writeFile("readme.txt", "Zeile eins\r\n");
  // The variables that could name a printer, and HOME, are set here so that the queue chosen by
  // whoever runs the test does not decide the outcome.
  pane.start({{"SEITWERK_PRINTER", ""},
              {"PRINTER", ""},
              {"LPDEST", ""},
              {"HOME", pane.root().string()},
              {"CUPS_SERVER", (pane.root() / "nobody.sock").string()}});
  pane.await([](const CapturedScreen& s) { return s.text(28, 17, 22) == "Drucker nicht bereit !"; },
             "the printer warning");
  pane.chooseFile("readme.txt");
  pane.session().type("L");
  pane.await([](const CapturedScreen& s) { return s.text(2, 2, 10) == "Zeile eins"; }, "the file in the viewer");
  pane.session().sendKeys({"Escape"});
  // 47 is the column of Lesen in kItems, and 74 below that of Hilfe: after a viewer is left, the
  // bar stands on the item that opened it.
  pane.awaitMainMenu(47);
  pane.session().type("H");
  pane.await([](const CapturedScreen& s) { return s.text(34, 1, 15) == " Hilfe - Datei "; }, "the help viewer");
  pane.session().sendKeys({"Escape"});
  pane.awaitMainMenu(74);
  pane.session().type("P");
  pane.awaitExit();
  // The exit status is the same number that the run-time error names in the message checked next.
  EXPECT_EQ(pane.session().exitStatus(), 152);
  EXPECT_NE(pane.session().plainText().find("Laufzeitfehler 152: Gerät nicht bereit"), std::string::npos)
      << pane.session().plainText();
  EXPECT_FALSE(pane.session().alternateScreenOn());
}

}  // namespace
}  // namespace seitwerk::testing
