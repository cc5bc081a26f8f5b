// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/page_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/program_end.h"
#include "platform/text/text_style.h"
#include "printer/channel/printer_channel.h"
#include "printer/pcl/printer_profile.h"
#include "printer/pcl/symbol_sets.h"
#include "support/kit_fixture.h"
#include "support/scripted_printer.h"

namespace seitwerk {
namespace {

using namespace std::string_literals;

// Ends a row on the wire. An empty row is sent as these two bytes alone, which is why the sizes
// below count two bytes per row.
const std::string kLineEnd = "\r\n";

std::string blanks(std::size_t n) { return std::string(n, ' '); }
// With n of 0 or less the result is empty, so sideWithRow also works for the first and the last
// row.
std::string emptyLines(int n) {
  std::string lines;
  for (int i = 0; i < n; ++i) lines += kLineEnd;
  return lines;
}

class PageImageTest : public ::testing::Test {
 protected:
  // 183 columns by 67 rows. The blank counts in the expected rows follow from this width, so
  // another size here would change nearly all of them.
  PageImageTest() { image.AtPrintSize(183, 67); }

  // Flushes the image and returns what reached the printer with this flush.
  std::string flush() {
    // The scripted printer gathers its bytes over the whole test, so the count before the flush
    // marks where this flush begins. That lets a test flush twice and compare.
    const std::size_t before = printer.taken.size();
    image.AtPrintFlush();
    return printer.text().substr(before);
  }
  // The bytes of a 67-row side whose row `row` is `rowBytes` (CR LF included) and
  // whose other rows are empty.
  static std::string sideWithRow(int row, const std::string& rowBytes) {
    // Rows count from 1: row 3 has two empty rows in front and 64 behind, 67 line ends in all with
    // the one in rowBytes.
    return emptyLines(row - 1) + rowBytes + emptyLines(67 - row);
  }

  // The order matters: the channel is built from the printer and the kit, and the image from the
  // channel, so each must stand after what it is given.
  testing::KitWorld io;
  testing::ScriptedPrinter printer;
  PrinterChannel channel{printer, io.kit};
  PageImage image{channel, io.kit};
};

// The row ends at column 173, where its trailing blanks are cut: 64 + 9 + 91 + 9 = 173 characters
// and the line end make 175 bytes. The other 66 rows add 132, which gives 307.
TEST_F(PageImageTest, TwoPageHeadersMakeA307ByteSide) {
  image.AtPrint(65, 3, "--   7 --");
  image.AtPrint(165, 3, "--   8 --");
  const std::string row3 = blanks(64) + "--   7 --" + blanks(91) + "--   8 --" + kLineEnd;
  ASSERT_EQ(row3.size(), 175u);
  const std::string sent = flush();
  EXPECT_EQ(sent, sideWithRow(3, row3));
  EXPECT_EQ(sent.size(), 307u);
}

TEST_F(PageImageTest, ControlStringGoesInFrontOfTheNextPrintableByteAndTheRowAtFullWidth) {
  // A NUL opens and closes a control string, so the literal needs the s suffix to keep its full
  // length. The control string takes no column: A and B fill 10 and 11, and C lands in 12.
  image.AtPrint(10, 4, "AB\0xyz\0CD"s);
  EXPECT_EQ(image.cell(12, 4), 'C');
  const std::string row4 = blanks(9) + "ABxyzCD" + blanks(170) + kLineEnd;
  // The row is not trimmed when it holds a control string: 183 cells, 3 control bytes and 2 for
  // the line end.
  ASSERT_EQ(row4.size(), 188u);
  EXPECT_EQ(flush(), sideWithRow(4, row4));
}

TEST_F(PageImageTest, ControlStringWithoutClosingDelimiterRunsToTheEndOfTheText) {
  image.AtPrint(10, 4, "A\0xyz"s);
  EXPECT_EQ(flush(), sideWithRow(4, blanks(9) + "A" + "xyz" + blanks(173) + kLineEnd));
}

TEST_F(PageImageTest, LaterControlStringsAreAnchoredByTheirDelimiterPositionInTheText) {
  // The second control string opens at position 6: anchored at column 15, while the C
  // that follows it lands in column 12.
  image.AtPrint(10, 4, "A\0x\0B\0y\0C"s);
  // The cells A, B and C lie in columns 10 to 12. The x is anchored at 11 and goes in front of B;
  // the y goes in front of the blank in column 15, after the blanks of 13 and 14.
  EXPECT_EQ(flush(), sideWithRow(4, blanks(9) + "A" + "xB" + "C" + "  " + "y " + blanks(168) + kLineEnd));
}

TEST_F(PageImageTest, ControlStringsOfARowAreSentInColumnOrder) {
  // Placed in the reverse of their column order, so sending them as they were placed would fail
  // here.
  image.AtPrint(20, 2, "\0b\0"s);
  image.AtPrint(10, 2, "\0a\0"s);
  EXPECT_EQ(flush(), sideWithRow(2, blanks(9) + "a " + blanks(9) + "b " + blanks(163) + kLineEnd));
}

TEST_F(PageImageTest, EmptyControlStringStillSendsTheRowAtFullWidth) {
  image.AtPrint(5, 6, "\0\0"s);
  // It counts as a control string although it adds no byte, and that alone keeps the row from
  // being trimmed to nothing.
  EXPECT_EQ(image.controlCount(), 1u);
  EXPECT_EQ(flush(), sideWithRow(6, blanks(183) + kLineEnd));
}

TEST_F(PageImageTest, ControlStringOutsideTheRowIsKeptButNotSent) {
  // Even an empty text makes the grid, as the EmptyText case below shows, and it sets no cell.
  image.AtPrint(1, 1, "");
  image.AtPrintControl(200, 5, "Q");
  image.AtPrintControl(0, 5, "Z");
  EXPECT_EQ(image.controlCount(), 2u);
  // Columns 200 and 0 lie outside 1 to 183, so neither Q nor Z goes out, yet both still make row 5
  // go out at full width.
  EXPECT_EQ(flush(), sideWithRow(5, blanks(183) + kLineEnd));
}

// Positions beyond 255 do not fold onto a smaller column or row of the grid.
TEST_F(PageImageTest, ControlPositionsAbove255StayWhereTheyWerePlaced) {
  image.AtPrint(1, 1, "");
  image.AtPrintControl(300, 5, "Q");  // 300 in 8 bits would be column 44
  image.AtPrintControl(300, 5, "R");
  image.AtPrintControl(7, 300, "S");  // row 300 in 8 bits would be row 44
  // R took the place of Q at the same position, so what is left is R and S.
  EXPECT_EQ(image.controlCount(), 2u);
  const std::string sent = flush();
  EXPECT_EQ(sent, sideWithRow(5, blanks(183) + kLineEnd));
  EXPECT_EQ(sent.find_first_of("QRS"), std::string::npos);
}

TEST_F(PageImageTest, ControlStringPlacedTwiceKeepsOnlyTheSecond) {
  image.AtPrint(10, 4, "\0one\0A"s);
  image.AtPrint(10, 4, "\0two\0B"s);
  EXPECT_EQ(image.controlCount(), 1u);
  // The second control string replaces the first at column 10, just as the cell B replaces A
  // there.
  EXPECT_EQ(flush(), sideWithRow(4, blanks(9) + "twoB" + blanks(173) + kLineEnd));
}

struct Placement {
  const char* name;
  int column;
  int row;
  std::string text;
  int sentRow;           // 0: every row empty
  std::string rowBytes;  // without CR LF
};

class PlacementTest : public PageImageTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, SendsTheCellsThatLieInsideTheGrid) {
  const Placement& p = GetParam();
  image.AtPrint(p.column, p.row, p.text);
  EXPECT_TRUE(image.hasGrid());
  // Row 0 stands for no row at all and needs its own branch: sideWithRow(0, ...) would give 68
  // line ends instead of 67.
  const std::string expected = p.sentRow == 0 ? emptyLines(67) : sideWithRow(p.sentRow, p.rowBytes + kLineEnd);
  EXPECT_EQ(flush(), expected);
}

// Column arithmetic: from 180 only four letters fit up to 183. From 0 the A falls in front of
// column 1. From -1 both A and B do, and 65535 read as a signed 16-bit number is that same -1. In
// the last case the tab ends the trimming, and the blanks before it stay.
INSTANTIATE_TEST_SUITE_P(
    PageImage, PlacementTest,
    ::testing::Values(Placement{"CutAtTheRightEdge", 180, 5, "ABCDEF", 5, blanks(179) + "ABCD"},
                      Placement{"ColumnZeroLosesTheFirstByte", 0, 5, "ABC", 5, "BC"},
                      Placement{"NegativeColumnWrapsIn16Bits", -1, 5, "ABC", 5, "C"},
                      Placement{"Column65535IsMinusOne", 65535, 5, "ABC", 5, "C"},
                      Placement{"RowZero", 1, 0, "ABC", 0, ""}, Placement{"RowBelowTheGrid", 1, 68, "ABC", 0, ""},
                      Placement{"EmptyText", 1, 1, "", 0, ""},
                      Placement{"TrailingBlanksTrimmed", 100, 7, "page line" + blanks(71), 7,
                                blanks(99) + "page line"},
                      Placement{"OnlyBlanksAreTrimmed", 1, 7, "AB  \x01  \t  ", 7, "AB  \x01  \t"}),
    [](const ::testing::TestParamInfo<Placement>& placement) { return placement.param.name; });

TEST_F(PageImageTest, LaterTextOverwritesCellsBlanksIncluded) {
  image.AtPrint(1, 1, "ABCDEF");
  image.AtPrint(3, 1, "  ");
  image.AtPrint(5, 1, "x");
  // The two blanks erase C and D, x replaces E, and F was not touched.
  EXPECT_EQ(flush(), sideWithRow(1, "AB  xF" + kLineEnd));
}

TEST_F(PageImageTest, NothingIsSentWithoutAGrid) {
  EXPECT_EQ(flush(), "");
  image.AtPrint(1, 1, "A");
  image.AtPrintFree();
  EXPECT_FALSE(image.hasGrid());
  EXPECT_EQ(flush(), "");
}

TEST_F(PageImageTest, FreeDiscardsTheControlStringsAndTheNextImageStartsBlank) {
  image.AtPrint(1, 1, "A\0ctl\0B"s);
  image.AtPrintFree();
  EXPECT_EQ(image.controlCount(), 0u);
  image.AtPrint(1, 2, "C");
  // Row 1 is empty again; a control string left over from the first image would have sent it at
  // full width.
  EXPECT_EQ(flush(), sideWithRow(2, "C" + kLineEnd));
}

TEST_F(PageImageTest, SizeChangeDiscardsTheImageAndAppliesToTheNextOne) {
  image.AtPrint(1, 1, "A\0ctl\0B"s);
  image.AtPrintSize(10, 2);
  EXPECT_FALSE(image.hasGrid());
  EXPECT_EQ(image.controlCount(), 0u);
  EXPECT_EQ(flush(), "");
  image.AtPrint(1, 1, "ABCDEFGHIJKL");
  // The new grid is 10 by 2: K and L are cut at the right edge, and the second row is empty.
  EXPECT_EQ(flush(), "ABCDEFGHIJ" + kLineEnd + kLineEnd);
}

TEST_F(PageImageTest, DefaultSizeIs80By66) {
  PageImage fresh(channel, io.kit);
  EXPECT_EQ(fresh.width(), 80);
  EXPECT_EQ(fresh.height(), 66);
  fresh.AtPrint(79, 66, "xyz");
  // Done by hand because flush() sends the fixture's image, not this one. Both share the printer,
  // so the offset is needed here too.
  const std::size_t before = printer.taken.size();
  fresh.AtPrintFlush();
  EXPECT_EQ(printer.text().substr(before), emptyLines(65) + blanks(78) + "xy" + kLineEnd);
}

TEST_F(PageImageTest, SecondFlushSendsTheSameBytes) {
  image.AtPrint(20, 2, "\0b\0X"s);
  image.AtPrint(10, 2, "\0a\0Y"s);
  image.AtPrint(65, 3, "--   1 --");
  const std::string first = flush();
  // Sending uses up neither cells nor control strings, and the order of the control strings holds
  // on the second pass.
  EXPECT_EQ(flush(), first);
}

TEST_F(PageImageTest, FlushTurnsPrintingOnAndRestoresTheSwitch) {
  image.AtPrint(1, 1, "A");
  for (bool before : {false, true}) {
    // With the switch off beforehand the bytes must still arrive, and the switch must be off again
    // afterwards.
    channel.setPrintingOn(before);
    EXPECT_EQ(flush(), sideWithRow(1, "A" + kLineEnd)) << "PrintingOn was " << before;
    EXPECT_EQ(channel.PrintingOn(), before);
  }
}

TEST_F(PageImageTest, GridLargerThanOneBlockEndsTheProgramWith217) {
  // Setting the size does not fail yet; the error comes with the first AtPrint, which makes the
  // grid.
  image.AtPrintSize(256, 256);  // 65536 bytes, one more than a block holds
  try {
    image.AtPrint(1, 1, "A");
    FAIL() << "AtPrint returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status(), 217);
    EXPECT_EQ(io.kit.error().code, 217);
    EXPECT_EQ(io.kit.error().message, "[AtPrint]");
  }
  EXPECT_TRUE(printer.taken.empty());
}

TEST_F(PageImageTest, LargestBlockIsAccepted) {
  image.AtPrintSize(255, 257);  // 65535 bytes
  // The last cell of the grid, to show that the whole block can be used.
  image.AtPrint(255, 257, "Z");
  EXPECT_EQ(image.cell(255, 257), 'Z');
}

// Each byte placed is the CP437 character it stands for, and goes out as that byte.
TEST_F(PageImageTest, EveryBytePlacedGoesOutAsItWasPlaced) {
  // Byte 0 is left out because it would open a control string. The other 255 fill row 1 with 183
  // and row 2 with 72, and since row 1 starts with byte 1, each byte there stands in the column of
  // its own value.
  std::string all;
  for (int byte = 1; byte <= 0xFF; ++byte) all.push_back(static_cast<char>(byte));
  image.AtPrint(1, 1, all.substr(0, 183));
  image.AtPrint(1, 2, all.substr(183));
  EXPECT_EQ(image.cell(0x84, 1), U'ä');
  EXPECT_EQ(flush(), all.substr(0, 183) + kLineEnd + all.substr(183) + kLineEnd + emptyLines(65));
}

// An output that draws the characters gets the side as its cells, and no byte of it;
// one that cannot tell yet gets both.
TEST_F(PageImageTest, AnOutputThatDrawsGetsTheCells) {
  // Keeps a copy of each side it is handed; form can be changed between flushes to choose what the
  // next side is sent as.
  struct DrawingPrinter : testing::ScriptedPrinter {
    SideForm formOfNextSide() override { return form; }
    void takeSide(const CellGrid& side) override { sides.push_back(side); }
    SideForm form = SideForm::Characters;
    std::vector<CellGrid> sides;
  };
  DrawingPrinter drawing;
  PrinterChannel drawingChannel{drawing, io.kit};
  PageImage side{drawingChannel, io.kit};
  side.AtPrintSize(12, 2);
  side.AtPrint(1, 1, "\x84\x1B");
  // UTF-8 text: the euro sign takes column 4, the wide character 6 and 7, and the e column 8,
  // where the combining accent joins it without a column of its own. The ! follows in 9.
  side.AtPrintCharacters(4, 1, "€ 日e\xCC\x81!");
  side.AtPrintControl(1, 2, "\x1B(s3B");
  side.AtPrintFlush();
  ASSERT_EQ(drawing.sides.size(), 1u);
  EXPECT_TRUE(drawing.taken.empty());
  const CellGrid& cells = drawing.sides[0];
  std::u32string row;
  for (const TextCell& cell : cells.row(0)) row.push_back(cell.character);
  EXPECT_EQ(row, U"ä← € 日" + std::u32string(1, TextCell::kWideTail) + U"e!   ");
  EXPECT_EQ(cells.joinedMarks(cells.row(0)[7]), U"\u0301");

  drawing.form = SideForm::Both;
  side.AtPrintFlush();
  EXPECT_EQ(drawing.sides.size(), 2u);
  // The euro sign and the wide character go out as ?, the wide one with a blank for its second
  // column, and the accent is dropped, so the columns hold. The control string on row 2 shows up
  // here only, as bytes.
  EXPECT_EQ(drawing.text(), "\x84\x1B ? ? e!" + kLineEnd + "\x1B(s3B" + blanks(12) + kLineEnd);
}

// A styled page line: each cell takes its style, its colour only where the image keeps
// colours; the laser turns bold, italic and underline on and off where they change and
// off behind the line, the DeskJet bold and underline alone, and no character leaves
// its column.
TEST_F(PageImageTest, StyledCharactersKeepTheirColumnsAndPrintTheirEmphasis) {
  const std::string bold = styleMark(TextStyle{true, false, false, {}});
  // A style mark takes no column and holds until the next one: a is plain, bc bold, "d e" and the
  // euro sign italic, underlined and coloured, and f in column 8 is plain again.
  const std::string line = "a" + bold + "bc" + styleMark(TextStyle{false, true, true, 0xCD0000}) + "d e\u20AC" +
                           styleMark(TextStyle{}) + "f";
  struct Case {
    PclProfile profile;
    std::string row;
  };
  // The laser sends the euro sign as 0x80 between two symbol set switches, the second of them
  // behind the f. The DeskJet sends ? and no italic codes.
  const Case cases[] = {
      {PclProfile::Laser, "a\x1B(s3Bbc\x1B(s0B\x1B(s1S\x1B&d0Dd e\x1B(19U\x80\x1B(s0S\x1B&d@f\x1B(10U" + blanks(2) +
                              "\x1B(s3Bx\x1B(s0B" + blanks(1)},
      {PclProfile::DeskJet, "a\x1B(s3Bbc\x1B(s0B\x1B&d0Dd e?\x1B&d@f" + blanks(2) + "\x1B(s3Bx\x1B(s0B" + blanks(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(pclProfileName(c.profile)));
    const PrinterProfile profile = printerProfile(c.profile, PaperSize::A4);
    // Setting the size also drops the image of the previous pass, so each profile starts on a
    // blank row.
    image.AtPrintSize(12, 1);
    image.setTextEncoding(PclCellText(symbolSetChoice(profile.kind, profile), profile.commandBytes,
                                      profile.emphasis));
    image.AtPrintCharacters(1, 1, line);
    image.AtPrintCharacters(11, 1, bold + "x");
    // Rows and cells of the grid count from 0 here, while AtPrint counts from 1: index 1 is the b
    // in column 2.
    EXPECT_EQ(image.cells().row(0)[1].style, TextStyle(TextStyle{true, false, false, {}}));
    EXPECT_EQ(image.cells().row(0)[4].style, TextStyle(TextStyle{false, true, true, {}}));  // no colour kept
    EXPECT_EQ(flush(), c.row + kLineEnd);
  }
  image.setColours(true);
  // The cells placed so far were stored without colour, so the line is placed afresh on a new
  // image.
  image.AtPrintFree();
  image.AtPrintCharacters(1, 1, line);
  EXPECT_EQ(image.cells().row(0)[4].style.colour, 0xCD0000u);
  // An underlined blank is no trailing blank of the row.
  EXPECT_FALSE(image.cells().row(0)[5].blank());
}

}  // namespace
}  // namespace seitwerk
