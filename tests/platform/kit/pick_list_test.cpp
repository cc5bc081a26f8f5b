// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kit_fixture.h"

namespace seitwerk {
namespace {

using testing::KitWorld;

// Runs the pick list on KitWorld's screen and keyboard and checks what it draws, which item it
// returns and what it leaves behind. A test fills items, sets the pick window, may register an
// onRead callback and then calls pick, which queues the whole key script before the list starts.
// The callback looks at the screen as a key is about to be read, so it sees the effect of the keys
// before that one. Items count from 1, and Esc gives 0.
struct PickListTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  std::vector<std::string> items;

  void SetUp() override {
    kit.SetColors(14, 1, 0, 7);
    // The bar's 14 on 0 differs from the list's 0 on 3, which lets barRow find the bar by
    // attribute alone.
    kit.SetPickColors(0, 3, 14, 0);
    kit.SetPickSearch();
  }
  PickItemText itemText() {
    // The list asks by numbers from 1 while the vector counts from 0. at() throws for a number
    // past either end, so an overrun cannot go unnoticed.
    return [this](std::int32_t i) { return items.at(static_cast<std::size_t>(i - 1)); };
  }
  std::int32_t pick(std::int32_t start, std::initializer_list<Key> script) {
    world.keyboard.push(script);
    return PickList(kit, itemText(), 1, static_cast<std::int32_t>(items.size()), start);
  }
  // The row the bar is on inside columns left+1..right-1, or 0.
  int barRow(int left, int right, int top, int bottom) const {
    // The border rows are left out. A single cell in another attribute rules a row out, so a bar
    // covering just the item's text would give 0.
    for (int row = top + 1; row < bottom; ++row) {
      bool bar = true;
      for (int column = left + 1; column < right; ++column) bar = bar && world.attr(column, row) == makeAttr(14, 0);
      if (bar) return row;
    }
    return 0;
  }
};

std::vector<std::string> numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) texts.push_back("Eintrag " + std::to_string(i));
  return texts;
}

TEST_F(PickListTest, LongListOpensAroundTheStartItemAndScrollsWithTheBar) {
  items = numbered(30);
  SetPickWindow(kit, 10, 5, 30, 11, box_style::Single, "Liste");  // 5 rows inside
  std::vector<std::pair<std::string, int>> seen;                  // the top row's text, the bar row
  // Eleven keys give eleven snapshots, the first showing the list as it opened.
  world.keyboard.onRead([&](std::size_t) {
    seen.push_back({TrimRight(world.screen.text(11, 6, 19)), barRow(10, 30, 5, 11)});
  });
  EXPECT_EQ(pick(12, {keys::Down, keys::Down, keys::Down, keys::Down, keys::PgDn, keys::PgUp, keys::Home, keys::Up,
                      keys::End, keys::Down, keys::Enter}),
            30);
  // The list scrolls just far enough to keep the bar inside: PgUp takes the bar from 21 to 16 and
  // the top item from 17 to 16, not back to 12.
  const std::vector<std::pair<std::string, int>> expected = {
      {"Eintrag 10", 8},  // start 12 minus half of 5: item 10 on top, the bar on 12
      {"Eintrag 10", 9},  {"Eintrag 10", 10}, {"Eintrag 11", 10},
      {"Eintrag 12", 10}, {"Eintrag 17", 10},  // PgDn: 16 -> 21
      {"Eintrag 16", 6},                       // PgUp: 21 -> 16, now the top row
      {"Eintrag 1", 6},                        // Home
      {"Eintrag 1", 6},                        // Up stops at the first item
      {"Eintrag 26", 10},                      // End
      {"Eintrag 26", 10},                      // Down stops at the last
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(PickListTest, ShortStartStaysOnTheFirstItemAndTheBarSpansTheInside) {
  items = {"a", "bb", "ccc"};
  // Six rows inside: start 2 minus half of 6 would put item -1 on top, so the top is held at item
  // 1 and the bar opens on row 7.
  SetPickWindow(kit, 10, 5, 30, 12, box_style::Single, "");
  world.keyboard.onRead([&](std::size_t) {
    EXPECT_EQ(world.text(11, 6, 3), "a  ");
    EXPECT_EQ(world.text(11, 7, 3), "bb ");
    EXPECT_EQ(world.text(11, 8, 3), "ccc");
    EXPECT_EQ(world.text(11, 9, 19), std::string(19, ' '));
    EXPECT_EQ(barRow(10, 30, 5, 12), 7);
    EXPECT_EQ(world.attr(11, 6), makeAttr(0, 3));
    EXPECT_EQ(world.attr(11, 11), makeAttr(0, 3));
    EXPECT_EQ(world.attr(10, 5), makeAttr(0, 3));
  });
  EXPECT_EQ(pick(2, {keys::Esc}), 0);
}

TEST_F(PickListTest, SearchGoesRoundFromTheBarAndStaysPutWithoutAMatch) {
  // The search skips leading blanks and ignores case, and it begins after the bar: from item 1,
  // 'a' finds item 3 first and comes round to item 1 on the second press.
  items = {" apfel", "Birne", "  Aprikose", "*Stern", "{x}", "banane"};
  SetPickWindow(kit, 10, 5, 30, 12, box_style::Single, "");
  std::vector<int> bars;
  // All six items fit the six inside rows, so nothing scrolls and the row minus 5 is the item
  // number.
  world.keyboard.onRead([&](std::size_t) { bars.push_back(barRow(10, 30, 5, 12) - 5); });
  // a: 3, a: round to 1, b: 2, B: 6, z: no match stays, *: 4, {: 5, 0x84 (ä) ignored.
  EXPECT_EQ(pick(1, {keys::character('a'), keys::character('a'), keys::character('b'), keys::character('B'),
                     keys::character('z'), keys::character('*'), keys::character('{'), keys::character(0x84),
                     keys::Enter}),
            5);
  EXPECT_EQ(bars, (std::vector<int>{1, 3, 1, 2, 6, 6, 4, 5, 5}));
}

TEST_F(PickListTest, SearchIsOffUnlessSet) {
  // The fixture's own kit has the search switched on in SetUp, so this test needs a fresh one.
  // There 'b' leaves the bar on item 1.
  KitWorld plain;
  plain.kit.SetPickColors(0, 3, 14, 0);
  SetPickWindow(plain.kit, 10, 5, 30, 12, box_style::Single, "");
  plain.keyboard.push({keys::character('b'), keys::Enter});
  items = {"a", "b"};
  EXPECT_EQ(PickList(plain.kit, itemText(), 1, 2, 1), 1);
}

TEST_F(PickListTest, GivesBackScreenColoursAndCursor) {
  testing::paintPattern(world.screen);
  world.screen.setCursor(3, 20);
  // The copy has to be taken after the pattern and cursor are set and before the list draws.
  const TextScreen before = world.screen;
  items = numbered(3);
  SetPickWindow(kit, 70, 20, 79, 24, 193, "Abc");  // shadow off the screen's edge
  EXPECT_EQ(pick(1, {keys::Down, keys::Enter}), 2);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(world.screen.at(column, row), before.at(column, row)) << column << "," << row;
  EXPECT_EQ(kit.colors(), (KitColors{{14, 1}, {0, 7}}));
  EXPECT_EQ(world.screen.cursorColumn(), 3);
  EXPECT_EQ(world.screen.cursorRow(), 20);
  EXPECT_TRUE(world.screen.cursorVisible());
}

TEST_F(PickListTest, OtherKeysAreIgnored) {
  items = numbered(3);
  SetPickWindow(kit, 10, 5, 30, 12, box_style::Single, "");
  // If one of these keys moved the bar down, Enter would return another item than 1.
  EXPECT_EQ(pick(1, {keys::Left, keys::F(2), keys::Tab, keys::Space, keys::Enter}), 1);
}

TEST_F(PickListTest, OnAShortDisplayAListReachingRowTwentyFiveMovesUpWhole) {
  items = numbered(5);
  world.screen.setDisplaySize({80, 24});
  // The box and its shadow take rows 18 to 25, one more than the display has, so the whole list
  // goes up by one: the box to 17 to 23, its shadow to row 24.
  SetPickWindow(kit, 10, 18, 30, 24, box_style::Single | box_style::Shadow, "Liste");  // shadow on 25
  world.keyboard.onRead([&](std::size_t) {
    EXPECT_EQ(world.screen.at(10, 17).ch, U'┌');
    EXPECT_EQ(world.screen.at(30, 23).ch, U'┘');
    EXPECT_EQ(world.text(11, 18, 10), "Eintrag 1 ");
    EXPECT_EQ(world.attr(12, 24), makeAttr(8, 0)) << "the shadow row";
  });
  EXPECT_EQ(pick(1, {keys::Enter}), 1);
  EXPECT_EQ(world.attr(12, 24), makeAttr(7, 0)) << "given back";
}

TEST(SetPickWindow, SwapsCornersAndWidensForALongTitle) {
  KitWorld world;
  // The corners are given as right, bottom, left, top; the window stores them in ascending order.
  SetPickWindow(world.kit, 30, 9, 10, 3, 193, "Titel");
  const BoxPlace& window = world.kit.settings().pickWindow;
  EXPECT_EQ((std::vector<int>{window.left, window.top, window.right, window.bottom, window.style}),
            (std::vector<int>{10, 3, 30, 9, 193}));
  EXPECT_EQ(window.title, "Titel");
  // The right edge moves to 10 + 16 + 1 = 27, leaving exactly 16 columns between the borders.
  SetPickWindow(world.kit, 10, 3, 15, 9, 1, "Ein langer Titel");  // 16 characters, 4 inside
  EXPECT_EQ(world.kit.settings().pickWindow.right, 27);
  // Here 70 + 16 + 1 = 87 would pass the last column, so the right edge stops at 80.
  SetPickWindow(world.kit, 70, 3, 75, 9, 1, "Ein langer Titel");
  EXPECT_EQ(world.kit.settings().pickWindow.right, 80);
}

}  // namespace
}  // namespace seitwerk
