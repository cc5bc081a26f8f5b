// SPDX-License-Identifier: GPL-3.0-or-later
// Each symbol set of the laser, printed at the PCL 5 interpreter: its text output reads
// every character back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "printer/pcl/symbol_set_tables.h"
#include "printer/pcl/symbol_set_text.h"
#include "printer/pcl/symbol_sets.h"
#include "support/other_user.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

constexpr char32_t kSoftHyphen = U'\u00AD';
using testing::pclLandscapeText;

std::string utf8Of(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) appendUtf8(text, character);
  return text;
}

const PrinterProfile kLaser = printerProfile(PclProfile::Laser, PaperSize::A4);

// A job of the laser's setup, the rows in the sets of the choice, and the reset.
std::vector<std::string> printedRows(const SymbolSetChoice& choice, const std::vector<std::u32string>& rows) {
  const PrinterProfile& laser = kLaser;
  std::string job = laser.setupBytes();
  for (const std::u32string& row : rows) {
    const SymbolSetText text = inSymbolSets(row, choice);
    EXPECT_TRUE(text.unprintable.empty());
    job += symbolSetBytes(text, choice, laser.commandBytes) + "\r\n";
  }
  job += laser.resetBytes();
  const auto pages = pclLandscapeText(job);
  return pages.empty() ? std::vector<std::string>{} : pages.front();
}

// The laser's sets, or one of them alone (with PC-8 for what comes before the set's
// first character).
SymbolSetChoice laserSets() { return symbolSetChoice(PclProfile::Laser, kLaser); }

SymbolSetChoice laserSet(SymbolSet set) {
  SymbolSetChoice choice = laserSets();
  choice.sets = {*laserSets().find(SymbolSet::Pc8), *laserSets().find(set)};
  return choice;
}

// A glyph that the interpreter's text device names by another character (a sign that
// it printed the glyph right), or, as 0, one it leaves out (a glyph its font lacks).
struct ReadAs {
  char32_t character;
  char32_t read;
};

std::string expectedRow(std::u32string_view row, const std::vector<ReadAs>& readAs) {
  std::u32string read;
  for (char32_t character : row) {
    for (const ReadAs& entry : readAs)
      if (entry.character == character) character = entry.read;
    if (character != U' ' && character != 0) read.push_back(character);
  }
  return utf8Of(read);
}

std::u32string upperHalf(const std::array<char32_t, 128>& table) {
  std::u32string row;
  for (const char32_t character : table)
    if (character != 0) row.push_back(character);
  return row;
}

struct SetRows {
  SymbolSet set;
  std::vector<std::u32string> rows;
  std::vector<ReadAs> readAs;
};

class SymbolSetsAtTheInterpreter : public ::testing::Test {
 protected:
  void SetUp() override { SEITWERK_NEED_PCL_INTERPRETER(); }
};

TEST_F(SymbolSetsAtTheInterpreter, EachSetReadsItsCharactersBack) {
  std::u32string pc8Glyphs, pc8Upper;
  for (int byte = 1; byte < 0x20; ++byte) pc8Glyphs.push_back(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  pc8Glyphs.push_back(U'⌂');
  for (int byte = 0x80; byte < 0x100; ++byte) pc8Upper.push_back(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  // Courier (3) has no Ω in PC-8 there; the typeface of the Greek set has it.
  const std::vector<SetRows> sets = {
      {SymbolSet::Pc8, {pc8Glyphs, pc8Upper}, {{U'Ω', 0}, {U'■', U'▪'}}},
      {SymbolSet::WindowsLatin1, {upperHalf(symbol_set_tables::kWindows1252)}, {{kSoftHyphen, U'-'}}},
      {SymbolSet::WindowsLatin2,
       {upperHalf(symbol_set_tables::kWindows1250)},
       {{kSoftHyphen, U'-'}, {U'·', U'∙'}, {U'Đ', U'Ð'}}},
      {SymbolSet::Latin5,
       {upperHalf(symbol_set_tables::kIso8859_9)},
       {{kSoftHyphen, U'-'}, {U'¯', U'ˉ'}, {U'·', U'∙'}}},
      {SymbolSet::WindowsGreek, {upperHalf(symbol_set_tables::kWindows1253)}, {}},
      {SymbolSet::WindowsCyrillic, {upperHalf(symbol_set_tables::kWindows1251)}, {}},
  };
  for (const SetRows& set : sets) {
    SCOPED_TRACE(symbolSetId(set.set));
    std::vector<std::string> expected;
    for (const std::u32string& row : set.rows) expected.push_back(expectedRow(row, set.readAs));
    EXPECT_THAT(printedRows(laserSet(set.set), set.rows), ::testing::UnorderedElementsAreArray(expected));
  }
}

// Lines that change set, and typeface, on the way read back whole: each change selects
// its set, and the next line begins in PC-8 again.
TEST_F(SymbolSetsAtTheInterpreter, LinesOfManyLanguagesReadBackWhole) {
  const std::vector<std::u32string> lines = {
      U"Rechnung über 1.234,56 € „Grüße“ – Straße",
      U"ÄÖÜäöüß ½ αß ╔══╦══╗ ─┼─ ░▒▓",
      U"São Paulo, Søren Ærø, Þór, À bientôt, œuvre",
      U"Łódź, Příliš žluťoučký kůň, Őrség, Ştefan",
      U"Ελληνικά: Καλημέρα κόσμε, Ωμέγα",
      U"Русский: Привет, мир! Ёлка ╔═╗ §1 ¶2",
      U"Türkçe: İstanbul, ılık ğüşöç, IĞDIR ŞİŞLİ",
  };
  std::vector<std::string> expected;
  expected.reserve(lines.size());
  for (const std::u32string& line : lines) expected.push_back(expectedRow(line, {}));
  EXPECT_THAT(printedRows(laserSets(), lines), ::testing::UnorderedElementsAreArray(expected));
}

// The text device writes a landscape page turned, a printed column to a line: a mark at
// the same column of every row is on one line of its output. On Letter the columns are
// narrower than the font's pitch, and stay so after each change of font.
TEST_F(SymbolSetsAtTheInterpreter, EachTypefacePrintsAtTheLasersPitch) {
  std::vector<std::u32string> rows;
  for (const char32_t character : std::u32string_view(U"AЖλ€Ł═"))
    rows.push_back(std::u32string(150, character) + U"|");
  for (const auto& [paper, pjlPaper] : {std::pair{PaperSize::A4, "A4"}, std::pair{PaperSize::Letter, "LETTER"}}) {
    SCOPED_TRACE(pjlPaper);
    const PrinterProfile laser = printerProfile(PclProfile::Laser, paper);
    const SymbolSetChoice choice = symbolSetChoice(PclProfile::Laser, laser);
    std::string job = laser.setupBytes();
    for (const std::u32string& row : rows)
      job += symbolSetBytes(inSymbolSets(row, choice), choice, laser.commandBytes) + "\r\n";
    testing::TemporaryDirectory directory;
    directory.write("job.pcl", job + laser.resetBytes());
    const std::string text =
        testing::commandOutput(testing::shellQuoted(testing::pclInterpreter()) +
                               " -dNOPAUSE -dBATCH -dQUIET -sDEVICE=txtwrite -J'@PJL SET PAPER=" + pjlPaper +
                               "' -o - " + testing::shellQuoted(directory.file("job.pcl")));
    std::vector<std::string> marked;
    for (const std::string& line : testing::linesOf(text))
      if (line.find('|') != std::string::npos) marked.push_back(line);
    for (std::string& line : marked) std::erase(line, ' ');
    EXPECT_EQ(marked, std::vector<std::string>{"||||||"});
  }
}

}  // namespace
}  // namespace seitwerk
