// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace seitwerk {
namespace {

using E = SourceEncoding;

struct Case {
  std::string bytes;
  SourceEncoding encoding;
  std::string cp437;
};

TEST(TextDecoder, EachEncodingGivesTheCp437FormOfItsText) {
  const Case cases[] = {
      // UTF-8 umlauts, read as UTF-8 by Auto; forced to CP437 they stay bytes.
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       E::Auto,
       "Gr\x81\xE1"
       "e"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       E::Utf8,
       "Gr\x81\xE1"
       "e"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       E::Cp437,
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      // The euro sign and a CJK character have no CP437 form; nothing is dropped.
      {"5 \xE2\x82\xAC, \xE6\x97\xA5.", E::Auto, "5 ?, ?."},
      // Typographic quotes, dashes, the ellipsis and the no-break space.
      {"\xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\x9D \xE2\x80\x9A"
       "a\xE2\x80\x98\xE2\x80\x99",
       E::Utf8, "\"Zitat\" \" 'a''"},
      {"a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c\xE2\x80\xA6\xC2\xA0"
       "d",
       E::Utf8, "a-b-c... d"},
      // Section sign and pilcrow keep their CP437 bytes; other control glyphs do not
      // become control codes (a left arrow would be ESC).
      {"\xC2\xA7 3 \xC2\xB6 \xE2\x86\x90", E::Utf8, "\x15 3 \x14 ?"},
      // Ill-formed UTF-8: Auto takes the text as CP437, forced UTF-8 shows '?'.
      {"\xC3\xA4 Gr\xFC\xDF"
       "e",
       E::Auto,
       "\xC3\xA4 Gr\xFC\xDF"
       "e"},
      {"\xC3\xA4 Gr\xFC\xDF"
       "e",
       E::Utf8, "\x84 Gr??e"},
      {"a\xC0\xAF"
       "b\xED\xA0\x80"
       "c\xE0\x80\x9B"
       "d",
       E::Utf8, "a??b???c???d"},
      {"Ende\xC3", E::Utf8, "Ende?"},  // cut by the end of the text
      // Plain ASCII, or CP437 umlauts, are CP437 for Auto: byte for byte as they are.
      {"Gr\x81\xE1"
       "e \x84\x94\x81",
       E::Auto,
       "Gr\x81\xE1"
       "e \x84\x94\x81"},
      {"plain text\r\n", E::Auto, "plain text\r\n"},
      // Latin-9 and CP850 umlauts; Latin-9's euro, C1 controls and CP850's slashed o.
      {"Gr\xFC\xDF"
       "e \xC4\xD6\xDC \xA4 \x80 \xA0",
       E::Latin9,
       "Gr\x81\xE1"
       "e \x8E\x99\x9A ? ?  "},
      {"Gr\x81\xE1"
       "e \x8E\x99\x9A \x9B \xD4",
       E::Cp850,
       "Gr\x81\xE1"
       "e \x8E\x99\x9A ? ?"},
      // A byte-order mark at the start is dropped; elsewhere it is a character CP437
      // has not. Forced CP437 keeps its bytes.
      {"\xEF\xBB\xBFHallo", E::Auto, "Hallo"},
      {"\xEF\xBB\xBFHallo \xEF\xBB\xBF", E::Utf8, "Hallo ?"},
      {"\xEF\xBB\xBFHallo", E::Cp437, "\xEF\xBB\xBFHallo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeText(c.bytes, c.encoding), c.cp437)
        << testing::PrintToString(std::string(c.bytes)) << " as " << static_cast<int>(c.encoding);
}

// Character 26 is the DOS end of file: it ends a CP437 or CP850 text there, and the
// decoder says whether anything but more of them followed. In UTF-8 and Latin-9 it is
// a control code like the others; Auto reads a text as UTF-8 only with UTF-8 in it.
TEST(TextDecoder, CharacterTwentySixEndsOnlyADosText) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  struct EndCase {
    std::string bytes;
    SourceEncoding encoding;
    std::string cp437;
    bool ended;
    bool textAfterEnd;
  };
  const EndCase cases[] = {
      {"ab\x1A"
       "cd",
       E::Cp437, "ab", true, true},
      {"\x84\x1A"
       "cd",
       E::Cp850, "\x84", true, true},
      {"ab\x1A\x1A\x1A", E::Cp437, "ab", true, false},  // padded to its record
      {"ab\x1A", E::Cp437, "ab", true, false},
      {"\xC3\xA4\x1A"
       "cd",
       E::Utf8,
       "\x84\x1A"
       "cd",
       false, false},
      {"\xE4\x1A"
       "cd",
       E::Latin9,
       "\x84\x1A"
       "cd",
       false, false},
      {"ab\x1A"
       "cd",
       E::Auto, "ab", true, true},  // ASCII with its end mark: a DOS text
      {"ab\x1A"
       "c\xC3\xA4",
       E::Auto,
       "ab\x1A"
       "c\x84",
       false, false},
      {"\xC3\xA4\x1A"
       "cd",
       E::Auto,
       "\x84\x1A"
       "cd",
       false, false},
      {"\x84\x1A"
       "cd",
       E::Auto, "\x84", true, true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " as " + std::to_string(static_cast<int>(c.encoding)));
    TextDecoder decoder(c.encoding);
    std::string out;
    decoder.decode(c.bytes, out);
    decoder.finish(out);
    EXPECT_EQ(out, c.cp437);
    EXPECT_EQ(decoder.ended(), c.ended);
    EXPECT_EQ(decoder.textAfterEnd(), c.textAfterEnd);
  }
}

// The end gives out what the overstrike holds at once, and nothing after it.
TEST(TextDecoder, TheEndMarkEndsTheOutputAtOnce) {
  TextDecoder decoder(E::Cp437);
  std::string out;
  decoder.decode("ab\x1A", out);
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(decoder.textAfterEnd());
  decoder.decode(
      "\x1A"
      "cd",
      out);
  EXPECT_EQ(out, "ab");
  EXPECT_TRUE(decoder.textAfterEnd());
}

TEST(TextDecoder, OverstrikeKeepsTheSecondCharacterInEveryEncoding) {
  const Case cases[] = {
      {"N\bNA\bAM\bME\bE", E::Cp437, "NAME"},           // bold
      {"_\bl_\bs", E::Cp437, "ls"},                     // underlined
      {"N\bN\bN", E::Cp437, "N"},                       // struck three times
      {"_\b\xC3\xA4_\b\xC3\xB6", E::Auto, "\x84\x94"},  // underlined UTF-8 umlauts
      {"_\b\xFC", E::Latin9, "\x81"},
      {"\bx\r\n\bx", E::Cp437, "\bx\r\n\bx"},      // nothing before the backspace
      {"a\b\r\nb\b", E::Cp437, "a\b\r\nb\b"},      // nothing after it
      {"\t\bx a\b\bb", E::Cp437, "\t\bx a\b\bb"},  // a tab or a backspace is no character
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeText(c.bytes, c.encoding), c.cp437) << testing::PrintToString(std::string(c.bytes));
}

// Whatever the chunks, the text decodes the same: a sequence or an overstrike cut by a
// chunk's end is joined with the next chunk.
TEST(TextDecoder, ChunkBoundariesChangeNothing) {
  const std::string text =
      "\xEF\xBB\xBF"
      "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80_\b\xC3\xBC"
      "N\bN\xC3";
  for (const E encoding : {E::Auto, E::Utf8, E::Cp437}) {
    const std::string whole = decodeText(text, encoding);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second = cut; second <= text.size(); ++second) {
        TextDecoder decoder(encoding);
        std::string out;
        decoder.decode(std::string_view(text).substr(0, cut), out);
        decoder.decode(std::string_view(text).substr(cut, second - cut), out);
        decoder.decode(std::string_view(text).substr(second), out);
        decoder.finish(out);
        ASSERT_EQ(out, whole) << "cut at " << cut << " and " << second;
      }
    }
  }
  EXPECT_EQ(decodeText(text, E::Utf8), "a\x84??\x81N?");
}

TEST(TextDecoder, AutoDecidesOnTheWindowFromTheFirstNonAsciiByte) {
  constexpr std::size_t window = TextDecoder::kDetectionWindow;
  const std::string head(window, 'a');  // ASCII before the window decides nothing
  const Case cases[] = {
      {head + "\xC3\xA4", E::Auto, head + "\x84"},
      {head + "\x84", E::Auto, head + "\x84"},
      // A sequence cut by the window's end counts as well-formed ...
      {"\xC3\xA4" + std::string(window - 3, 'b') + "\xC3\xA4", E::Auto,
       "\x84" + std::string(window - 3, 'b') + "\x84"},
      // ... one cut by the text's end does not.
      {"abc\xC3", E::Auto, "abc\xC3"},
      // After the window the decision stands: UTF-8 seen, a later ill-formed byte is a '?' ...
      {"\xC3\xA4" + head + "\xFF", E::Auto, "\x84" + head + "?"},
      // ... CP437 seen, later UTF-8 stays bytes.
      {"\x84" + head + "\xC3\xA4", E::Auto, "\x84" + head + "\xC3\xA4"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeText(c.bytes, c.encoding), c.cp437) << c.bytes.substr(0, 8);
}

// The decoder holds back at most the window: ASCII goes out at once, the window's
// bytes when it is full.
TEST(TextDecoder, AutoHoldsOnlyTheWindow) {
  constexpr std::size_t window = TextDecoder::kDetectionWindow;
  TextDecoder decoder(E::Auto);
  std::string out;
  decoder.decode("plain ", out);
  EXPECT_EQ(out, "plain");  // the last byte waits for a possible backspace
  decoder.decode("\xC3\xA4" + std::string(window - 3, 'x'), out);
  EXPECT_EQ(out, "plain");
  EXPECT_EQ(decoder.encoding(), E::Auto);
  decoder.decode("yz", out);
  EXPECT_EQ(decoder.encoding(), E::Utf8);
  EXPECT_EQ(out, "plain \x84" + std::string(window - 3, 'x') + "y");
}

}  // namespace
}  // namespace seitwerk
