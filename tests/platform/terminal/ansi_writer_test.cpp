// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/ansi_writer.h"

#include <gtest/gtest.h>

#include "platform/text/screen_text.h"

namespace seitwerk {
namespace {

// Checks the bytes that AnsiWriter sends to bring a terminal to the state of a TextScreen. The
// writer remembers the picture it sent last: the first update draws everything, later ones send
// the difference, so the order of the calls in a test matters. After invalidate or notice the next
// update draws the whole picture again.
const std::string kClear = "\x1b[0m\x1b[H\x1b[2J";

// Takes the column first, while the sequence has the row first: at(5, 3) gives ESC[3;5H.
std::string at(int column, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

// A writer that has drawn a screen with a hidden cursor, so that what follows shows
// only the bytes of a change.
struct DrawnScreen {
  TextScreen screen;
  AnsiWriter writer;
  // The cursor is hidden before the first update; a visible one would add a move back to its place
  // after each change.
  DrawnScreen() {
    screen.setCursorVisible(false);
    writer.update(screen);
  }
};

TEST(AnsiWriter, FirstPictureClearsAndWritesEveryCellRowByRow) {
  TextScreen screen;
  AnsiWriter writer;
  // One SGR is enough for the whole picture, since its cells share one attribute.
  std::string expected = kClear + "\x1b[37;40m";
  // Row 1 needs no move because the clear has already sent the cursor home.
  for (int row = 1; row <= 25; ++row) expected += (row > 1 ? at(1, row) : "") + std::string(80, ' ');
  expected += at(1, 1) + "\x1b[?25h";
  EXPECT_EQ(writer.update(screen), expected);
  EXPECT_EQ(writer.update(screen), "") << "nothing changed, nothing to send";
}

TEST(AnsiWriter, SendsOnlyChangedCellsAndMovesOnlyOverGaps) {
  DrawnScreen drawn;
  drawn.screen.setChar(5, 3, 'A');
  drawn.screen.setChar(6, 3, 'B');
  drawn.screen.setChar(8, 3, 'C');
  drawn.screen.setChar(1, 4, 'D');
  // B follows A without a move. Column 7 is unchanged, so C needs one.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(5, 3) + "AB" + at(8, 3) + "C" + at(1, 4) + "D");
}

TEST(AnsiWriter, SendsAnSgrOnlyWhereTheAttributeChanges) {
  DrawnScreen drawn;
  drawn.screen.put(1, 1, Cell{'A', makeAttr(14, 1)});
  drawn.screen.put(2, 1, Cell{'B', makeAttr(14, 1)});
  drawn.screen.put(3, 1, Cell{'C', makeAttr(12, 1)});
  drawn.screen.put(4, 1, Cell{' ', makeAttr(12, 1)});
  drawn.screen.setAttr(10, 1, makeAttr(12, 1));  // colour alone counts as a change
  // The blank in column 4 is sent because its attribute changed. Column 10 has the attribute
  // already in force, so its move brings no new SGR.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(1, 1) + "\x1b[93;44mAB\x1b[91;44mC " + at(10, 1) + " ");
}

TEST(AnsiWriter, AfterTheLastColumnTheNextCellNeedsAMove) {
  DrawnScreen drawn;
  drawn.screen.setChar(80, 1, 'X');
  drawn.screen.setChar(1, 2, 'Y');
  // The two cells are neighbours in drawing order, but the writer does not count on the terminal
  // to go on to the next row by itself.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(80, 1) + "X" + at(1, 2) + "Y");
}

// A wide character and its right half are written as the one character; a row that
// holds one is written whole where it changes, since a cell written over half of a wide
// character blanks the other half on the tty.
TEST(AnsiWriter, WritesAWideCharacterIntoItsTwoColumnsAndMarksWithTheirCharacter) {
  DrawnScreen drawn;
  drawn.screen.put(5, 1, Cell{U'日', 0x07});
  drawn.screen.put(6, 1, Cell{kRightHalf, 0x07});
  drawn.screen.put(7, 1, Cell{U'e', 0x07, {0x301, 0}});
  // The whole row adds up to 80 columns: four blanks, two for 日, one for e with its mark, and 73
  // blanks.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(1, 1) + "    日e\u0301" + std::string(73, ' '));
  drawn.screen.setChar(6, 1, U'x');  // the character loses its right half
  // The lone left half goes out as a one-column question mark, which keeps x in column 6. The row
  // is still written whole because its last picture held a wide character.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(1, 1) + "    ?xe\u0301" + std::string(73, ' '));
  drawn.screen.setChar(2, 1, U'y');
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(2, 1) + "y") << "no wide character in the row any more";
  // In the last column there is no room for it.
  drawn.screen.put(80, 2, Cell{U'日', 0x07});
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(80, 2) + "?");
}

TEST(AnsiWriter, InASmallerSetAWideCharacterIsAQuestionMarkAndABlank) {
  TextScreen screen;
  screen.setCursorVisible(false);
  AnsiWriter writer(TerminalCharset("ISO-8859-15"));
  writer.update(screen);
  screen.put(1, 1, Cell{U'日', 0x07});
  screen.put(2, 1, Cell{kRightHalf, 0x07});
  screen.put(3, 1, Cell{U'e', 0x07, {0x301, 0}});
  screen.put(4, 1, Cell{U'€', 0x07});
  // The right half becomes a blank of its own here, so the cells after it keep their columns: four
  // characters and 76 blanks make 80.
  EXPECT_EQ(writer.update(screen), at(1, 1) + "? ?\xA4" + std::string(76, ' '));
}

// DOS counts blue as 1 and red as 4, SGR the other way round, and green is 2 in both. Attribute 14
// on 1 is 8 + 6: 6 swaps to 3 and the 8 makes it bright, giving 93, while background 1 swaps to 4,
// giving 44. A bright background counts from 100.
TEST(AnsiWriter, MapsDosColoursToFixedSgrWithRedAndBlueSwapped) {
  const std::pair<std::uint8_t, std::string> cases[] = {
      {makeAttr(7, 0), "\x1b[37;40m"},   {makeAttr(14, 1), "\x1b[93;44m"}, {makeAttr(0, 2), "\x1b[30;42m"},
      {makeAttr(11, 3), "\x1b[96;46m"},  {makeAttr(12, 4), "\x1b[91;41m"}, {makeAttr(15, 5), "\x1b[97;45m"},
      {makeAttr(0, 6), "\x1b[30;43m"},   {makeAttr(8, 0), "\x1b[90;40m"},  {makeAttr(9, 15), "\x1b[94;107m"},
      {makeAttr(1, 12), "\x1b[34;101m"}, {makeAttr(4, 8), "\x1b[31;100m"}, {makeAttr(13, 10), "\x1b[95;102m"},
  };
  for (const auto& [attr, sgr] : cases) EXPECT_EQ(sgrFor(attr), sgr) << "attribute " << int(attr);
}

TEST(AnsiWriter, WritesCp437GlyphsAsUtf8) {
  const std::pair<std::uint8_t, std::string> cases[] = {
      {0x84, "ä"}, {0xE1, "ß"}, {0xC9, "╔"}, {0xCD, "═"}, {0xB3, "│"},      {0xDB, "█"},
      {0x01, "☺"}, {0x1B, "←"}, {0x00, " "}, {0x7F, "⌂"}, {0xFF, "\u00A0"}, {'~', "~"},
  };
  // A new screen for each byte leaves one changed cell in the output. Byte 0x00 is sent too,
  // although it shows as a blank like the cell before it.
  for (const auto& [byte, utf8] : cases) {
    DrawnScreen drawn;
    drawn.screen.setChar(2, 2, cp437Character(static_cast<char>(byte)));
    EXPECT_EQ(drawn.writer.update(drawn.screen), at(2, 2) + utf8) << "byte " << int(byte);
  }
}

TEST(AnsiWriter, PlacesAndShowsTheCursorOnlyWhenItChanges) {
  DrawnScreen drawn;
  drawn.screen.setCursor(10, 5);
  EXPECT_EQ(drawn.writer.update(drawn.screen), "") << "a hidden cursor is not moved";
  drawn.screen.setCursorVisible(true);
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(10, 5) + "\x1b[?25h");
  drawn.screen.setChar(1, 1, 'A');
  // Writing A moved the terminal's cursor, so it is put back, but not shown a second time.
  EXPECT_EQ(drawn.writer.update(drawn.screen), at(1, 1) + "A" + at(10, 5));
  drawn.screen.setCursorVisible(false);
  EXPECT_EQ(drawn.writer.update(drawn.screen), "\x1b[?25l");
}

TEST(AnsiWriter, InvalidateAndNoticeLeadToAFullRedraw) {
  DrawnScreen drawn;
  drawn.writer.invalidate();
  EXPECT_TRUE(drawn.writer.update(drawn.screen).starts_with(kClear));

  // At width 30 the first line ends after 26 characters, as `mindestens` would make it 37.
  EXPECT_EQ(drawn.writer.notice("Das Terminal ist zu klein: mindestens 80 x 25 Zeichen nötig.", 30),
            kClear + "\x1b[?25l" + at(1, 1) + "Das Terminal ist zu klein:" + at(1, 2) +
                "mindestens 80 x 25 Zeichen" + at(1, 3) + "nötig.");
  // A writer that has sent nothing yet gives the measure of a full picture.
  AnsiWriter fresh;
  const std::string fullPicture = fresh.update(drawn.screen);
  EXPECT_EQ(drawn.writer.update(drawn.screen), fullPicture) << "the whole picture again";
}

TEST(AnsiWriter, NoticeCutsAWordLongerThanTheWidth) {
  AnsiWriter writer;
  // The rest `gh` and `ij` with a blank between them would take five columns, so `ij` gets a line
  // of its own.
  EXPECT_EQ(writer.notice("abcdefgh ij", 3),
            kClear + "\x1b[?25l" + at(1, 1) + "abc" + at(1, 2) + "def" + at(1, 3) + "gh" + at(1, 4) + "ij");
}

}  // namespace
}  // namespace seitwerk
