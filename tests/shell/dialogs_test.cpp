// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "support/kit_fixture.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::CurrentDirectoryGuard;
using testing::KitWorld;
using testing::TemporaryDirectory;

// Runs the list and form windows of Dialogs against a screen, keyboard and speaker held in memory.
// A test queues the keys first, then calls the dialog, which reads them until one closes it, and
// then looks at the settings, the screen and the current directory. What an open window looks like
// can be seen only while the dialog waits for a key, so those checks sit in the onRead callback,
// which gets the number of the read, counted from 0. DialogsTest prepares the kit and a filled
// screen, and SelectFileTest adds a working directory with known files.
const std::uint8_t kList = makeAttr(0, 3);
// barRow looks for this attribute to find the selected line; it has to match the last two numbers
// given to SetPickColors.
const std::uint8_t kBar = makeAttr(14, 0);
const std::uint8_t kShadow = makeAttr(8, 0);

// The members are built in the order they stand: kit refers into world, and dialogs is given kit
// and settings, so dialogs has to come last. The dialogs write their results into this settings
// object, where the tests read them.
struct DialogsTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  JobRequest settings;
  Dialogs dialogs{kit, settings};

  void SetUp() override {
    // As the program's start-up sets the kit.
    kit.SetFieldBell();
    kit.SetEscape();
    kit.SetBell(550, 3, 500);
    // The tests expect to find these colours again after a dialog, as {{14, 1}, {0, 7}}: a dialog
    // that changes them has to put them back.
    kit.SetColors(14, 1, 0, 7);
    kit.SetMessageBoxColors(7, 5, 15, 5);
    kit.SetPickSearch();
    kit.SetPickColors(0, 3, 14, 0);
    // A main screen with something in every cell, so that a restore that misses shows.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        world.screen.put(column, row,
                         Cell{static_cast<std::uint8_t>('a' + (column + 2 * row) % 26),
                              static_cast<std::uint8_t>(makeAttr((column + row) % 16, 1))});
  }
  // The row of the bar, judged by the given columns all being 14 on 0.
  int barRow(int from, int to, int top, int bottom) const {
    for (int row = top; row <= bottom; ++row) {
      // The row counts as the bar only if every column of the range has its colours, so a bar that
      // is too short is not found.
      bool bar = true;
      for (int column = from; column <= to; ++column) bar = bar && world.attr(column, row) == kBar;
      if (bar) return row;
    }
    // Screen rows start at 1, so 0 can stand for "no bar".
    return 0;
  }
  // ASSERT stops at the first differing cell, which spares up to 2000 messages for one bad
  // restore. It leaves this helper, not the test that called it.
  void expectScreen(const TextScreen& before) const {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(world.screen.at(column, row), before.at(column, row)) << column << "," << row;
  }
};

// The list holds 3 to 12 in rows 4 to 13, so the number in a row is the row less one.
TEST_F(DialogsTest, TabWidthListShowsAllItemsAndSearchesByDigit) {
  const TextScreen before = world.screen;
  std::vector<int> bars;
  world.keyboard.onRead([&](std::size_t read) {
    // Recorded at every read, so bars holds the bar's place before each key takes effect.
    bars.push_back(barRow(36, 59, 4, 13));
    if (read != 0) return;
    for (int row = 4; row <= 13; ++row)
      EXPECT_EQ(world.text(36, row, 24), rightAligned(row - 1, 9) + std::string(15, ' '));
    // The frame lies one cell outside the items, which fill columns 36 to 59 and rows 4 to 13.
    EXPECT_EQ(world.screen.at(35, 3), (Cell{U'┌', kList}));
    EXPECT_EQ(world.screen.at(60, 14), (Cell{U'┘', kList}));
    EXPECT_EQ(world.text(40, 3, 17), "─Zeichen pro TAB─");
    EXPECT_EQ(world.attr(36, 4), kList);
    // The shadow is two columns wide on the right, 61 and 62, and one row high below. It begins
    // two columns in from the frame's left edge at 35, so column 36 of row 15 keeps its old
    // attribute.
    EXPECT_EQ(world.attr(61, 4), kShadow);
    EXPECT_EQ(world.attr(62, 15), kShadow);
    EXPECT_EQ(world.attr(37, 15), kShadow);
    EXPECT_EQ(world.attr(36, 15), before.at(36, 15).attr);
  });
  // The bar starts on 8 in row 9. Each "1" moves it to the next number starting with 1: 10, 11,
  // 12, then round to 10 again in row 11, which Enter takes.
  world.keyboard.push({keys::character('1'), keys::character('1'), keys::character('1'), keys::character('1'),
                       keys::Enter});
  dialogs.SelectTabWidth();
  EXPECT_EQ(bars, (std::vector<int>{9, 11, 12, 13, 11}));
  EXPECT_EQ(settings.TabWidth, 10);
  expectScreen(before);
  EXPECT_EQ(kit.colors(), (KitColors{{14, 1}, {0, 7}}));
}

// Esc does not mean "leave as it was": the settings end up as 8, '2' and 0, the items on which the
// lists open.
TEST_F(DialogsTest, EscTakesTheStartItemsValueNotThePreviousSetting) {
  settings.TabWidth = 12;
  settings.PrintMode = 'B';
  settings.MarginTrim = 5;
  // One Down and one Esc for each of the three lists. The Down moves the bar off the start item,
  // to show that Esc does not take the item under the bar.
  world.keyboard.push({keys::Down, keys::Esc, keys::Down, keys::Esc, keys::Down, keys::Esc});
  dialogs.SelectTabWidth();
  dialogs.SelectPrintMode();
  dialogs.SelectMarginTrim();
  EXPECT_EQ(settings.TabWidth, 8);
  EXPECT_EQ(settings.PrintMode, '2');
  EXPECT_EQ(settings.MarginTrim, 0);
}

TEST_F(DialogsTest, PrintModeListByTypedCharacter) {
  const TextScreen before = world.screen;
  std::vector<int> bars;
  world.keyboard.onRead([&](std::size_t read) {
    bars.push_back(barRow(17, 33, 4, 7));
    if (read != 0) return;
    EXPECT_EQ(world.text(17, 4, 17), " 2 Seiten/Blatt  ");
    EXPECT_EQ(world.text(17, 5, 17), " 4 Seiten/Blatt  ");
    EXPECT_EQ(world.text(17, 6, 17), " Buchmodus       ");
    EXPECT_EQ(world.text(17, 7, 17), " Heftmodus       ");
    EXPECT_EQ(world.text(16, 8, 19), "└─────────────────┘");
    EXPECT_EQ(world.text(20, 3, 12), "─Druckmodus─");
  });
  // The small b finds "Buchmodus" in row 6, past the leading blank of the item, and gives the
  // capital B.
  world.keyboard.push({keys::character('b'), keys::Enter});
  dialogs.SelectPrintMode();
  EXPECT_EQ(settings.PrintMode, 'B');
  EXPECT_EQ(bars, (std::vector<int>{4, 6}));
  expectScreen(before);

  const std::vector<std::pair<char, char>> cases = {{'4', '4'}, {'2', '2'}, {'B', 'B'}, {'h', 'H'}};
  // Takes the callback off, so the runs below neither add to bars nor repeat the layout checks.
  world.keyboard.onRead(nullptr);
  for (const auto& [typed, mode] : cases) {
    world.keyboard.push({keys::character(static_cast<std::uint8_t>(typed)), keys::Enter});
    dialogs.SelectPrintMode();
    EXPECT_EQ(settings.PrintMode, mode) << typed;
  }
}

// Here the number in a row is the row less four: 0 in row 4, 9 in row 13.
TEST_F(DialogsTest, MarginListOpensOnZero) {
  std::vector<int> bars;
  world.keyboard.onRead([&](std::size_t read) {
    if (read == 0) {
      EXPECT_EQ(world.text(41, 4, 9), "        0");
      EXPECT_EQ(world.text(41, 13, 9), "        9");
      EXPECT_EQ(world.text(44, 3, 14), "─Randlöschung─");
    }
    bars.push_back(barRow(41, 59, 4, 13));
  });
  // A setting of 3 does not move the opening bar, which is still on 0; Enter therefore sets 0.
  settings.MarginTrim = 3;
  world.keyboard.push({keys::Enter});
  dialogs.SelectMarginTrim();
  EXPECT_EQ(settings.MarginTrim, 0);
  world.keyboard.push({keys::End, keys::Up, keys::Enter});
  dialogs.SelectMarginTrim();
  EXPECT_EQ(settings.MarginTrim, 8);
  // The first list is read once, on row 4. The second opens on row 4 again, End goes to 13 and Up
  // to 12, which is 8.
  EXPECT_EQ(bars, (std::vector<int>{4, 4, 13, 12}));
}

// One run of the form: the sheet number before it, the keys typed, and the number expected after
// it.
struct SheetCase {
  const char* name;
  std::int16_t before;
  std::vector<Key> keys;
  std::int16_t after;
};

TEST_F(DialogsTest, SheetNumberForm) {
  // The first character typed replaces the old number: 1 and 2 over 5 give 12, not 512. Esc and
  // Ctrl+Q give 0 and not the earlier 5, while PgUp, PgDn, Up and Ctrl+W take what was typed, as
  // Enter does.
  const std::vector<SheetCase> cases = {
      {"5 over 0", 0, {keys::character('5'), keys::Enter}, 5},
      {"12 over 5", 5, {keys::character('1'), keys::character('2'), keys::Enter}, 12},
      {"Esc", 5, {keys::character('7'), keys::Esc}, 0},
      {"Ctrl+Q", 5, {keys::character('7'), keys::ctrl('Q')}, 0},
      {"PgUp", 5, {keys::character('7'), keys::PgUp}, 7},
      {"PgDn", 5, {keys::character('7'), keys::PgDn}, 7},
      {"Up", 5, {keys::character('7'), keys::Up}, 7},
      {"Ctrl+W", 5, {keys::character('7'), keys::ctrl('W')}, 7},
      {"Enter keeps", 9, {keys::Enter}, 9},
      {"negative", 9, {keys::character('-'), keys::character('3'), keys::Enter}, -3},
  };
  const TextScreen before = world.screen;
  for (const SheetCase& c : cases) {
    settings.SheetNumber = c.before;
    for (Key key : c.keys) world.keyboard.push(key);
    dialogs.AskSheetNumber();
    EXPECT_EQ(settings.SheetNumber, c.after) << c.name;
    // A key left unread would be taken by the next case and spoil it.
    EXPECT_EQ(world.keyboard.keysLeft(), 0u) << c.name;
    expectScreen(before);
    EXPECT_EQ(kit.colors(), (KitColors{{14, 1}, {0, 7}})) << c.name;
    // The window must also be off the kit's stack, not just gone from the screen.
    EXPECT_EQ(kit.windowDepth(), 0u);
  }
}

TEST_F(DialogsTest, SheetNumberFormLayout) {
  const TextScreen before = world.screen;
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    EXPECT_EQ(world.screen.at(53, 3), (Cell{U'┌', kList}));
    EXPECT_EQ(world.screen.at(74, 7), (Cell{U'┘', kList}));
    EXPECT_EQ(world.text(58, 3, 13), "─Einzelblatt─");
    EXPECT_EQ(world.text(54, 4, 20), " Kleinste Seite des ");
    EXPECT_EQ(world.text(54, 5, 20), " zu druckenden      ");
    EXPECT_EQ(world.text(54, 6, 20), " Blattes    0       ");
    for (int column = 54; column <= 63; ++column) EXPECT_EQ(world.attr(column, 6), kList);
    // The input field is three columns wide, 64 to 66, and has the bar's colours; column 67
    // belongs to the form again.
    for (int column = 64; column <= 66; ++column) EXPECT_EQ(world.attr(column, 6), kBar);
    EXPECT_EQ(world.attr(67, 6), kList);
    EXPECT_EQ(world.attr(75, 4), kShadow);
    EXPECT_EQ(world.attr(76, 8), kShadow);
    EXPECT_EQ(world.attr(55, 8), kShadow);
    EXPECT_EQ(world.attr(54, 8), before.at(54, 8).attr);
    // The cursor waits on the field's first column, although a 0 is already shown there.
    EXPECT_EQ(world.screen.cursorColumn(), 64);
    EXPECT_EQ(world.screen.cursorRow(), 6);
  });
  world.keyboard.push({keys::character('1'), keys::character('2'), keys::character('3'), keys::Enter});
  dialogs.AskSheetNumber();
  EXPECT_EQ(settings.SheetNumber, 123);
  EXPECT_EQ(world.speaker.tones.size(), 3u);  // the third digit filled the field
}

// Members are destroyed in reverse order, so guard goes before directory.
struct SelectFileTest : DialogsTest {
  TemporaryDirectory directory;
  CurrentDirectoryGuard guard;
  std::filesystem::path work = directory.path() / "work";

  void SetUp() override {
    // The override replaces the base's SetUp, so it has to be called here, or the kit would lack
    // its colours and the screen its pattern.
    DialogsTest::SetUp();
    std::filesystem::create_directory(work);
    // ".hidden" is there to be left out: no list below shows it.
    for (const char* name : {"c.txt", "a.txt", "b.txt", ".hidden"}) {
      std::ofstream(work / name) << "x";
    }
    // work lies one level below the temporary directory, so [..] leads to a place whose one entry
    // is [work].
    std::filesystem::current_path(work);
  }
  // The inside rows of the picker (columns 3 to 16) down to its bottom frame.
  std::vector<std::string> pickerRows() const {
    // Goes down the left frame line until it ends at the corner. The blank in front of a name is
    // kept and the filling behind it trimmed.
    std::vector<std::string> rows;
    for (int row = 4; row <= 25 && world.screen.at(2, row).ch == U'│'; ++row)
      rows.push_back(TrimRight(world.text(3, row, 14)));
    return rows;
  }
};

TEST_F(SelectFileTest, WalksUpAndDownDirectoriesAndTakesTheChosenFile) {
  // Two lines of text where the main screen has them, so that the blanking checked at the end has
  // something to remove.
  kit.Say(1, 5, "Formatieren      ");
  kit.Say(1, 6, " 12. Seite       ");
  const TextScreen before = world.screen;
  std::vector<std::vector<std::string>> pictures;
  std::vector<int> bottoms;
  world.keyboard.onRead([&](std::size_t read) {
    // Three Down and an Enter use reads 0 to 3, so read 4 sees the parent; Down and Enter use 4
    // and 5, so read 6 sees work again.
    if (read == 0 || read == 4 || read == 6) {
      pictures.push_back(pickerRows());
      // The window is as high as its list: four entries put the bottom frame in row 8, two in row
      // 6.
      bottoms.push_back(4 + static_cast<int>(pickerRows().size()));
      EXPECT_EQ(world.screen.at(2, 3).ch, U'┌');
      EXPECT_EQ(world.screen.at(17, 3).ch, U'┐');
      EXPECT_EQ(world.text(7, 3, 7), "Dateien");
    }
  });
  // [..] is the fourth entry; in the parent, [work] the second; then b.txt.
  world.keyboard.push({keys::Down, keys::Down, keys::Down, keys::Enter, keys::Down, keys::Enter, keys::Down,
                       keys::Enter});
  EXPECT_TRUE(dialogs.SelectFile()) << "a file chosen: its job is to be formatted anew";
  EXPECT_EQ(pictures, (std::vector<std::vector<std::string>>{{" a.txt", " b.txt", " c.txt", " [..]"},
                                                             {" [..]", " [work]"},
                                                             {" a.txt", " b.txt", " c.txt", " [..]"}}));
  EXPECT_EQ(bottoms, (std::vector<int>{8, 6, 8}));
  // The name has no path in front, because the dialog changes the current directory as it walks.
  EXPECT_EQ(settings.FileName, "b.txt");
  EXPECT_EQ(std::filesystem::current_path(), work);
  // Only columns 2 to 16 of rows 5 and 6 changed: blanks in the standard colour.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // Column 1 is not blanked, so the first letter of "Formatieren" stays.
      const bool blanked = (row == 5 || row == 6) && column >= 2 && column <= 16;
      const Cell expected = blanked ? Cell{' ', makeAttr(14, 1)} : before.at(column, row);
      ASSERT_EQ(world.screen.at(column, row), expected) << column << "," << row;
    }
}

// The way into a directory is not undone by Esc: the current directory stays changed, while the
// file name and the "Formatieren" on the screen remain.
TEST_F(SelectFileTest, EscAfterEnteringASubdirectoryKeepsItAndLeavesTheRestAlone) {
  std::filesystem::create_directory(work / "inner");
  kit.Say(2, 5, "Formatieren");
  const TextScreen before = world.screen;
  world.keyboard.push({keys::End, keys::Enter, keys::Esc});  // [inner] is last
  EXPECT_FALSE(dialogs.SelectFile()) << "nothing chosen: the job keeps its pages";
  EXPECT_EQ(settings.FileName, "");
  EXPECT_EQ(std::filesystem::current_path(), work / "inner");
  expectScreen(before);
}

TEST_F(SelectFileTest, MoreThanNineEntriesFillTheWindowAndScroll) {
  for (int i = 0; i < 8; ++i) std::ofstream(work / ("n" + std::to_string(i))) << "x";  // 12 entries
  std::vector<std::vector<std::string>> pictures;
  world.keyboard.onRead([&](std::size_t) {
    // Checked at every read: nine rows from row 4 on put the bottom frame in row 13, and scrolling
    // does not move it.
    EXPECT_EQ(world.screen.at(2, 13).ch, U'└');
    pictures.push_back(pickerRows());
  });
  // End scrolls to the last nine of the twelve entries, n0 to [..]; Up goes to n7 without
  // scrolling.
  world.keyboard.push({keys::End, keys::Up, keys::Enter});
  dialogs.SelectFile();
  // ASSERT, since the pictures are indexed below.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0],
            (std::vector<std::string>{" a.txt", " b.txt", " c.txt", " n0", " n1", " n2", " n3", " n4", " n5"}));
  EXPECT_EQ(pictures[1],
            (std::vector<std::string>{" n0", " n1", " n2", " n3", " n4", " n5", " n6", " n7", " [..]"}));
  EXPECT_EQ(settings.FileName, "n7");
}

// The names are also far wider than the window's 14 columns, so the name taken cannot come from
// what is shown.
TEST_F(SelectFileTest, NamesLongerThanEightyCharactersAreKeptWhole) {
  const std::string longName(90, 'd');
  std::filesystem::create_directory(work / longName);
  std::ofstream(work / longName / (longName + ".txt")) << "x";
  // End and Enter go into the long directory, listed after [..]; there the file comes first, and
  // the second Enter takes it.
  world.keyboard.push({keys::End, keys::Enter, keys::Enter});
  dialogs.SelectFile();
  EXPECT_EQ(std::filesystem::current_path(), work / longName);
  EXPECT_EQ(settings.FileName, longName + ".txt");
}

// Every name Linux allows is chosen exactly as it is: no blank trimmed, none hidden.
TEST_F(SelectFileTest, NamesAreTakenExactlyAsTheyAre) {
  // The fixture's files go, so that the five odd names head the list.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::filesystem::remove(work / name);
  const std::string names[] = {" lead.txt", "#notes.txt", "-rf.txt", "report.txt ", "   "};
  for (const std::string& name : names) std::ofstream(work / name) << "x";
  // Shown in character-code order: "   ", " lead.txt", "#notes.txt", "-rf.txt", "report.txt ".
  const std::string inOrder[] = {"   ", " lead.txt", "#notes.txt", "-rf.txt", "report.txt "};
  // Each run opens on the first entry again, so i times Down reaches name i.
  for (int i = 0; i < 5; ++i) {
    for (int down = 0; down < i; ++down) world.keyboard.push(keys::Down);
    world.keyboard.push(keys::Enter);
    dialogs.SelectFile();
    EXPECT_EQ(settings.FileName, inOrder[i]);
  }
}

TEST_F(SelectFileTest, ADirectoryThatVanishesBeforeItIsEnteredEndsTheProgram) {
  std::filesystem::create_directory(work / "gone");
  world.keyboard.onRead([&](std::size_t read) {
    // Read 1 is the one that fetches Enter: the list already shows [gone] and the bar is on it,
    // and the directory disappears just before the key arrives.
    if (read == 1) std::filesystem::remove(work / "gone");
  });
  world.keyboard.push({keys::End, keys::Enter});
  try {
    dialogs.SelectFile();
    FAIL() << "the program went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 2);
    // The message has to name the directory that could not be entered.
    EXPECT_NE(end.consoleText().find("gone"), std::string::npos) << end.consoleText();
  }
}

}  // namespace
}  // namespace seitwerk
