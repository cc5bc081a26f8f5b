// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text_style.h"
#include "printer/channel/printer_channel.h"
#include "printer/page_image.h"
#include "printer/pcl/cell_text.h"
#include "printer/pcl/symbol_sets.h"
#include "support/kit_fixture.h"
#include "support/scripted_printer.h"

namespace seitwerk {
namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  TextCommandBytes commandBytes;
  std::string sent;  // the row as it reaches the printer
};

// A row of 16 cells; one that carries transparent print data goes out at full width.
TEST(PlaceText, NoByteOfTheTextReachesThePrinterAsACommandUnlessItPassesRaw) {
  const std::string pjl = "\x1B%-12345X@PJL";
  const Case cases[] = {
      {"A\x1B"
       "E\x15\x14\x7F"
       "B",
       TextCommandBytes::Glyph,
       "A\x1B&p1X\x1B"
       "E\x15\x14\x1B&p1X\x7F"
       "B" +
           std::string(9, ' ') + "\r\n"},
      {pjl, TextCommandBytes::Glyph, "\x1B&p1X" + pjl + "   \r\n"},
      {"\x16\x1A\x1F\x0C\x00|"s, TextCommandBytes::Glyph,
       "\x1B&p1X\x16\x1B&p1X\x1A\x1B&p1X\x1F\x1B&p1X\x0C?|" + std::string(10, ' ') + "\r\n"},
      {"A\x1B"
       "E\x15\x14\x7F"
       "B",
       TextCommandBytes::QuestionMark, "A?E\x15\x14?B\r\n"},
      {pjl, TextCommandBytes::Raw, pjl + "\r\n"},
      {"\x84\x15 12 BGB  ", TextCommandBytes::Glyph, "\x84\x15 12 BGB\r\n"},  // as ever: trimmed
  };
  for (const Case& c : cases) {
    testing::KitWorld io;
    testing::ScriptedPrinter printer;
    PrinterChannel channel{printer, io.kit};
    PageImage image{channel, io.kit};
    image.AtPrintSize(16, 1);
    const PrinterProfile deskJet = printerProfile(PclProfile::DeskJet, PaperSize::A4);
    image.setTextEncoding(PclCellText(symbolSetChoice(PclProfile::DeskJet, deskJet), c.commandBytes));
    placeText(image, 1, 1, c.text, c.commandBytes);
    image.AtPrintFlush();
    EXPECT_EQ(printer.text(), c.sent) << c.text;
  }
}

// A page line of characters, placed as its cells and encoded as the image is flushed: in the laser's sets, each changed to where it is needed and
// PC-8 selected again behind the line (past the row's last cell, or in front of the
// next line's own commands); on the DeskJet in PC-8, '?' for the rest.
TEST(PlaceCharacters, EachCharacterGoesOutInASetThatHoldsItOrAsAQuestionMark) {
  const PrinterProfile laser = printerProfile(PclProfile::Laser, PaperSize::A4);
  const PrinterProfile deskJet = printerProfile(PclProfile::DeskJet, PaperSize::A4);
  struct CharacterCase {
    const PrinterProfile& profile;
    std::string left, right;  // two lines of 4 columns side by side on a row of 8
    std::string sent;
    std::u32string unprintable;
  };
  const CharacterCase cases[] = {
      {laser, "a\u00FCb", "",
       "a\x81"
       "b\r\n",
       U""},  // PC-8's own: as ever
      {laser, "5 €", "x", "5 \x1B(19U\x80\x1B(10U x   \r\n", U""},
      // Lines padded to their width, as the page's are: the blanks stay in the set.
      {laser, "€   ", "€   ", "\x1B(19U\x80   \x1B(10U\x1B(19U\x80   \x1B(10U\r\n", U""},
      // ESC is PC-8's arrow, behind transparent print data.
      {laser, "Ж\x1B", "", "\x1B(9R\x1B(s24579T\xC6\x1B(10U\x1B(s3T\x1B&p1X\x1B      \r\n", U""},
      {deskJet, "€日x", "e\u0301„", "?? xe\"\r\n", U"\u0301€日"},
      // Style marks print as nothing here, in no column, and are not counted.
      {laser, styleMark(TextStyle{true, false, false, {}}) + "a\u00FCb" + styleMark({}),
       styleMark(TextStyle{false, false, true, {}}) + "€",
       "a\x81"
       "b \x1B(19U\x80\x1B(10U   \r\n",
       U""},
      {deskJet, styleMark(TextStyle{false, true, false, {}}) + "ab", "", "ab\r\n", U""},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.left + " | " + c.right);
    testing::KitWorld io;
    testing::ScriptedPrinter printer;
    PrinterChannel channel{printer, io.kit};
    PageImage image{channel, io.kit};
    image.AtPrintSize(8, 1);
    const PclCellText text(symbolSetChoice(c.profile.kind, c.profile), c.profile.commandBytes);
    image.setTextEncoding(text);
    const auto prints = [&](char32_t character) { return text.prints(character); };
    std::u32string unprintable;
    placeCharacters(image, 5, 1, c.right, prints, unprintable);
    placeCharacters(image, 1, 1, c.left, prints, unprintable);
    image.AtPrintFlush();
    EXPECT_EQ(printer.text(), c.sent);
    EXPECT_EQ(unprintable, c.unprintable);
  }
}

}  // namespace
}  // namespace seitwerk
