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

}  // namespace
}  // namespace seitwerk
