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
