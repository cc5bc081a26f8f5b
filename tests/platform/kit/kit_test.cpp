// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/kit.h"

#include <gtest/gtest.h>

#include "support/doubles/manual_clock.h"
#include "support/doubles/scripted_keyboard.h"
#include "support/kit_fixture.h"

namespace seitwerk {
namespace {

using testing::KitWorld;

using testing::paintPattern;

// Checks the drawing, saving and sounding done by Kit, along with the small text helpers, cell by
// cell on a screen that can be read back. Many tests first paint a pattern, so that a cell wrongly
// left alone or wrongly overwritten shows up, and then compare with a copy or with a second world
// drawn another way. This helper makes that comparison over characters and colours and stops at
// the first difference. Time comes from a manual clock, so pauses can be measured exactly.
bool sameScreen(const TextScreen& a, const TextScreen& b) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      if (!(a.at(column, row) == b.at(column, row))) return false;
  return true;
}

struct KitTest : ::testing::Test {
  KitWorld world;
  Kit& kit = world.kit;
  void SetUp() override { kit.SetColors(14, 1, 0, 7); }
};

// Filled by position in the list of values below, so the order of the fields must match the order
// given there.
struct FrameGlyphs {
  int frame;
  char32_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Joins the colours and world of KitTest with a parameter, so the test below runs once for each
// frame.
class DrawBoxFrames : public KitTest, public ::testing::WithParamInterface<FrameGlyphs> {};

TEST_P(DrawBoxFrames, DrawsCornersEdgesAndClearsTheInside) {
  const FrameGlyphs g = GetParam();
  paintPattern(world.screen);
  const TextScreen before = world.screen;
  kit.DrawBox(10, 5, 20, 9, g.frame, "");
  const std::uint8_t attr = makeAttr(14, 1);
  EXPECT_EQ(world.screen.at(10, 5), (Cell{g.topLeft, attr}));
  EXPECT_EQ(world.screen.at(20, 5), (Cell{g.topRight, attr}));
  EXPECT_EQ(world.screen.at(10, 9), (Cell{g.bottomLeft, attr}));
  EXPECT_EQ(world.screen.at(20, 9), (Cell{g.bottomRight, attr}));
  for (int column = 11; column <= 19; ++column) {
    EXPECT_EQ(world.screen.at(column, 5), (Cell{g.horizontal, attr}));
    EXPECT_EQ(world.screen.at(column, 9), (Cell{g.horizontal, attr}));
  }
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(world.screen.at(10, row), (Cell{g.vertical, attr}));
    EXPECT_EQ(world.screen.at(20, row), (Cell{g.vertical, attr}));
    // The pattern was painted here before, so blanks prove that the box clears its inside and does
    // not just draw a border.
    for (int column = 11; column <= 19; ++column) EXPECT_EQ(world.screen.at(column, row), (Cell{' ', attr}));
  }
  // Nothing outside the box changes without the shadow bit.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (column < 10 || column > 20 || row < 5 || row > 9) {
        ASSERT_EQ(world.screen.at(column, row), before.at(column, row)) << column << "," << row;
      }
}

// Frame 0 has blanks for its border but still clears and colours its area. Frame 5 mixes double
// horizontal lines with single vertical ones.
INSTANTIATE_TEST_SUITE_P(Frames, DrawBoxFrames,
                         ::testing::Values(FrameGlyphs{0, ' ', ' ', ' ', ' ', ' ', ' '},
                                           FrameGlyphs{1, U'┌', U'┐', U'└', U'┘', U'─', U'│'},
                                           FrameGlyphs{2, U'╔', U'╗', U'╚', U'╝', U'═', U'║'},
                                           FrameGlyphs{5, U'╒', U'╕', U'╘', U'╛', U'═', U'│'}));

TEST_F(KitTest, ShadowDarkensTwoColumnsRightAndTheRowBelowKeepingCharacters) {
  paintPattern(world.screen);
  const TextScreen before = world.screen;
  kit.DrawBox(10, 5, 20, 9, box_style::Shadow | box_style::Single, "");
  const std::uint8_t shadow = makeAttr(8, 0);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (column >= 10 && column <= 20 && row >= 5 && row <= 9) continue;  // the box
      // The shadow starts one row below the top of the box and two columns in from its left edge,
      // so (21,5) and (10,10) keep their colours. The two parts meet in columns 21 and 22 of row
      // 10.
      const bool right = (column == 21 || column == 22) && row >= 6 && row <= 10;
      const bool below = row == 10 && column >= 12 && column <= 22;
      const Cell was = before.at(column, row);
      // Only the colour changes under the shadow; the character painted before stays readable.
      const Cell expected = (right || below) ? Cell{was.ch, shadow} : was;
      ASSERT_EQ(world.screen.at(column, row), expected) << column << "," << row;
    }
}

TEST_F(KitTest, GrowingCostsOnlyManualTimeAndEndsWithTheSamePicture) {
  KitWorld plain;
  plain.kit.SetColors(14, 1, 0, 7);
  paintPattern(world.screen);
  paintPattern(plain.screen);
  int presented = 0;
  // Counts only the changes reported with true. The listener is set after the pattern is painted,
  // so the painting is not counted.
  world.screen.setChangeListener([&](bool now) { presented += now ? 1 : 0; });
  // The styles 194 and 130 differ by 64, the bit that makes the box grow in steps. The final
  // picture must not depend on it.
  kit.DrawBox(5, 4, 60, 20, 194, "Titel");
  plain.kit.DrawBox(5, 4, 60, 20, 130, "Titel");
  EXPECT_TRUE(sameScreen(world.screen, plain.screen));
  EXPECT_GT(presented, 0);              // the steps were shown
  EXPECT_GT(world.clock.sleptMs(), 0);  // and paced by the clock
  EXPECT_EQ(plain.clock.sleptMs(), 0);
}

TEST_F(KitTest, OnAScreenNobodySeesABoxAppearsAtOnceWithTheSamePicture) {
  KitWorld plain;
  plain.kit.SetColors(14, 1, 0, 7);
  paintPattern(world.screen);
  paintPattern(plain.screen);
  // Has to come before DrawBox. The style still asks for growing, but no step is presented and no
  // time is spent.
  kit.setScreenUnseen();
  int presented = 0;
  world.screen.setChangeListener([&](bool now) { presented += now ? 1 : 0; });
  kit.DrawBox(5, 4, 60, 20, 194, "Titel");
  plain.kit.DrawBox(5, 4, 60, 20, 130, "Titel");
  EXPECT_TRUE(sameScreen(world.screen, plain.screen));
  EXPECT_EQ(presented, 0);
  EXPECT_EQ(world.clock.sleptMs(), 0);
}

TEST_F(KitTest, TitleIsCentredInTheTopBorder) {
  kit.DrawBox(1, 1, 80, 25, box_style::Double, " Hilfe - Datei ");
  // The title has 15 characters, which leaves 65 of the 80 columns. The odd one goes to the left:
  // 33 columns before the title and 32 after it, so it starts in column 34.
  EXPECT_EQ(world.text(33, 1, 17), "═ Hilfe - Datei ═");
  kit.SetColors(0, 3, 14, 0);
  kit.DrawBox(53, 3, 74, 7, 193, "Einzelblatt");
  // The same rounding in a box 22 wide: 11 characters leave 11 columns, six on the left and five
  // on the right.
  EXPECT_EQ(world.text(58, 3, 13), "─Einzelblatt─");
  EXPECT_EQ(world.attr(59, 3), makeAttr(0, 3));
}

TEST_F(KitTest, CornersGivenInAnyOrderDrawTheSameBox) {
  KitWorld other;
  kit.DrawBox(20, 9, 10, 5, box_style::Single, "");
  other.kit.SetColors(14, 1, 0, 7);
  other.kit.DrawBox(10, 5, 20, 9, box_style::Single, "");
  EXPECT_TRUE(sameScreen(world.screen, other.screen));
}

TEST_F(KitTest, SayClearEolAndColorArea) {
  paintPattern(world.screen);
  kit.Say(78, 0, "abcdef");  // row 0 is row 1; the rest is cut at the edge
  EXPECT_EQ(world.text(78, 1, 3), "abc");
  EXPECT_EQ(world.attr(80, 1), makeAttr(14, 1));
  kit.Say(5, 7, "Text");
  // The cursor ends just behind the text: four characters from column 5 leave it in column 9.
  EXPECT_EQ(world.screen.cursorColumn(), 9);
  EXPECT_EQ(world.screen.cursorRow(), 7);

  // Taken before clearing, to show that the cell left of the starting column is untouched.
  const Cell keep = world.screen.at(9, 8);
  kit.ClearEol(10, 8);
  EXPECT_EQ(world.screen.at(9, 8), keep);
  for (int column = 10; column <= 80; ++column) EXPECT_EQ(world.screen.at(column, 8), (Cell{' ', makeAttr(14, 1)}));

  const std::string chars = world.screen.text(20, 9, 5);
  // The third number is a count of cells, not a right edge: five cells from column 20 end at
  // column 24.
  kit.ColorArea(20, 9, 5, 12, 1);
  EXPECT_EQ(world.screen.text(20, 9, 5), chars);
  for (int column = 20; column < 25; ++column) EXPECT_EQ(world.attr(column, 9), makeAttr(12, 1));
  EXPECT_NE(world.attr(25, 9), makeAttr(12, 1));
}

TEST_F(KitTest, ColoursAreSavedAndRestoredAsAStack) {
  kit.PushColors();
  kit.SetColors(0, 2, 0, 7);
  kit.PushColors();
  kit.SetColors(7, 0, 0, 7);
  kit.PopColors();
  // The first pop brings back the colours current at the second push, not those of the first, and
  // both pairs are compared.
  EXPECT_EQ(kit.colors(), (KitColors{{0, 2}, {0, 7}}));
  kit.PopColors();
  EXPECT_EQ(kit.colors(), (KitColors{{14, 1}, {0, 7}}));
}

TEST_F(KitTest, WindowsComeBackLastSavedFirst) {
  paintPattern(world.screen);
  const TextScreen original = world.screen;
  kit.PushWindow(5, 5, 30, 10);
  // Drawn without a shadow, so the box stays inside the rectangle just saved and the pop can undo
  // all of it.
  kit.DrawBox(5, 5, 30, 10, box_style::Double, "");
  const TextScreen withOuterBox = world.screen;
  kit.PushWindow(20, 8, 10, 15);  // corners swapped
  kit.DrawBox(10, 8, 20, 15, box_style::Single, "");
  EXPECT_EQ(kit.windowDepth(), 2u);
  // The inner window overlaps the outer one in rows 8 to 10, so what was saved for it contains
  // parts of the outer box. It has to be put back first, or those parts would reappear on the
  // original screen.
  kit.PopWindow();
  EXPECT_TRUE(sameScreen(world.screen, withOuterBox));
  kit.PopWindow();
  EXPECT_TRUE(sameScreen(world.screen, original));
  kit.PopWindow();  // nothing left: no effect
  EXPECT_TRUE(sameScreen(world.screen, original));
}

// Records when each tone starts on the manual clock.
struct TimedSpeaker : Speaker {
  explicit TimedSpeaker(Clock& c) : clock(c) {}
  // Returns at once without moving the clock, so the time between two starts comes entirely from
  // the waiting done in Bell.
  void tone(int frequencyHz, int lengthMs) override {
    tones.push_back({frequencyHz, lengthMs});
    startsMs.push_back(clock.milliseconds());
  }
  Clock& clock;
  std::vector<Tone> tones;
  std::vector<std::int64_t> startsMs;
};

TEST(KitBell, SoundsItsTonesWithPausesOfTheSameLength) {
  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  TimedSpeaker speaker(clock);
  Kit kit(screen, keyboard, clock, speaker);
  kit.SetBell(550, 3, 500);
  kit.Bell();
  EXPECT_EQ(speaker.tones, (std::vector<Tone>(3, Tone{550, 500})));
  // A tone of 500 ms and a pause of 500 ms put the starts 1000 ms apart.
  EXPECT_EQ(speaker.startsMs, (std::vector<std::int64_t>{0, 1000, 2000}));
  // Three tones and two pauses make 2500 ms: Bell waits for the last tone to end but adds no pause
  // after it.
  EXPECT_EQ(clock.milliseconds(), 2500);
}

TEST(KitText, TrimRightBlanksAndRightAligned) {
  EXPECT_EQ(TrimRight("  ab  "), "  ab");
  EXPECT_EQ(TrimRight("    "), "");
  // The length is kept within 0 to 255: a negative count gives an empty string, and 300 below
  // gives 255 blanks.
  EXPECT_EQ(Blanks(-1), "");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(300).size(), 255u);
  EXPECT_EQ(rightAligned(8, 2), " 8");
  EXPECT_EQ(rightAligned(1234, 3), "1234");  // wider than its field: never cut
  // The minus sign counts towards the width, so one blank is enough to fill three columns.
  EXPECT_EQ(rightAligned(-5, 3), " -5");
}

}  // namespace
}  // namespace seitwerk
