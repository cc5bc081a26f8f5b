// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_text.h"

#include <gtest/gtest.h>

#include <string>

#include "printer/channel/printer_channel.h"
#include "printer/page_image.h"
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
  // 13 bytes, so three blanks fill the 16 cells when it goes out as glyphs; sent raw, the row gets
  // no padding.
  const std::string pjl = "\x1B%-12345X@PJL";
  // The prefix ESC &p1X announces one byte of print data and takes no cell: the first text fills 7
  // cells, leaving 9 blanks. Bytes 0x14 and 0x15 go without it, and NUL becomes a question mark
  // even under Glyph. The s suffix keeps that NUL from ending the string early.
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
  // Each case gets its own printer, because text() returns all it has received and would otherwise
  // include earlier rows.
  for (const Case& c : cases) {
    testing::KitWorld io;
    testing::ScriptedPrinter printer;
    PrinterChannel channel{printer, io.kit};
    PageImage image{channel, io.kit};
    image.AtPrintSize(16, 1);
    placeText(image, 1, 1, c.text, c.commandBytes);
    image.AtPrintFlush();
    EXPECT_EQ(printer.text(), c.sent) << c.text;
  }
}

}  // namespace
}  // namespace seitwerk
