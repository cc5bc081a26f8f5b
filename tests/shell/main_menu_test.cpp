// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen and menu of the whole system, headless: start-up picture, menu keys,
// the form-feed toggle, the printer warning, and "Ende".

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kit/screen_menu.h"
#include "platform/screen/timer_ticks.h"
#include "platform/text/cp437.h"
#include "platform/text/translation.h"
#include "shell/main_menu.h"
#include "support/app/app_world.h"
#include "support/doubles/manual_clock.h"
#include "support/english_messages.h"

namespace seitwerk {
namespace {

using testing::AppWorld;

constexpr std::uint8_t kStandard = makeAttr(14, 1);
constexpr std::uint8_t kHotKey = makeAttr(12, 1);
constexpr std::uint8_t kBar = makeAttr(0, 7);

class MainMenuTest : public ::testing::Test {
 protected:
  // Runs the program with the keys; the screen is looked at before key `atKey` is read.
  void runWith(std::initializer_list<Key> keys, std::size_t atKey, const std::function<void()>& look) {
    world.io.keyboard.push(keys);
    world.io.keyboard.onRead([&, atKey, look](std::size_t read) {
      if (read == atKey) look();
    });
    world.build();
    exitStatus = world.app->run();
  }
  std::string text(int column, int row, int length) { return world.io.text(column, row, length); }
  std::uint8_t attr(int column, int row) { return world.io.attr(column, row); }

  AppWorld world;
  int exitStatus = -1;
};

TEST_F(MainMenuTest, StartUpScreenShowsMenuSettingsHelpAndBox) {
  runWith({keys::character('E')}, 0, [&] {
    // Row 1: the labels at their columns, first letters 12 on 1, the bar on "Datei".
    for (const MenuItem& item : menuItems()) {
      const int length = static_cast<int>(std::string(item.label).size());
      EXPECT_EQ(text(item.column, 1, length), item.label);
      if (item.hotKey != 'D') {
        EXPECT_EQ(attr(item.column, 1), kHotKey) << item.label;
        EXPECT_EQ(attr(item.column + 1, 1), kStandard) << item.label;
      }
    }
    for (int c = 5; c < 10; ++c) EXPECT_EQ(attr(c, 1), kBar);
    EXPECT_EQ(text(1, 1, 4), "    ");
    EXPECT_EQ(attr(1, 1), kStandard);
    // Row 3: a blank file name, the labels and numbers at their columns.
    EXPECT_EQ(text(1, 3, 15), std::string(15, ' '));
    EXPECT_EQ(text(16, 3, 9), "2 S/Blatt");
    EXPECT_EQ(text(28, 3, 4), "Nein");
    EXPECT_EQ(text(37, 3, 2), " 8");
    EXPECT_EQ(text(42, 3, 2), " 0");
    EXPECT_EQ(text(54, 3, 3), "   ");
    EXPECT_EQ(attr(38, 3), kStandard);
    // Row 16: the help text of "Datei" in 11 on 1; row 17 blank: the printer is ready.
    EXPECT_EQ(text(15, 16, 55), "Die zu druckende Datei auswählen                       ");
    for (int c = 15; c < 70; ++c) EXPECT_EQ(attr(c, 16), makeAttr(11, 1));
    EXPECT_EQ(attr(14, 16), kStandard);
    EXPECT_EQ(text(1, 17, 80), std::string(80, ' '));
    // The start-up box: 0 on 2, double frame, its three lines and its shadow.
    EXPECT_EQ(
        text(15, 19, 48), "╔" + [] {
          std::string line;
          for (int i = 0; i < 46; ++i) line += "═";
          return line;
        }() + "╗");
    EXPECT_EQ(text(18, 20, 8), "Seitwerk");
    EXPECT_EQ(text(18, 21, 42), "Druckroutinen in Querformat für HP-DeskJet");
    EXPECT_EQ(text(18, 22, 13), "  Version 2.0");
    EXPECT_EQ(text(15, 23, 1), "╚");
    EXPECT_EQ(attr(15, 19), makeAttr(0, 2));
    EXPECT_EQ(attr(40, 21), makeAttr(0, 2));
    EXPECT_EQ(attr(63, 19), kStandard);       // no shadow beside the top row
    EXPECT_EQ(attr(63, 20), makeAttr(8, 0));  // shadow to the right
    EXPECT_EQ(attr(64, 24), makeAttr(8, 0));
    EXPECT_EQ(attr(16, 24), kStandard);  // the row below from column 17
    EXPECT_EQ(attr(17, 24), makeAttr(8, 0));
    EXPECT_EQ(attr(1, 25), kStandard);  // the rest of the screen is blue
    EXPECT_FALSE(world.io.screen.cursorVisible());
  });
  EXPECT_EQ(exitStatus, 0);
}

TEST_F(MainMenuTest, HelpLineFollowsTheBar) {
  runWith({keys::Right, keys::Right, keys::Left, keys::Left, keys::Left, keys::character('E')}, 5,
          [&] { EXPECT_EQ(text(15, 16, 23), "Die Hilfedatei aufrufen"); });
  // After the walk right, right, left, left, left the bar stands on "Hilfe".
  EXPECT_EQ(exitStatus, 0);
}

TEST_F(MainMenuTest, FormFeedTogglesWithEitherCase) {
  std::vector<std::string> labels;
  world.io.keyboard.push({keys::character('f'), keys::character('F'), keys::character('E')});
  world.io.keyboard.onRead([&](std::size_t) { labels.push_back(text(28, 3, 4)); });
  world.build();
  EXPECT_EQ(world.app->run(), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"Nein", " Ja ", "Nein"}));
}

TEST_F(MainMenuTest, EscRedrawsAndStartsOnTheItemChosenLast) {
  std::vector<std::uint8_t> barAtTab;
  world.io.keyboard.push({keys::Right, keys::Right, keys::character('f'), keys::Esc, keys::character('E')});
  world.io.keyboard.onRead([&](std::size_t read) {
    if (read == 3 || read == 4) barAtTab.push_back(attr(26, 1));  // "FormFeed"
  });
  world.build();
  EXPECT_EQ(world.app->run(), 0);
  EXPECT_EQ(barAtTab, (std::vector<std::uint8_t>{kBar, kBar}));
  EXPECT_EQ(world.printer.taken.size(), 0u);
}

TEST_F(MainMenuTest, PrinterNotReadyShowsWarningAndSheetNumber) {
  world.printer.setSteady(0x00);  // not selected
  runWith({keys::character('E')}, 0, [&] {
    EXPECT_EQ(text(28, 17, 22), "Drucker nicht bereit !");
    for (int c = 28; c < 50; ++c) EXPECT_EQ(attr(c, 17), makeAttr(12, 1));
    EXPECT_EQ(text(54, 3, 3), "  0");
  });
  EXPECT_EQ(exitStatus, 0);
}

TEST_F(MainMenuTest, FileNameOnRowThreeStopsBeforeTheModeLabel) {
  const std::pair<std::string, std::string> cases[] = {
      {"kurz.txt", "kurz.txt     "},
      {std::string(80, ' '), std::string(13, ' ')},
      {"dreizehn.txtx", "dreizehn.txtx"},
      {"ein-sehr-langer-name.txt", "ein-sehr-lan»"},
      {"Größenübersicht.txt", "Größenübersi»"},  // one cell a character
  };
  for (const auto& [name, shown] : cases) {
    AppWorld one;
    one.io.keyboard.push({keys::character('E')});
    // The bindings by name: clang 14, which clang-tidy runs on, cannot capture them.
    one.io.keyboard.onRead([&, &name = name, &shown = shown](std::size_t read) {
      if (read != 0) return;
      EXPECT_EQ(one.io.text(1, 3, 24), " " + shown + " 2 S/Blatt") << name;
    });
    one.build();
    one.app->settings().FileName = name;
    EXPECT_EQ(one.app->run(), 0);
    EXPECT_EQ(one.app->settings().FileName, name) << "the whole name is kept";
  }
}

// A name shows its own characters there, those CP437 lacks too.
TEST_F(MainMenuTest, FileNameOnRowThreeShowsTheCharactersOfTheName) {
  AppWorld one;
  one.io.keyboard.push({keys::character('E')});
  std::u32string shown;
  one.io.keyboard.onRead([&](std::size_t read) {
    if (read == 0) shown = one.io.screen.characters(2, 3, 13);
  });
  one.build();
  one.app->settings().FileName = "\u20AC-\u041F\u0440\u0438\u0432\u0435\u0442-Rechnungen.txt";
  EXPECT_EQ(one.app->run(), 0);
  EXPECT_EQ(shown, U"\u20AC-\u041F\u0440\u0438\u0432\u0435\u0442-Rec\u00BB");
}

// A printer that prints both sides itself shows on row 3 for the modes of two-sided
// sheets; the usual labels stay everywhere else.
TEST_F(MainMenuTest, ModeLabelSaysWhenTheSheetsGoDuplex) {
  struct Case {
    char mode;
    bool duplex;
    const char* label;  // 11 cells from column 16
  };
  const Case cases[] = {
      {'2', false, "2 S/Blatt  "}, {'4', false, "4 S/Blatt  "}, {'B', false, "Buchmodus  "},
      {'2', true, "2 S/Blatt  "},  {'4', true, "4 S/Duplex "},  {'B', true, "Buch/Duplex"},
      {'H', false, "Heftmodus  "}, {'H', true, "Heft/Duplex"},
  };
  for (const Case& c : cases) {
    AppWorld one;
    one.paperPath.duplex = c.duplex;
    one.io.keyboard.push({keys::character('E')});
    one.io.keyboard.onRead([&](std::size_t read) {
      if (read != 0) return;
      EXPECT_EQ(one.io.text(16, 3, 11), c.label) << c.mode << " duplex " << c.duplex;
    });
    one.build();
    one.app->settings().PrintMode = c.mode;
    EXPECT_EQ(one.app->run(), 0);
  }
}

TEST_F(MainMenuTest, EndeBeforePrintingSendsNothingAndClearsTheScreen) {
  world.directory.write("notes.pge", "x");
  runWith({keys::character('e')}, 99, [] {});
  EXPECT_EQ(exitStatus, 0);
  EXPECT_TRUE(world.printer.taken.empty());
  EXPECT_TRUE(std::filesystem::exists(world.directory.file("notes.pge")));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(world.io.screen.rowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(attr(40, row), makeAttr(7, 0)) << row;
  }
  EXPECT_EQ(world.io.screen.cursorColumn(), 1);
  EXPECT_EQ(world.io.screen.cursorRow(), 1);
  EXPECT_TRUE(world.io.screen.cursorVisible());
}

// A file chosen after a print drops the pages of the one before: the next sheet is
// formatted from the file now chosen.
TEST_F(MainMenuTest, ASheetAfterAnotherFileIsChosenComesFromThatFile) {
  world.directory.write("a.txt", "Erster\n");
  world.directory.write("b.txt", "Zweiter\n");
  runWith({keys::character('d'), keys::Enter, keys::character('p'), keys::character('d'), keys::Down, keys::Enter,
           keys::character('b'), keys::character('1'), keys::Enter, keys::character('e')},
          99, [] {});
  EXPECT_EQ(exitStatus, 0);
  const std::string printed = world.printer.text();
  const std::size_t first = printed.find("Erster");
  ASSERT_NE(first, std::string::npos) << "the print of a.txt";
  EXPECT_EQ(printed.find("Erster", first + 1), std::string::npos) << "no sheet of a.txt again";
  EXPECT_NE(printed.find("Zweiter", first), std::string::npos) << "the sheet of b.txt";
}

// Each item's help line covers the whole help row in English as in German, so that no
// rest of the one before stays; each label begins with a letter of its own.
TEST(MainMenuItems, InEnglishEachHelpLineFillsTheRowAndEachLabelHasItsOwnLetter) {
  const testing::EnglishMessages english;
  std::string letters;
  for (const MenuItem& item : menuItems()) {
    EXPECT_EQ(cp437(item.help).size(), 55u) << item.help;
    const std::string label = cp437(item.label);
    ASSERT_FALSE(label.empty());
    letters += static_cast<char>(upperCaseCp437(static_cast<std::uint8_t>(label.front())));
    EXPECT_EQ(itemLetter(static_cast<std::uint8_t>(letters.back())), item.hotKey) << label;
  }
  EXPECT_EQ(letters, "OMFTCVSPQH");
}

TEST(SyncTickCount, CountsTimerTicksSinceMidnight) {
  EXPECT_EQ(ticksAt({0, 0, 0, 0}), 0u);
  EXPECT_EQ(ticksAt({12, 0, 0, 0}), 786520u);  // 43200 s x 18.2064819...
  EXPECT_EQ(ticksAt({23, 59, 59, 99}), 1573039u);
  ManualClock clock({1, 0, 0, 0});
  TimerTicks ticks;
  SyncTickCount(clock, ticks);
  EXPECT_EQ(ticks.count, 65543u);  // 3600 s
}

}  // namespace
}  // namespace seitwerk
