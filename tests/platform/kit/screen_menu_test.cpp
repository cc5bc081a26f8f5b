// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/screen_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/kit_fixture.h"

namespace seitwerk {
namespace {

using testing::KitWorld;

struct Label {
  const char* text;  // UTF-8
  int column;
};

// The main menu's bar: labels 14 on 1, each first letter 12 on 1.
const std::vector<Label> kMainBar = {{"Datei", 5},  {"Modus", 18}, {"FormFeed", 26}, {"Tab", 36},  {"Rand", 41},
                                     {"Lesen", 47}, {"Blatt", 54}, {"Print", 61},    {"Ende", 68}, {"Hilfe", 74}};

struct ScreenMenuTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  std::vector<int> helpCalls;  // the highlighted item at each call

  void SetUp() override {
    kit.SetColors(14, 1, 0, 7);
    kit.SetMenuHelp([this] { helpCalls.push_back(kit.menu().item); });
  }
  void drawBar(const std::vector<Label>& labels = kMainBar) {
    kit.ClearEol(1, 1);
    for (const Label& label : labels) {
      kit.Say(label.column, 1, cp437(label.text));
      kit.ColorArea(label.column, 1, 1, 12, 1);
    }
  }
  std::uint8_t run(std::initializer_list<Key> script) {
    world.keyboard.push(script);
    return ScreenMenu(kit, 1, 1, 80, 1, 0, 7);
  }
  // Whether the label at that column shows the bar over all its cells.
  bool barOn(int column, int length) const {
    for (int c = column; c < column + length; ++c)
      if (world.attr(c, 1) != makeAttr(0, 7)) return false;
    return true;
  }
};

TEST_F(ScreenMenuTest, MovesWithWrapAroundAndRestoresTheLabelsItLeaves) {
  drawBar();
  const TextScreen before = world.screen;
  world.keyboard.onRead([&](std::size_t read) {
    if (read == 0) {
      EXPECT_TRUE(barOn(5, 5));
    }
    if (read == 2) {
      // "FormFeed" is one item; "Datei" and "Modus" have their own colours back.
      EXPECT_TRUE(barOn(26, 8));
      for (int column = 1; column <= 25; ++column)
        EXPECT_EQ(world.screen.at(column, 1), before.at(column, 1)) << column;
    }
  });
  // Right, Space: item 3; Tab, Shift+Tab, Left, Left: item 1; Left wraps to 10; Right
  // wraps to 1; Left to 10 and Enter.
  EXPECT_EQ(run({keys::Right, keys::Space, keys::Tab, keys::ShiftTab, keys::Left, keys::Left, keys::Left,
                 keys::Right, keys::Left, keys::Enter}),
            'H');
  EXPECT_EQ(helpCalls, (std::vector<int>{1, 2, 3, 4, 3, 2, 1, 10, 1, 10, 10}));
  EXPECT_TRUE(barOn(74, 5));
  EXPECT_EQ(kit.menu().item, 10);
  EXPECT_EQ(kit.menu().hotKey, 'H');
  EXPECT_EQ(kit.menu().lastChosen, 10);
  for (int column = 1; column < 74; ++column) EXPECT_EQ(world.screen.at(column, 1), before.at(column, 1)) << column;
}

TEST_F(ScreenMenuTest, EveryChoosingKeyTakesTheHighlightedItem) {
  for (Key key : {keys::Enter, keys::Up, keys::Down, keys::PgUp, keys::PgDn, keys::Home, keys::End}) {
    kit.menu().lastChosen = 1;
    drawBar();
    EXPECT_EQ(run({keys::Right, key}), 'M') << int(key.ch) << "/" << int(key.scan);
  }
}

TEST_F(ScreenMenuTest, TypedCharacterChoosesByHotKeyInUpperCaseAndOthersAreIgnored) {
  drawBar();
  EXPECT_EQ(run({keys::character('x'), keys::F(1), keys::ctrl('A'), keys::character('f')}), 'F');
  EXPECT_EQ(kit.menu().item, 3);
  EXPECT_TRUE(barOn(26, 8));
  // Started on 1; three ignored keys each redrew the help; the choice once more.
  EXPECT_EQ(helpCalls, (std::vector<int>{1, 1, 1, 1, 3}));
  // The next menu starts on the item chosen last.
  drawBar();
  world.keyboard.onRead([&](std::size_t read) {
    if (read == 4) {
      EXPECT_TRUE(barOn(26, 8));
    }
  });
  EXPECT_EQ(run({keys::Enter}), 'F');
}

TEST_F(ScreenMenuTest, UmlautsAreTakenInUpperCase) {
  drawBar({{"Öffnen", 3}, {"Ändern", 12}, {"Übersicht", 21}});
  EXPECT_EQ(run({keys::character(0x84)}), 0x8E);
  drawBar({{"Öffnen", 3}, {"Ändern", 12}, {"Übersicht", 21}});
  EXPECT_EQ(run({keys::character(0x81)}), 0x9A);
  drawBar({{"Öffnen", 3}, {"Ändern", 12}, {"Übersicht", 21}});
  EXPECT_EQ(run({keys::character(0x94)}), 0x99);
}

TEST_F(ScreenMenuTest, HotKeyIsTheLetterInAColourOfItsOwn) {
  kit.ClearEol(1, 1);
  kit.Say(3, 1, "Laden");
  kit.ColorArea(5, 1, 1, 12, 1);  // 'd'
  kit.Say(10, 1, "Lesen");
  kit.ColorArea(10, 1, 1, 12, 1);
  EXPECT_EQ(run({keys::character('d')}), 'D');
  EXPECT_EQ(kit.menu().item, 1);
}

TEST_F(ScreenMenuTest, EscEndsWithoutChoiceAndWithoutHelpAfterwards) {
  kit.menu().lastChosen = 4;
  drawBar();
  EXPECT_EQ(run({keys::Right, keys::Esc}), ' ');
  EXPECT_EQ(kit.menu().item, 0);
  EXPECT_EQ(kit.menu().hotKey, ' ');
  EXPECT_EQ(kit.menu().lastChosen, 4);
  EXPECT_EQ(helpCalls, (std::vector<int>{4, 5}));
}

TEST_F(ScreenMenuTest, ItemsComeRowByRowInALargerRectangle) {
  kit.Say(10, 5, "Eins");
  kit.Say(10, 6, "Zwei");
  kit.Say(20, 6, "Drei");
  world.keyboard.push({keys::Right, keys::Right, keys::Enter});
  EXPECT_EQ(ScreenMenu(kit, 5, 5, 40, 6, 0, 7), 'D');
  EXPECT_EQ(world.attr(20, 6), makeAttr(0, 7));
  EXPECT_EQ(world.attr(10, 6), makeAttr(14, 1));
}

}  // namespace
}  // namespace seitwerk
