// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/field_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/kit_fixture.h"

namespace seitwerk {
namespace {

using testing::KitWorld;

// Drives the entry of number fields with scripted keys and checks the screen, the exit code, the
// bell and the stored value. A test queues its keys first, then adds fields with SayGet and runs
// them with ReadGets, which takes the keys from the queue and writes edits back into the bound
// variable. The fixture's read() does these steps for one field bound to number. Checks on what is
// shown during entry sit in an onRead callback, because the script has run out by the time
// ReadGets returns. Tests of a kit without the SetUp settings build a second KitWorld.
struct FieldEntryTest : ::testing::Test {
  KitWorld world;
  // Refers into world, and fields is built from it in turn, so these three members must stay in
  // this order.
  Kit& kit = world.kit;
  FieldEntry fields{kit};
  std::int16_t number = 5;

  void SetUp() override {
    // The first pair, 0 on 3, colours the prompt; the second, 14 on 0, colours the field.
    kit.SetColors(0, 3, 14, 0);
    kit.SetEscape();
    kit.SetFieldBell();
    kit.SetBell(550, 3, 500);
  }
  // One 3-wide field after a 9-character prompt: the field is columns 64 to 66.
  int read(std::initializer_list<Key> script, bool clearOnFirstKey = false) {
    world.keyboard.push(script);
    fields.SayGet(55, 6, "Blattes  ", number, 3, 0);
    // PICTURE has to come after SayGet, since it applies to the field just added.
    if (clearOnFirstKey) fields.PICTURE("@K");
    return fields.ReadGets();
  }
};

TEST_F(FieldEntryTest, ShowsPromptAndRightAlignedValueWithTheCursorInTheField) {
  // Hidden beforehand, so the test can see both that entry shows the cursor and that it hides it
  // again at the end.
  world.screen.setCursorVisible(false);
  world.keyboard.onRead([&](std::size_t) {
    EXPECT_EQ(world.text(55, 6, 12), "Blattes    5");
    EXPECT_EQ(world.attr(55, 6), makeAttr(0, 3));
    // Column 63 is the last of the prompt (55 + 9 - 1) and column 67 the first after the field, so
    // these two checks pin both edges of the field's colour.
    EXPECT_EQ(world.attr(63, 6), makeAttr(0, 3));
    for (int column = 64; column <= 66; ++column) EXPECT_EQ(world.attr(column, 6), makeAttr(14, 0));
    EXPECT_EQ(world.attr(67, 6), makeAttr(7, 0));
    EXPECT_EQ(world.screen.cursorColumn(), 64);
    EXPECT_EQ(world.screen.cursorRow(), 6);
    EXPECT_TRUE(world.screen.cursorVisible());
  });
  EXPECT_EQ(read({keys::Enter}), 0);
  EXPECT_EQ(number, 5);
  EXPECT_FALSE(world.screen.cursorVisible());
}

struct ExitCase {
  const char* name;
  std::vector<Key> keys;
  int code;
};

// Leaving forward or saving gives 0, Ctrl+Q 1, Esc 2, PgDn -1 and leaving backward -2. In a 3-wide
// field the third Right steps out, and after one Right it takes two Lefts to leave at the front.
TEST_F(FieldEntryTest, ExitCodesOfEveryEnding) {
  const std::vector<ExitCase> cases = {
      {"Enter", {keys::Enter}, 0},
      {"Tab", {keys::Tab}, 0},
      {"Down", {keys::Down}, 0},
      {"Right past the end", {keys::Right, keys::Right, keys::Right}, 0},
      {"Ctrl+W", {keys::ctrl('W')}, 0},
      {"Ctrl+End", {keys::CtrlEnd}, 0},
      {"Ctrl+Q", {keys::ctrl('Q')}, 1},
      {"Esc", {keys::Esc}, 2},
      {"PgDn", {keys::PgDn}, -1},
      {"PgUp", {keys::PgUp}, -2},
      {"Up", {keys::Up}, -2},
      {"Shift+Tab", {keys::ShiftTab}, -2},
      {"Left at the first position", {keys::Left}, -2},
      {"Left after moving right", {keys::Right, keys::Left, keys::Left}, -2},
  };
  for (const ExitCase& c : cases) {
    // A new entry for each case, so exitCode() can't still hold the result of the case before.
    FieldEntry entry(kit);
    std::int16_t value = 42;
    for (Key key : c.keys) world.keyboard.push(key);
    entry.SayGet(10, 10, "", value, 3, 0);
    EXPECT_EQ(entry.ReadGets(), c.code) << c.name;
    EXPECT_EQ(entry.exitCode(), c.code) << c.name;
    EXPECT_EQ(value, 42) << c.name;
    // No key may be left over: the ending has to come at the last key of the script, not before
    // it.
    EXPECT_EQ(world.keyboard.keysLeft(), 0u) << c.name;
  }
}

// This world never calls SetEscape, so Esc doesn't end the entry with 2; the Enter after it ends
// it with 0.
TEST_F(FieldEntryTest, EscIsAKeyLikeAnyOtherWithoutSetEscape) {
  KitWorld plain;
  FieldEntry entry(plain.kit);
  std::int16_t value = 3;
  plain.keyboard.push({keys::Esc, keys::Enter});
  entry.SayGet(1, 1, "", value, 3, 0);
  EXPECT_EQ(entry.ReadGets(), 0);
}

TEST_F(FieldEntryTest, PictureKClearsTheFieldOnTheFirstTypedCharacter) {
  // The '1' empties "  5" and lands in the first column, giving "1  "; the '2' makes it "12 ",
  // which reads as 12.
  EXPECT_EQ(read({keys::character('1'), keys::character('2'), keys::Enter}, true), 0);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(world.text(64, 6, 3), " 12");  // shown right-aligned again
}

TEST_F(FieldEntryTest, WithoutPictureTypingOverwritesAtTheCursor) {
  number = 345;
  // The cursor starts on the '3' of "345", so only that digit is replaced.
  EXPECT_EQ(read({keys::character('6'), keys::Enter}), 0);
  EXPECT_EQ(number, 645);
}

TEST_F(FieldEntryTest, PictureKKeepsTheContentsWhenACursorKeyComesFirst) {
  number = 345;
  // Right uses up the first key, so nothing is cleared and the '9' replaces the '4' under the
  // cursor.
  EXPECT_EQ(read({keys::Right, keys::character('9'), keys::Enter}, true), 0);
  EXPECT_EQ(number, 395);
}

TEST_F(FieldEntryTest, TypingTheLastPositionSoundsTheBellAndStaysThere) {
  std::vector<int> cursorColumns;
  world.keyboard.onRead([&](std::size_t) { cursorColumns.push_back(world.screen.cursorColumn()); });
  EXPECT_EQ(read({keys::character('1'), keys::character('2'), keys::character('3'), keys::character('4'),
                  keys::Enter},
                 true),
            0);
  EXPECT_EQ(number, 124);
  // One entry per key read. The '3' fills column 66 and the cursor stays there, so the '4'
  // replaces it: "123" becomes "124", with a bell for each of the two.
  EXPECT_EQ(cursorColumns, (std::vector<int>{64, 65, 66, 66, 66}));
  EXPECT_EQ(world.speaker.tones, (std::vector<Tone>(6, Tone{550, 500})));  // two bells of 3 tones
}

// The last position is filled as in the test before, but this kit has neither SetFieldBell nor
// SetBell, so no tone may sound.
TEST_F(FieldEntryTest, NoBellWithoutSetFieldBell) {
  KitWorld plain;
  FieldEntry entry(plain.kit);
  std::int16_t value = 0;
  plain.keyboard.push({keys::character('1'), keys::character('2'), keys::character('3'), keys::Enter});
  entry.SayGet(1, 1, "", value, 3, 0);
  entry.ReadGets();
  EXPECT_EQ(value, 123);
  EXPECT_TRUE(plain.speaker.tones.empty());
}

TEST_F(FieldEntryTest, EveryEndingStoresTheTypedValue) {
  for (Key ending : {keys::Esc, keys::ctrl('Q'), keys::PgUp, keys::PgDn, keys::Up, keys::ctrl('W')}) {
    // Set back each time, so a 7 left by the previous ending can't make the check pass.
    number = 5;
    read({keys::character('7'), ending}, true);
    EXPECT_EQ(number, 7) << int(ending.ch) << "/" << int(ending.scan);
  }
}

TEST_F(FieldEntryTest, BackspaceDelAndNonNumberCharacters) {
  number = 123;
  // Del at 1: "13 "; End: after "13"; Backspace: "1  "; 'x' ignored; '-' is taken.
  EXPECT_EQ(read({keys::Right, keys::Del, keys::End, keys::Backspace, keys::character('x'), keys::Home,
                  keys::character('-'), keys::Enter}),
            0);
  EXPECT_EQ(number, 0);  // "-  ": a sign without digits
  number = 12;
  // With @K the '-' clears " 12" and stands first, so the text is "-4 " and not "-42".
  EXPECT_EQ(read({keys::character('-'), keys::character('4'), keys::Enter}, true), 0);
  EXPECT_EQ(number, -4);
}

// The text of -1234 needs five characters and the field has three. Reading the number back from
// the field would lose digits, so a field without edits must leave its variable alone.
TEST_F(FieldEntryTest, AnUntouchedValueTooWideForItsFieldIsKept) {
  number = -1234;
  EXPECT_EQ(read({keys::Enter}), 0);
  EXPECT_EQ(number, -1234);
}

TEST_F(FieldEntryTest, SeveralFieldsAreWalkedForwardAndBack) {
  std::int16_t first = 1, second = 2;
  // Enter to the second field, Up back, '7' into the first, Down, '8', Enter past the last.
  world.keyboard.push({keys::Enter, keys::Up, keys::character('7'), keys::Down, keys::character('8'), keys::Enter});
  fields.SayGet(10, 10, "A ", first, 2, 0);
  // Without @K the '7' would go over the leading blank of " 1" and give 71.
  fields.PICTURE("@K");
  fields.SayGet(10, 11, "B ", second, 2, 0);
  fields.PICTURE("@K");
  EXPECT_EQ(fields.ReadGets(), 0);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 8);
  // The fields were read: a new read has none pending and ends at once.
  EXPECT_EQ(fields.ReadGets(), 0);
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "1 2"
// gives 1. A number too big for 16 bits is held at the nearest limit, and blanks alone give 0.
TEST(FieldNumber, ConvertsTheFieldText) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"  5", 5}, {"12 ", 12}, {"   ", 0}, {"-7 ", -7}, {"+3", 3}, {"1 2", 1}, {"99999", 32767}, {"-99999", -32768},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(fieldNumber(text), value) << text;
}

}  // namespace
}  // namespace seitwerk
