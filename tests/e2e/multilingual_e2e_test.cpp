// SPDX-License-Identifier: GPL-3.0-or-later
// A multilingual text through the real program with -p: the laser prints its European
// lines whole at the PCL 5 interpreter, each character in a symbol set that holds it;
// the DeskJet prints what PC-8 lacks as '?' in its columns; a UTF-16 text and a Latin-9
// one print their characters too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/seitwerk_pane.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// The European lines, as the interpreter reads them back (without blanks).
const std::vector<std::string> kEuropean = {
    "Rechnungüber1.234,56€„Zitat“",
    "Àbientôt,çava?Œuvre",
    "SãoPaulo,Ação",
    "SørenÆrø,Þór,Åsa",
    "Łódź,Zażółćgęśląjaźń",
    "Přílišžluťoučkýkůň",
    "Γειάσουκόσμε",
    "Приветмир",
    "┌──┐│ab│└──┘",
};

const std::string kSample =
    "Rechnung über 1.234,56 € „Zitat“\n"
    "À bientôt, ça va? Œuvre\n"
    "São Paulo, Ação\n"
    "Søren Ærø, Þór, Åsa\n"
    "Łódź, Zażółć gęślą jaźń\n"
    "Příliš žluťoučký kůň\n"
    "Γειά σου κόσμε\n"
    "Привет мир\n"
    "┌──┐ │ab│ └──┘\n"
    "Cafe\u0301 日本語 😀 Ende\n";

class MultilingualE2e : public ::testing::Test {
 protected:
  int print(const std::string& options, const std::string& bytes) {
    directory.write("text.txt", bytes);
    int status = -1;
    output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. SEITWERK_PRINTER=file:" +
                               shellQuoted(directory.file("printer.out")) + " setsid -w " +
                               shellQuoted(SEITWERK_BINARY) + " -p " + options + " text.txt </dev/null 2>&1",
                           &status);
    return status;
  }
  std::vector<std::string> printedRows() const {
    std::vector<std::string> rows;
    for (const auto& page : pclLandscapeText(directory.read("printer.out")))
      rows.insert(rows.end(), page.begin(), page.end());
    return rows;
  }
  // The bytes printed into pdf() with -p; the status.
  int printPdf(const std::string& bytes) {
    directory.write("text.txt", bytes);
    int status = -1;
    output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. setsid -w " +
                               shellQuoted(SEITWERK_BINARY) + " -p -d pdf:" + shellQuoted(pdf()) +
                               " text.txt </dev/null 2>&1",
                           &status);
    return status;
  }
  std::string pdf() const { return directory.file("out.pdf"); }
  bool printedRow(const std::string& row) const {
    const std::vector<std::string> rows = printedRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }
  TemporaryDirectory directory;
  std::string output;
};

TEST_F(MultilingualE2e, TheLaserPrintsEveryEuropeanLineWhole) {
  SEITWERK_NEED_PCL_INTERPRETER();
  ASSERT_EQ(print("--pcl laser", kSample), 0) << output;
  for (const std::string& line : kEuropean) EXPECT_TRUE(printedRow(line)) << line;
  // No set holds the accent alone, CJK or the emoji: one '?' in their columns.
  EXPECT_TRUE(printedRow("Cafe????Ende")) << ::testing::PrintToString(printedRows());
}

// Turkish takes ISO Latin 5 (5N) on the laser: nothing of it is left to the '?'.
TEST_F(MultilingualE2e, TheLaserPrintsTurkishWhole) {
  SEITWERK_NEED_PCL_INTERPRETER();
  ASSERT_EQ(print("--pcl laser", "İstanbul, ılık ğüşöç, IĞDIR ŞİŞLİ\n"), 0) << output;
  EXPECT_EQ(output.find("nicht druckbar"), std::string::npos) << output;
  EXPECT_TRUE(printedRow("İstanbul,ılıkğüşöç,IĞDIRŞİŞLİ")) << ::testing::PrintToString(printedRows());
}

TEST_F(MultilingualE2e, TheDeskJetPrintsWhatPc8LacksAsAQuestionMark) {
  ASSERT_EQ(print("--pcl deskjet", kSample), 0) << output;
  const std::string printed = directory.read("printer.out");
  // PC-8 has the umlauts and the box drawing; the euro sign and CJK are '?', a wide
  // character '?' and a blank, and the typographic quotes their plain look-alikes.
  EXPECT_NE(printed.find("Rechnung \x81"
                         "ber 1.234,56 ? \"Zitat\""),
            std::string::npos);
  EXPECT_NE(printed.find("\xDA\xC4\xC4\xBF \xB3"
                         "ab\xB3 \xC0\xC4\xC4\xD9"),
            std::string::npos);
  EXPECT_NE(printed.find("Cafe ? ? ?  ?  Ende"), std::string::npos);
}

// What the printer cannot print is counted, each time it stands on a page, and the
// first few are named.
TEST_F(MultilingualE2e, StandardErrorCountsAndNamesWhatThePrinterCannotPrint) {
  ASSERT_EQ(print("--pcl deskjet", "5 € ∑ 日 € \xE2\x80\x9Eok\xE2\x80\x9C\n"), 0) << output;
  EXPECT_NE(output.find("seitwerk: 4 Zeichen sind auf diesem Drucker nicht druckbar (€ ∑ 日)\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("(PCL, Profil deskjet), 4 Zeichen nicht druckbar\n"), std::string::npos) << output;
  ASSERT_EQ(print("--pcl laser", "5 € ∑\n"), 0) << output;
  EXPECT_NE(output.find("seitwerk: 1 Zeichen ist auf diesem Drucker nicht druckbar (∑)\n"), std::string::npos)
      << output;
  ASSERT_EQ(print("--pcl deskjet",
                  "Gr\xC3\xBC\xC3\x9F"
                  "e\n"),
            0)
      << output;
  EXPECT_EQ(output.find("nicht druckbar"), std::string::npos) << output;
}

// The sample with Turkish, a symbol and an emoji into a PDF: each line reads back
// character for character, the accent composed with its letter, and nothing is
// unprintable: what DejaVu Sans Mono lacks, the fonts that fontconfig falls back on
// have (WenQuanYi Micro Hei, Symbola).
TEST_F(MultilingualE2e, APdfReadsBackEveryLineOfTheSampleCharacterForCharacter) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string sample = kSample + "İstanbul, ğüşıöç ĞŞ\nSumme ∑ ≠ 5 🙂\n";
  ASSERT_EQ(printPdf(sample), 0) << output;
  EXPECT_EQ(output.find("nicht druckbar"), std::string::npos) << output;
  std::vector<std::string> drawn;
  for (const std::string& row : linesOf(commandOutput("pdftotext -layout " + shellQuoted(pdf()) + " -")))
    if (const std::size_t first = row.find_first_not_of(' '); first != std::string::npos)
      drawn.push_back(row.substr(first, row.find_last_not_of(' ') - first + 1));
  for (std::string line : linesOf(sample)) {
    if (const std::size_t accent = line.find("e\u0301"); accent != std::string::npos) line.replace(accent, 3, "é");
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line << "\n"
                                                                        << ::testing::PrintToString(drawn);
  }
}

// A wide character is drawn across its two cells: a line of CJK and a line of ASCII
// that end in the same column end at the same x.
TEST_F(MultilingualE2e, ACjkLineEndsWhereAnAsciiLineOfAsManyColumnsEnds) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(printPdf("日本語テキスト\nabcdefghijklmn\n"), 0) << output;
  const std::string boxes = commandOutput("pdftotext -bbox " + shellQuoted(pdf()) + " -");
  const auto xMaxOf = [&](const std::string& word) {
    const std::size_t at = boxes.find(">" + word + "</word>");
    const std::size_t box = boxes.rfind("xMax=\"", at);
    return at == std::string::npos || box == std::string::npos ? -1.0 : std::stod(boxes.substr(box + 6));
  };
  const double cjk = xMaxOf("日本語テキスト");
  ASSERT_GT(cjk, 0) << boxes;
  EXPECT_NEAR(cjk, xMaxOf("abcdefghijklmn"), 0.01) << boxes;
}

// A character that no installed font has is a '?' in its column, counted and named.
TEST_F(MultilingualE2e, APdfCountsWhatNoFontHas) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(printPdf("Hiero \xF0\x93\x80\x80 glyphe\n"), 0) << output;
  EXPECT_NE(output.find("seitwerk: 1 Zeichen ist auf diesem Drucker nicht druckbar (\xF0\x93\x80\x80)\n"),
            std::string::npos)
      << output;
  EXPECT_NE(commandOutput("pdftotext " + shellQuoted(pdf()) + " -").find("Hiero ? glyphe"), std::string::npos);
}

// A PDF draws the characters themselves, whatever the profile's symbol sets hold: the
// laser's sets are nothing to it, and nothing is left unprintable.
TEST_F(MultilingualE2e, APdfDrawsTheCharactersThemselvesWhateverTheProfile) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  directory.write("text.txt", "5 \xE2\x82\xAC \xD0\x96 \xC3\xBC\n");
  int status = -1;
  output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. setsid -w " +
                             shellQuoted(SEITWERK_BINARY) + " -p --pcl laser -d pdf:" +
                             shellQuoted(directory.file("out.pdf")) + " text.txt </dev/null 2>&1",
                         &status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("nicht druckbar"), std::string::npos) << output;
  const std::string text = commandOutput("pdftotext " + shellQuoted(directory.file("out.pdf")) + " -");
  EXPECT_NE(text.find("5 € Ж ü"), std::string::npos) << text;
}

// A File header draws the file's name in its own characters, as the text draws them.
TEST_F(MultilingualE2e, AFileHeaderInAPdfDrawsTheNameInItsOwnCharacters) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string name = "Gr\u00F6\u00DFe \u20AC \u65E5\u672C.txt";
  directory.write(name, "x\n");
  int status = -1;
  output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. setsid -w " +
                             shellQuoted(SEITWERK_BINARY) + " -p --kopf datei -d pdf:" + shellQuoted(pdf()) + " " +
                             shellQuoted(name) + " </dev/null 2>&1",
                         &status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("nicht druckbar"), std::string::npos) << output;
  const std::string text = commandOutput("pdftotext " + shellQuoted(pdf()) + " -");
  EXPECT_NE(text.find(name), std::string::npos) << text;
}

TEST_F(MultilingualE2e, Utf16WithItsMarkAndLatin9PrintTheirCharacters) {
  SEITWERK_NEED_PCL_INTERPRETER();
  std::string utf16 = "\xFF\xFE";
  for (const char16_t unit : std::u16string(u"Preis: 5 € – Grüße\n")) {
    utf16.push_back(static_cast<char>(unit & 0xFF));
    utf16.push_back(static_cast<char>(unit >> 8));
  }
  ASSERT_EQ(print("--pcl laser", utf16), 0) << output;
  EXPECT_TRUE(printedRow("Preis:5€–Grüße")) << ::testing::PrintToString(printedRows());
  ASSERT_EQ(print("--pcl laser --zeichen latin9",
                  "Preis: 5 \xA4 Gr\xFC\xDF"
                  "e\n"),
            0)
      << output;
  EXPECT_TRUE(printedRow("Preis:5€Grüße")) << ::testing::PrintToString(printedRows());
}

}  // namespace
}  // namespace seitwerk::testing
