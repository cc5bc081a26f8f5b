// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/source_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace seitwerk {
namespace {

using E = SourceEncoding;
using namespace std::string_literals;

struct Case {
  std::string bytes;
  SourceEncoding encoding;
  std::string utf8;
};

std::string decodeInPieces(std::string_view bytes, SourceEncoding encoding, std::size_t piece) {
  SourceDecoder decoder(encoding);
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.decode(bytes.substr(at, piece), out);
  decoder.finish(out);
  return out;
}

TEST(SourceDecoder, EachEncodingGivesTheCharactersOfItsText) {
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e 5 \xE2\x82\xAC \xE6\x97\xA5",
       E::Auto, "Grüße 5 € 日"},
      {"\xE2\x80\x9EZitat\xE2\x80\x9C \xF0\x9F\x98\x80", E::Utf8, "„Zitat“ 😀"},
      // Ill-formed sequences and C1 control codes are '?', in UTF-8 and every single-byte set.
      {"a\xC0\xAF"
       "b\xC2\x85"
       "c\xC3",
       E::Utf8, "a??b?c?"},
      {"Gr\xFC\xDF"
       "e \xA4 \xBD \x80",
       E::Latin9, "Grüße € œ ?"},
      {"\x80 \x84 \x93x\x94 \x96 \x81", E::Cp1252, "€ „ “x” – ?"},
      {"Gr\x81\xE1"
       "e \xC9\xCD\xBB \x14 \x15 \x1B \xFF",
       E::Cp437, "Grüße ╔═╗ \x14 \x15 \x1B \u00A0"},
      {"\x9B \xD5 \xF4 \xF5", E::Cp850, "ø ı ¶ §"},
      // Auto: CP437 where the bytes are not UTF-8, so its box drawing reaches the page.
      {"Gr\x81\xE1"
       "e \xC4\xC4",
       E::Auto, "Grüße ──"},
      // UTF-16 after its mark, in either order, with a surrogate pair; the mark is dropped.
      {"\xFF\xFE"
       "A\0\xAC\x20\x3D\xD8\x00\xDE"s,
       E::Auto, "A€😀"},
      {"\xFE\xFF"
       "\0A\x20\xAC\xD8\x3D\xDE\x00"s,
       E::Auto, "A€😀"},
      // An unpaired surrogate, a unit cut by the end, a 26 that ends nothing.
      {"\xFF\xFE"
       "\x00\xDCx\0\x1A\0y"s,
       E::Auto, "?x\x1A?"},
      // The mark only counts at the very start: after ASCII the bytes are CP437's.
      {"a\xFF\xFE", E::Auto, "a\u00A0■"},
      // UTF-8 read as UTF-8 by Auto; forced to CP437 its bytes are CP437's characters.
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       E::Cp437, "Gr├╝├ƒe"},
      // Ill-formed UTF-8: Auto takes the text as CP437, forced UTF-8 shows '?', for an
      // overlong form and a surrogate too.
      {"\xC3\xA4 Gr\xFC\xDF"
       "e",
       E::Auto, "├ñ Grⁿ▀e"},
      {"\xC3\xA4 Gr\xFC\xDF"
       "e",
       E::Utf8, "ä Gr??e"},
      {"a\xC0\xAF"
       "b\xED\xA0\x80"
       "c\xE0\x80\x9B"
       "d",
       E::Utf8, "a??b???c???d"},
      {"\xC2\xA7 3 \xC2\xB6 \xE2\x86\x90", E::Utf8, "§ 3 ¶ ←"},
      // Latin-9's C1 controls and no-break space; CP850's letters that CP437 lacks.
      {"\xC4\xD6\xDC \x80 \xA0", E::Latin9, "ÄÖÜ ? \u00A0"},
      {"\x8E\x99\x9A \x9B \xD4", E::Cp850, "ÄÖÜ ø È"},
      // A byte-order mark at the start is dropped, elsewhere it is a character; forced
      // CP437 keeps its bytes' characters.
      {"\xEF\xBB\xBFHallo", E::Auto, "Hallo"},
      {"\xEF\xBB\xBFHallo \xEF\xBB\xBF", E::Utf8, "Hallo \uFEFF"},
      {"\xEF\xBB\xBFHallo", E::Cp437, "∩╗┐Hallo"},
      {"plain text\r\n", E::Auto, "plain text\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeSource(c.bytes, c.encoding), c.utf8)
        << testing::PrintToString(c.bytes) << " as " << static_cast<int>(c.encoding);
    for (std::size_t piece = 1; piece <= 3; ++piece)
      EXPECT_EQ(decodeInPieces(c.bytes, c.encoding, piece), c.utf8) << testing::PrintToString(c.bytes);
  }
}

TEST(SourceDecoder, AutoDecidesOnUtf16AtItsMarkAndStreams) {
  SourceDecoder decoder(E::Auto);
  std::string out;
  decoder.decode(
      "\xFF\xFE"
      "H\0i\0"s,
      out);
  EXPECT_EQ(decoder.encoding(), E::Utf16Le);
  EXPECT_EQ(out, "H");  // the last character waits for a backspace that may follow
  decoder.decode("\x08\0!\0"s, out);
  decoder.finish(out);
  EXPECT_EQ(out, "H!");  // overstrike works on characters, in UTF-16 too
}

TEST(SourceDecoder, OverstrikeKeepsTheSecondCharacterOfAnySize) {
  EXPECT_EQ(decodeSource("\xE2\x82\xAC\b\xE2\x82\xAC \xC3\xA4\b_ _\b\xE6\x97\xA5", E::Utf8), "€ _ 日");
  EXPECT_EQ(decodeSource("\n\b\xC3\xA4", E::Utf8), "\n\bä");  // nothing to strike over
}

// Read as emphasis, a character struck over itself is bold, one struck over an
// underscore underlined, and both together both; the marks go out only where the style
// changes, and a line end is plain. Any other overstrike is its last character alone.
TEST(SourceDecoder, OverstrikeReadAsEmphasisGivesBoldAndUnderline) {
  const std::string bold = "\u0086b\u0087", underline = "\u0086u\u0087", both = "\u0086bu\u0087",
                    plain = "\u0086\u0087";
  struct EmphasisCase {
    std::string bytes;
    std::string utf8;
  };
  const EmphasisCase cases[] = {
      {"N\bNA\bAM\bME\bE", bold + "NAME"},
      {"_\bF_\bI_\bL_\bE", underline + "FILE"},
      {"_\bx\bx", both + "x"},
      {"N\bN\bN", bold + "N"},
      {"\xE2\x82\xAC\b\xE2\x82\xAC \xC3\xA4\b\xC3\xA4", bold + "€" + plain + " " + bold + "ä"},
      {"a\bb +\bo _\b_", "b o " + bold + "_"},  // another overstrike; an underscore over itself
      {"ls -\b-a l\bll", "ls " + bold + "-" + plain + "a " + bold + "l" + plain + "l"},
      {"B\bB\r\n_\bu\n", bold + "B" + plain + "\r\n" + underline + "u" + plain + "\n"},
      {"\n\bx", "\n\bx"},  // nothing to strike over
  };
  for (const EmphasisCase& c : cases) {
    EXPECT_EQ(decodeSource(c.bytes, E::Utf8, SourceReading{}), c.utf8) << c.bytes;
    EXPECT_EQ(decodeSource(c.bytes, E::Cp437, kPlainReading), decodeSource(c.bytes, E::Cp437)) << c.bytes;
    for (std::size_t piece : {1, 2, 3}) {
      SourceDecoder decoder(E::Utf8, SourceReading{});
      std::string out;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece)
        decoder.decode(std::string_view(c.bytes).substr(at, piece), out);
      decoder.finish(out);
      EXPECT_EQ(out, c.utf8) << c.bytes << " in pieces of " << piece;
    }
  }
  EXPECT_EQ(decodeSource("N\bN_\bx\bx a\bb", E::Utf8, kPlainReading), "Nx b");
}

// Character 26 is the DOS end of file: it ends a CP437 or CP850 text there, and the
// decoder says whether anything but more of them followed. In UTF-8 and Latin-9 it is
// a control code like the others; Auto reads a text as UTF-8 only with UTF-8 in it.
TEST(SourceDecoder, CharacterTwentySixEndsOnlyADosText) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the fields in the order a case reads
  struct EndCase {
    std::string bytes;
    SourceEncoding encoding;
    std::string utf8;
    bool ended;
    bool textAfterEnd;
  };
  const EndCase cases[] = {
      {"ab\x1A"
       "cd",
       E::Cp437, "ab", true, true},
      {"\x84\x1A"
       "cd",
       E::Cp850, "ä", true, true},
      {"ab\x1A\x1A\x1A", E::Cp437, "ab", true, false},  // padded to its record
      {"ab\x1A", E::Cp437, "ab", true, false},
      {"\xC3\xA4\x1A"
       "cd",
       E::Utf8,
       "ä\x1A"
       "cd",
       false, false},
      {"\xE4\x1A"
       "cd",
       E::Latin9,
       "ä\x1A"
       "cd",
       false, false},
      {"ab\x1A"
       "cd",
       E::Auto, "ab", true, true},  // ASCII with its end mark: a DOS text
      {"ab\x1A"
       "c\xC3\xA4",
       E::Auto,
       "ab\x1A"
       "cä",
       false, false},
      {"\xC3\xA4\x1A"
       "cd",
       E::Auto,
       "ä\x1A"
       "cd",
       false, false},
      {"\x84\x1A"
       "cd",
       E::Auto, "ä", true, true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + " as " + std::to_string(static_cast<int>(c.encoding)));
    SourceDecoder decoder(c.encoding);
    std::string out;
    decoder.decode(c.bytes, out);
    decoder.finish(out);
    EXPECT_EQ(out, c.utf8);
    EXPECT_EQ(decoder.ended(), c.ended);
    EXPECT_EQ(decoder.textAfterEnd(), c.textAfterEnd);
  }
}

// The end gives out what the overstrike holds at once, and nothing after it.
TEST(SourceDecoder, TheEndMarkEndsTheOutputAtOnce) {
  SourceDecoder decoder(E::Cp437);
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

TEST(SourceDecoder, OverstrikeKeepsTheSecondCharacterInEveryEncoding) {
  const Case cases[] = {
      {"N\bNA\bAM\bME\bE", E::Cp437, "NAME"},     // bold
      {"_\bl_\bs", E::Cp437, "ls"},               // underlined
      {"N\bN\bN", E::Cp437, "N"},                 // struck three times
      {"_\b\xC3\xA4_\b\xC3\xB6", E::Auto, "äö"},  // underlined UTF-8 umlauts
      {"_\b\xFC", E::Latin9, "ü"},
      {"\bx\r\n\bx", E::Cp437, "\bx\r\n\bx"},      // nothing before the backspace
      {"a\b\r\nb\b", E::Cp437, "a\b\r\nb\b"},      // nothing after it
      {"\t\bx a\b\bb", E::Cp437, "\t\bx a\b\bb"},  // a tab or a backspace is no character
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeSource(c.bytes, c.encoding), c.utf8) << testing::PrintToString(std::string(c.bytes));
}

// Whatever the chunks, the text decodes the same: a sequence or an overstrike cut by a
// chunk's end is joined with the next chunk.
TEST(SourceDecoder, ChunkBoundariesChangeNothing) {
  const std::string text =
      "\xEF\xBB\xBF"
      "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80_\b\xC3\xBC"
      "N\bN\xC3";
  for (const E encoding : {E::Auto, E::Utf8, E::Cp437}) {
    const std::string whole = decodeSource(text, encoding);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second = cut; second <= text.size(); ++second) {
        SourceDecoder decoder(encoding);
        std::string out;
        decoder.decode(std::string_view(text).substr(0, cut), out);
        decoder.decode(std::string_view(text).substr(cut, second - cut), out);
        decoder.decode(std::string_view(text).substr(second), out);
        decoder.finish(out);
        ASSERT_EQ(out, whole) << "cut at " << cut << " and " << second;
      }
    }
  }
  EXPECT_EQ(decodeSource(text, E::Utf8), "aä€😀üN?");
}

TEST(SourceDecoder, AutoDecidesOnTheWindowFromTheFirstNonAsciiByte) {
  constexpr std::size_t window = SourceDecoder::kDetectionWindow;
  const std::string head(window, 'a');  // ASCII before the window decides nothing
  const Case cases[] = {
      {head + "\xC3\xA4", E::Auto, head + "ä"},
      {head + "\x84", E::Auto, head + "ä"},
      // A sequence cut by the window's end counts as well-formed ...
      {"\xC3\xA4" + std::string(window - 3, 'b') + "\xC3\xA4", E::Auto, "ä" + std::string(window - 3, 'b') + "ä"},
      // ... one cut by the text's end does not.
      {"abc\xC3", E::Auto, "abc├"},
      // After the window the decision stands: UTF-8 seen, a later ill-formed byte is a '?' ...
      {"\xC3\xA4" + head + "\xFF", E::Auto, "ä" + head + "?"},
      // ... CP437 seen, later UTF-8 stays CP437's characters.
      {"\x84" + head + "\xC3\xA4", E::Auto, "ä" + head + "├ñ"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeSource(c.bytes, c.encoding), c.utf8) << c.bytes.substr(0, 8);
}

// The decoder holds back at most the window: ASCII goes out at once, the window's
// bytes when it is full.
TEST(SourceDecoder, AutoHoldsOnlyTheWindow) {
  constexpr std::size_t window = SourceDecoder::kDetectionWindow;
  SourceDecoder decoder(E::Auto);
  std::string out;
  decoder.decode("plain ", out);
  EXPECT_EQ(out, "plain");  // the last byte waits for a possible backspace
  decoder.decode("\xC3\xA4" + std::string(window - 3, 'x'), out);
  EXPECT_EQ(out, "plain");
  EXPECT_EQ(decoder.encoding(), E::Auto);
  decoder.decode("yz", out);
  EXPECT_EQ(decoder.encoding(), E::Utf8);
  EXPECT_EQ(out, "plain ä" + std::string(window - 3, 'x') + "y");
}

}  // namespace
}  // namespace seitwerk
