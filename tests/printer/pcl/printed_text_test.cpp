// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/printed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

// Converts one string under three command byte choices; the literals are split after 1B because
// the E would otherwise be read as a further hex digit of the escape.
TEST(PrintedText, AStreamCarriesTheGlyphsBehindTransparentPrintData) {
  const std::string text =
      "A\x1B"
      "E\x15\x7F\x0C";
  EXPECT_EQ(printedText(text, TextCommandBytes::Glyph),
            "A\x1B&p1X\x1B"
            "E\x15\x1B&p1X\x7F\x1B&p1X\x0C");
  EXPECT_EQ(printedText(text, TextCommandBytes::QuestionMark), "A?E\x15??");
  EXPECT_EQ(printedText(text, TextCommandBytes::Raw), text);
}

}  // namespace
}  // namespace seitwerk
