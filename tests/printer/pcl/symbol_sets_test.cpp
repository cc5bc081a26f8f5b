// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/symbol_sets.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "printer/pcl/printed_text.h"
#include "printer/pcl/symbol_set_text.h"

namespace seitwerk {
namespace {

// The profile and the choice are built for the same paper because the paper shapes the bytes as
// well: on Letter each font command is followed by the motion index, on A4 it is not.
SymbolSetChoice laser(PaperSize paper = PaperSize::A4) {
  return symbolSetChoice(PclProfile::Laser, printerProfile(PclProfile::Laser, paper));
}

SymbolSetChoice deskJet() {
  return symbolSetChoice(PclProfile::DeskJet, printerProfile(PclProfile::DeskJet, PaperSize::A4));
}

// One expectation: the character printed alone, the set that must be chosen for it, and its byte
// in that set.
struct Placed {
  char32_t character;
  SymbolSet set;
  unsigned char byte;
};

// Each character is a run of its own, so no set selected earlier can sway the choice. The order of
// the sets decides where several hold a character: ß is E1 in PC-8 and DF in Windows Latin 1, and
// must come out as E1. The arrow and the control code 1B both map to byte 1B.
TEST(SymbolSets, TheLaserPrintsEachCharacterInTheSetThatHoldsItPc8First) {
  const std::vector<Placed> cases = {
      {U'A', SymbolSet::Pc8, 'A'},
      {U'ä', SymbolSet::Pc8, 0x84},
      {U'ß', SymbolSet::Pc8, 0xE1},
      {U'Ω', SymbolSet::Pc8, 0xEA},
      {U'─', SymbolSet::Pc8, 0xC4},
      {U'╬', SymbolSet::Pc8, 0xCE},
      {U'§', SymbolSet::Pc8, 0x15},
      {U'←', SymbolSet::Pc8, 0x1B},
      {U'\x1B', SymbolSet::Pc8, 0x1B},
      {U'⌂', SymbolSet::Pc8, 0x7F},
      {U'€', SymbolSet::WindowsLatin1, 0x80},
      {U'„', SymbolSet::WindowsLatin1, 0x84},
      {U'Œ', SymbolSet::WindowsLatin1, 0x8C},
      {U'ž', SymbolSet::WindowsLatin1, 0x9E},
      {U'ã', SymbolSet::WindowsLatin1, 0xE3},
      {U'ø', SymbolSet::WindowsLatin1, 0xF8},
      {U'Þ', SymbolSet::WindowsLatin1, 0xDE},
      {U'Ł', SymbolSet::WindowsLatin2, 0xA3},
      {U'ő', SymbolSet::WindowsLatin2, 0xF5},
      {U'ř', SymbolSet::WindowsLatin2, 0xF8},
      {U'Ş', SymbolSet::WindowsLatin2, 0xAA},
      {U'λ', SymbolSet::WindowsGreek, 0xEB},
      {U'Ά', SymbolSet::WindowsGreek, 0xA2},
      {U'ς', SymbolSet::WindowsGreek, 0xF2},
      {U'Ж', SymbolSet::WindowsCyrillic, 0xC6},
      {U'ё', SymbolSet::WindowsCyrillic, 0xB8},
      {U'Ґ', SymbolSet::WindowsCyrillic, 0xA5},
  };
  for (const Placed& placed : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(placed.character));
    const SymbolSetText text = inSymbolSets(std::u32string(1, placed.character), laser());
    // A single piece also shows that the return to PC-8 is no piece of its own; symbolSetBytes
    // adds it.
    ASSERT_EQ(text.pieces.size(), 1u);
    EXPECT_EQ(text.pieces[0], (SymbolSetPiece{placed.set, std::string(1, static_cast<char>(placed.byte))}));
    EXPECT_TRUE(text.unprintable.empty());
  }
}

TEST(SymbolSets, WhatNoSetHoldsPrintsAsAQuestionMarkAndIsNamed) {
  // A character without a set becomes a question mark in whatever set is current and causes no
  // switch: the two after "a" stay in PC-8, the € selects Windows Latin 1, and the last question
  // mark stays there. The unprintable ones are listed in the order of the text.
  const SymbolSetText laserText = inSymbolSets(U"a日∑€🙂", laser());
  EXPECT_EQ(laserText.pieces,
            (std::vector<SymbolSetPiece>{{SymbolSet::Pc8, "a??"}, {SymbolSet::WindowsLatin1, "\x80?"}}));
  EXPECT_EQ(laserText.unprintable, U"日∑🙂");
  // The DeskJet prints in PC-8 alone.
  const SymbolSetText deskJetText = inSymbolSets(U"Grüße, 5 € ─ Łódź", deskJet());
  EXPECT_EQ(deskJetText.pieces, (std::vector<SymbolSetPiece>{{SymbolSet::Pc8,
                                                              "Gr\x81\xE1"
                                                              "e, 5 ? \xC4 ?\xA2"
                                                              "d?"}}));
  EXPECT_EQ(deskJetText.unprintable, U"€Łź");
}

// Every character of CP437, the control codes among them, is PC-8's: such a text
// goes out as the bytes it went out as before there were other sets.
TEST(SymbolSets, AnyTextOfCp437sCharactersStaysInPc8ByteForByte) {
  std::u32string characters;
  std::string cp437Bytes;
  for (int byte = 0; byte < 256; ++byte) {
    // Codes below 20 go in as control characters, not as their CP437 glyphs, to show that they
    // keep their byte, 00 included. Three of the glyphs follow below, so bytes 01, 1B and 15 are
    // each reached from two characters.
    characters.push_back(byte < 0x20 ? static_cast<char32_t>(byte)
                                     : cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    cp437Bytes.push_back(static_cast<char>(byte));
  }
  characters += U"\u263A\u2190\u00A7";  // ☺ ← §: the glyphs of 01, 1B and 15
  cp437Bytes += "\x01\x1B\x15";
  for (const SymbolSetChoice& choice : {laser(), laser(PaperSize::Letter), deskJet()}) {
    const SymbolSetText text = inSymbolSets(characters, choice);
    EXPECT_EQ(text.pieces, (std::vector<SymbolSetPiece>{{SymbolSet::Pc8, cp437Bytes}}));
    EXPECT_TRUE(text.unprintable.empty());
    // A run wholly in PC-8 must gain no selecting command at its start or end, so in each mode it
    // equals what printedText makes of the plain bytes.
    for (const TextCommandBytes mode :
         {TextCommandBytes::Glyph, TextCommandBytes::QuestionMark, TextCommandBytes::Raw})
      EXPECT_EQ(symbolSetBytes(text, choice, mode), printedText(cp437Bytes, mode));
  }
  EXPECT_TRUE(inSymbolSets(U"", laser()).pieces.empty());
}

// A run stays in the set it switched to while that set holds what follows, and goes
// back to PC-8 for what only PC-8 has and at its end.
TEST(SymbolSets, ARunSwitchesSetOnlyWhereItsTextNeedsIt) {
  // Æ is in PC-8 too, but comes out as C6 because Windows Latin 1 is already selected and holds
  // it. Ω is not in the Cyrillic set, so the search starts over and finds PC-8 first, at EA; the
  // Greek μ after it is not in PC-8 and brings the Greek set, where α then stays.
  EXPECT_EQ(inSymbolSets(U"Søren Ærø, Łódź ─ Привет, мир! Ωμέγα", laser()).pieces,
            (std::vector<SymbolSetPiece>{{SymbolSet::Pc8, "S"},
                                         {SymbolSet::WindowsLatin1, "\xF8ren \xC6r\xF8, "},
                                         {SymbolSet::WindowsLatin2,
                                          "\xA3\xF3"
                                          "d\x9F "},
                                         {SymbolSet::Pc8, "\xC4 "},
                                         {SymbolSet::WindowsCyrillic, "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! "},
                                         {SymbolSet::Pc8, "\xEA"},
                                         {SymbolSet::WindowsGreek, "\xEC\xDD\xE3\xE1"}}));
}

TEST(SymbolSets, TheBytesSelectEachSetWithItsTypefaceAndEndInPc8) {
  // The run starts without a selection, as PC-8 is taken to be current. Windows Latin 1 keeps
  // typeface 3, so only its set is sent; Greek needs typeface 24579 as well, and the way back
  // restores both. The final 1B is data, so a transparent print command for one byte precedes it,
  // or the printer would read it as the start of a command.
  const SymbolSetText text = inSymbolSets(U"5 € ─ λ\x1B", laser());
  EXPECT_EQ(symbolSetBytes(text, laser(), TextCommandBytes::Glyph),
            "5 \x1B(19U\x80 \x1B(10U\xC4 \x1B(9G\x1B(s24579T\xEB\x1B(10U\x1B(s3T\x1B&p1X\x1B");
  // On Letter a font command sets the motion index of 181 columns back: it follows each.
  EXPECT_EQ(symbolSetBytes(inSymbolSets(U"€", laser(PaperSize::Letter)), laser(PaperSize::Letter),
                           TextCommandBytes::Glyph),
            "\x1B(19U\x1B&k7H\x80\x1B(10U\x1B&k7H");
  // Cyrillic and Greek share a typeface, so the change between them sends the set alone.
  EXPECT_EQ(symbolSetBytes(inSymbolSets(U"Жλ", laser()), laser(), TextCommandBytes::Glyph),
            "\x1B(9R\x1B(s24579T\xC6\x1B(9G\xEB\x1B(10U\x1B(s3T");
}

// The laser's Windows sets hold each character where glibc's iconv puts it in the code
// page, and never at a byte that would act as a command.
TEST(SymbolSets, TheWindowsSetsAreTheirCodePagesAsIconvMapsThem) {
  const std::vector<std::pair<SymbolSet, const char*>> codePages = {{SymbolSet::WindowsLatin1, "CP1252"},
                                                                    {SymbolSet::WindowsLatin2, "CP1250"},
                                                                    {SymbolSet::WindowsGreek, "CP1253"},
                                                                    {SymbolSet::WindowsCyrillic, "CP1251"}};
  for (const auto& [set, codePage] : codePages) {
    SCOPED_TRACE(codePage);
    // Naming the byte order keeps iconv from putting a byte order mark before the character; the
    // four bytes are then read as a char32_t, which fits a little-endian machine.
    const iconv_t toUnicode = iconv_open("UTF-32LE", codePage);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the failure iconv_open returns
    ASSERT_NE(toUnicode, reinterpret_cast<iconv_t>(-1));
    int held = 0;
    for (int byte = 0x20; byte < 0x100; ++byte) {
      char in = static_cast<char>(byte);
      char32_t out = 0;
      char* inAt = &in;
      char* outAt = reinterpret_cast<char*>(&out);
      std::size_t inLeft = 1, outLeft = sizeof out;
      // Puts the converter back in its initial state, so that a byte that failed cannot affect the
      // next one.
      iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
      // Bytes the code page leaves undefined fail to convert and are passed over, such as 81 in
      // CP1252. 7F does convert, but the sets must not hold it, as checked below.
      if (iconv(toUnicode, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || byte == 0x7F)
        continue;
      EXPECT_EQ(byteInSymbolSet(set, out), static_cast<std::uint8_t>(byte)) << std::hex << byte;
      ++held;
    }
    iconv_close(toUnicode);
    // Keeps the loop from passing with hardly anything compared. At most 223 bytes can count, 20
    // to FF without 7F; CP1252 with its five gaps gives 218.
    EXPECT_GE(held, 200);
    // Starts at 0 because the set tables mark their gaps with 0: looking up U+0000 must not find a
    // gap.
    for (char32_t control = 0; control < 0x20; ++control) EXPECT_FALSE(byteInSymbolSet(set, control));
    EXPECT_FALSE(byteInSymbolSet(set, 0x7F));
    EXPECT_FALSE(byteInSymbolSet(set, U'─'));
  }
}

}  // namespace
}  // namespace seitwerk
