// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/message_box.h"

#include <gtest/gtest.h>

#include "support/kit_fixture.h"

namespace seitwerk {
namespace {

using testing::KitWorld;

using testing::paintPattern;

// Runs MessageBox against the screen, scripted keyboard and clock of one KitWorld per test; kit
// refers into world, so world must stay declared before it. A test stores the box's row, style and
// title with SetMessageBox, queues its keys, and may hang screen checks on the keyboard's onRead,
// all before the call. MessageBox comes back only once the box is closed, so those checks run from
// inside it, while it asks for a key and the box is still up. After the call the tests look at the
// key returned, the time passed or the screen given back.
struct MessageBoxTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  void SetUp() override {
    kit.SetColors(14, 1, 0, 7);
    kit.SetMessageBoxColors(7, 5, 15, 5);
  }
};

// Semicolons part the lines. The 21 blanks that open the third line are text and count towards its
// width; CENTERTEXT is taken out but the blank before it stays: 21 + 29 + 1 = 51 characters.
const std::string kStackText = cp437(
    "Wenn der Drucker fertig ist,;bitte die bedruckten Blätter in den Einzugsschacht geben;"
    "                     ... und die Taste ESC drücken CENTERTEXT");

TEST_F(MessageBoxTest, StackPromptIsDrawnCentredAndClosedOnlyByEsc) {
  SetMessageBox(kit, 10, 197, "");
  // The longest line has 56 characters: the box is 60 wide, columns 11 to 70.
  bool looked = false;
  world.keyboard.push({keys::Enter, keys::character('x'), keys::F(1), keys::Esc});
  world.keyboard.onRead([&](std::size_t read) {
    if (read != 0) return;
    looked = true;
    const std::uint8_t frame = makeAttr(7, 5), text = makeAttr(15, 5), shadow = makeAttr(8, 0);
    EXPECT_EQ(world.screen.at(11, 10), (Cell{U'╒', frame}));
    EXPECT_EQ(world.screen.at(70, 10), (Cell{U'╕', frame}));
    EXPECT_EQ(world.screen.at(11, 14), (Cell{U'╘', frame}));
    EXPECT_EQ(world.screen.at(70, 14), (Cell{U'╛', frame}));
    EXPECT_EQ(world.screen.text(12, 10, 58), std::string(58, '\xCD'));
    EXPECT_EQ(world.screen.text(12, 14, 58), std::string(58, '\xCD'));
    for (int row = 11; row <= 13; ++row) {
      EXPECT_EQ(world.screen.at(11, row), (Cell{U'│', frame}));
      EXPECT_EQ(world.screen.at(70, row), (Cell{U'│', frame}));
    }
    EXPECT_EQ(world.text(12, 11, 58), std::string(15, ' ') + "Wenn der Drucker fertig ist," + std::string(15, ' '));
    EXPECT_EQ(world.text(12, 12, 58), " bitte die bedruckten Blätter in den Einzugsschacht geben ");
    EXPECT_EQ(world.text(12, 13, 58),
              std::string(3, ' ') + std::string(21, ' ') + "... und die Taste ESC drücken " + std::string(4, ' '));
    for (int row = 11; row <= 13; ++row)
      for (int column = 12; column <= 69; ++column) ASSERT_EQ(world.attr(column, row), text) << column << "," << row;
    for (int row = 11; row <= 15; ++row) {
      EXPECT_EQ(world.attr(71, row), shadow);
      EXPECT_EQ(world.attr(72, row), shadow);
    }
    EXPECT_EQ(world.attr(12, 15), makeAttr(7, 0));
    EXPECT_EQ(world.attr(13, 15), shadow);
    EXPECT_EQ(world.attr(70, 15), shadow);
    EXPECT_EQ(world.attr(73, 12), makeAttr(7, 0));
    EXPECT_EQ(world.attr(71, 10), makeAttr(7, 0));
    EXPECT_EQ(world.attr(10, 12), makeAttr(7, 0));
  });
  EXPECT_EQ(MessageBox(kit, kStackText, "\x1B"), keys::Esc);
  EXPECT_TRUE(looked);
  EXPECT_EQ(world.keyboard.keysLeft(), 0u);
}

TEST_F(MessageBoxTest, GivesBackScreenColoursAndCursor) {
  paintPattern(world.screen);
  world.screen.setCursor(7, 22);
  world.screen.setCursorVisible(true);
  // A copy, not a reference: MessageBox draws on world.screen itself.
  const TextScreen before = world.screen;
  const KitColors colours = kit.colors();
  SetMessageBox(kit, 10, 197, "");
  world.keyboard.push(keys::Esc);
  MessageBox(kit, kStackText, "\x1B");
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      ASSERT_EQ(world.screen.at(column, row), before.at(column, row)) << column << "," << row;
  EXPECT_EQ(kit.colors(), colours);
  EXPECT_EQ(world.screen.cursorColumn(), 7);
  EXPECT_EQ(world.screen.cursorRow(), 22);
  EXPECT_TRUE(world.screen.cursorVisible());
  EXPECT_EQ(kit.windowDepth(), 0u);
}

TEST_F(MessageBoxTest, LeftAlignedWithoutCenterTextAndCentredVerticallyAtTopZero) {
  // Two lines, "centertext" in lower case taken out in the first box only.
  SetMessageBox(kit, 0, box_style::Double, cp437(" Hinweis "));
  world.keyboard.onRead([&](std::size_t) {
    // 4 rows high: top row (25 - 4) / 2 + 1 = 11; 14 wide: columns 34 to 47.
    EXPECT_EQ(world.screen.at(34, 11).ch, U'╔');
    EXPECT_EQ(world.screen.at(47, 14).ch, U'╝');
    EXPECT_EQ(world.text(35, 11, 12), "══ Hinweis ═");
    EXPECT_EQ(world.text(35, 12, 12), " Eine Zeile ");
    EXPECT_EQ(world.text(35, 13, 12), " zwei       ");
  });
  world.keyboard.push(keys::character('q'));
  EXPECT_EQ(MessageBox(kit, cp437("Eine Zeile;zwei"), ""), keys::character('q'));
}

// On a display a row short of the screen, a box that would reach row 25 (its shadow
// included) moves up by that row, keeping its size; a box above it stays as it is.
// What is not a key, a new size of the display, closes no box.
TEST_F(MessageBoxTest, OnAShortDisplayABoxReachingRowTwentyFiveMovesUpWhole) {
  world.screen.setDisplaySize({80, 24});
  const struct {
    int top;
    int style;
    int expectedTop;
  } cases[] = {
      {21, box_style::Double | box_style::Shadow, 20},  // rows 21-24, shadow on 25
      {22, box_style::Double, 21},                      // rows 22-25
      {20, box_style::Double | box_style::Shadow, 20},  // shadow on 24: as it is
      {10, 197, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    SetMessageBox(kit, c.top, c.style, "");
    world.keyboard.push({keys::Resize, keys::character('x')});
    world.keyboard.onRead([&](std::size_t read) {
      if (read != 0) return;
      EXPECT_EQ(world.screen.at(38, c.expectedTop).ch, U'╔');
      EXPECT_EQ(world.text(38, c.expectedTop + 1, 6), "║ ab ║");
      EXPECT_EQ(world.screen.at(38, c.expectedTop + 3).ch, U'╚');
    });
    EXPECT_EQ(MessageBox(kit, "ab;cd", ""), keys::character('x'));
    EXPECT_EQ(world.keyboard.keysLeft(), 0u);
  }
  world.screen.setDisplaySize({80, 25});
  SetMessageBox(kit, 22, box_style::Double, "");
  world.keyboard.push(keys::Enter);
  world.keyboard.onRead([&](std::size_t) { EXPECT_EQ(world.screen.at(38, 25).ch, U'╚'); });
  MessageBox(kit, "ab;cd", "");
}

TEST_F(MessageBoxTest, CenterTextInAnyCase) {
  SetMessageBox(kit, 5, box_style::Single, "");
  world.keyboard.onRead([&](std::size_t) {
    // Longest line "abcdef" (6): box columns 36 to 45, text from 38; "ab" centred at 40.
    EXPECT_EQ(world.text(37, 6, 8), "   ab   ");
    EXPECT_EQ(world.text(37, 7, 8), " abcdef ");
  });
  world.keyboard.push(keys::Enter);
  // The word is found though it sticks to the text, and it is out before the width is measured: 16
  // characters would make the box 20 wide instead of 10.
  MessageBox(kit, "ab;abcdefcenterText", "");
}

// A text's own characters, beyond CP437, show as themselves, one a cell, each line
// centred; the option words of a program's text mean nothing in it.
TEST_F(MessageBoxTest, CharactersBeyondCp437ShowAsThemselves) {
  SetMessageBox(kit, 5, box_style::Single, "");
  world.keyboard.onRead([&](std::size_t) {
    // Longest line "€ ∑ centertext" (14): box columns 32 to 49, text from 34.
    EXPECT_EQ(world.screen.at(34, 6).ch, U'€');
    EXPECT_EQ(world.screen.at(36, 6).ch, U'∑');
    EXPECT_EQ(world.text(37, 6, 12), " centertext ");
    EXPECT_EQ(world.text(33, 7, 16), "       Ωé       ");
  });
  world.keyboard.push(keys::Enter);
  EXPECT_EQ(MessageBoxOfCharacters(kit, U"€ ∑ centertext;Ωé", ""), keys::Enter);
}

// A wide character takes two cells, and the box is as wide as its lines' cells.
TEST_F(MessageBoxTest, AWideCharacterWidensTheBoxByItsTwoCells) {
  SetMessageBox(kit, 5, box_style::Single, "");
  world.keyboard.onRead([&](std::size_t) {
    // "3 Zeichen (€ ∑ 日)": 18 cells, box columns 30 to 51, text from 32.
    EXPECT_EQ(world.screen.at(47, 6).ch, U'日');
    EXPECT_EQ(world.screen.at(48, 6).ch, kRightHalf);
    EXPECT_EQ(world.text(49, 6, 3), ") │");
    EXPECT_EQ(world.text(40, 7, 2), "ok");
  });
  world.keyboard.push(keys::Enter);
  MessageBoxOfCharacters(kit, U"3 Zeichen (€ ∑ 日);ok", "");
}

TEST_F(MessageBoxTest, TimeoutClosesWithAZeroKeyAfterItsSeconds) {
  SetMessageBox(kit, 5, box_style::Single, "");
  const std::int64_t start = world.clock.milliseconds();
  // No key is queued, so only the time can close the box. The result Key{} tells this end from a
  // keystroke.
  EXPECT_EQ(MessageBox(kit, "Bitte warten TIMEOUT=3", ""), Key{});
  const std::int64_t waited = world.clock.milliseconds() - start;
  EXPECT_GE(waited, 3000);
  EXPECT_LT(waited, 3200);
}

TEST_F(MessageBoxTest, TimeoutStillLetsACloseKeyEndItEarly) {
  SetMessageBox(kit, 5, box_style::Single, "");
  // With the blank that stays the text has 7 characters, so the box is 11 wide; (80 - 11) / 2
  // rounds down to 34 and it starts in column 35.
  world.keyboard.onRead([&](std::size_t) {
    // The word is gone from the text; the blank before it stays.
    EXPECT_EQ(world.text(35, 6, 11), "│ Weiter  │");
  });
  world.keyboard.push({keys::character('a'), keys::Esc});
  EXPECT_EQ(MessageBox(kit, "Weiter timeout=30", "\x1B"), keys::Esc);
  // This reads the clock itself, not a difference as above, so it needs a clock that starts near
  // zero in each test's world.
  EXPECT_LT(world.clock.milliseconds(), 1000);
}

}  // namespace
}  // namespace seitwerk
