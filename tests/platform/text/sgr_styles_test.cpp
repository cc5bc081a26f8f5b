// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/sgr_styles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/source_decoder.h"

namespace seitwerk {
namespace {

// The marks of the styles the cases use.
const std::string kPlain = "\u0086\u0087", kBold = "\u0086b\u0087", kRed = "\u0086#cd0000\u0087",
                  kGreen = "\u0086#00cd00\u0087";

std::string styles(std::string_view text, std::size_t piece) {
  SgrStyles sgr;
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += piece) sgr.apply(text.substr(at, piece), out);
  sgr.finish(out);
  return out;
}

// Each colour sequence sets its styles on the characters after it and goes; a line
// sets its style again behind its end.
TEST(SgrStyles, ColourSequencesBecomeTheStylesOfTheCharactersAfterThem) {
  struct Case {
    std::string text;
    std::string styled;
  };
  const Case cases[] = {
      {"\x1B[1mbold\x1B[0m x", kBold + "bold" + kPlain + " x"},
      {"\x1B[31mred\x1B[m", kRed + "red"},
      {"\x1B[1;4;3mX\x1B[22mY\x1B[24;23mZ", "\u0086bui\u0087X\u0086ui\u0087Y" + kPlain + "Z"},
      {"\x1B[01;31mA\x1B[39mB\x1B[mC", "\u0086b#cd0000\u0087A" + kBold + "B" + kPlain + "C"},
      {"\x1B[92mg\x1B[38;5;196mr\x1B[38;5;21mb\x1B[38;5;244mw",
       "\u0086#00ff00\u0087g\u0086#ff0000\u0087r\u0086#0000ff\u0087b\u0086#808080\u0087w"},
      {"\x1B[38;2;1;2;300mT", "\u0086#0102ff\u0087T"},
      // The background goes, with the parameters of its colour.
      {"\x1B[41;48;5;1;48;2;1;2;3mx\x1B[44;1mB", "x" + kBold + "B"},
      {"\x1B[32m+a\n+b\x1B[m\r\nc", kGreen + "+a\n" + kGreen + "+b" + kPlain + "\r\nc"},
      // Any other escape sequence stays as its characters.
      {"\x1B[K\x1B(10U\x1B[1;2H\x1B"
       "E\x1B[1x\x1B[31",
       "\x1B[K\x1B(10U\x1B[1;2H\x1B"
       "E\x1B[1x\x1B[31"},
      {"\x1B\x1B[1mA\x1B", "\x1B" + kBold + "A\x1B"},
      {"\x1B[" + std::string(70, '1') + "mx", "\x1B[" + std::string(70, '1') + "mx"},
      // The overstrike's bold comes in as marks, and goes out with the colour.
      {kBold + "B" + kPlain + "\x1B[31m" + kBold + "C" + kPlain + "D",
       kBold + "B\u0086b#cd0000\u0087C" + kRed + "D"},
      {"\u00FC\u0106\x1B[1m\u00FC", "\u00FC\u0106" + kBold + "\u00FC"},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, c.text.size()}) {
      if (piece < c.text.size() && c.text.find("\u0086") != std::string::npos) continue;  // marks come whole
      EXPECT_EQ(styles(c.text, piece), c.styled) << c.text << " in pieces of " << piece;
    }
  }
}

// In the decoder: read as styles or, plain, as the characters they are; the overstrike
// and the colours together.
TEST(SgrStyles, TheDecoderReadsThemAsStylesOrAsCharacters) {
  const std::string text = "\x1B[31mB\bB\x1B[m\n";
  EXPECT_EQ(decodeSource(text, SourceEncoding::Utf8, SourceReading{}), "\u0086b#cd0000\u0087B" + kPlain + "\n");
  EXPECT_EQ(decodeSource(text, SourceEncoding::Cp437,
                         SourceReading{OverstrikeReading::Plain, EscapeReading::Styles}),
            kRed + "B" + kPlain + "\n");
  EXPECT_EQ(decodeSource(text, SourceEncoding::Utf8,
                         SourceReading{OverstrikeReading::Emphasis, EscapeReading::Glyphs}),
            "\x1B[31m" + kBold + "B" + kPlain + "\x1B[m\n");
  EXPECT_EQ(decodeSource(text, SourceEncoding::Auto, kPlainReading), "\x1B[31mB\x1B[m\n");
}

}  // namespace
}  // namespace seitwerk
