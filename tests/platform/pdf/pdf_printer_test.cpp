// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/text/cp437.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

constexpr double kPitch = 72 / 16.67;

class PdfPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  }
  // Prints the rows as one side of a document into a file; its path.
  std::string print(PaperSize paper, const std::vector<std::u32string>& rows) {
    std::string path = temp.file("out.pdf");
    std::ofstream out(path, std::ios::binary);
    PdfPrinter printer(font, paper,
                       [&](std::string_view pdf) { out.write(pdf.data(), std::streamsize(pdf.size())); });
    CellGrid side(183, 67);
    for (std::size_t r = 0; r < rows.size(); ++r) side.put(0, static_cast<int>(r), rows[r]);
    printer.drawSide(side);
    EXPECT_TRUE(printer.finish());
    return path;
  }
  static std::u32string inCp437(const std::string& bytes) {
    std::u32string characters;
    for (const char byte : bytes) characters.push_back(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    return characters;
  }

  PdfFont font;
  testing::TemporaryDirectory temp;
};

// Every one of the 183 columns fits on the narrower paper, and every CP437 glyph is
// text that reads back as its Unicode character.
TEST_F(PdfPrinterTest, AFullRowOfEveryGlyphFitsOnLetter) {
  std::string all;
  for (int byte = 0x20; byte <= 0xFF; ++byte) all += static_cast<char>(byte == 0xFF ? '.' : byte);
  const std::string full = "<" + std::string(181, '=') + ">";
  const std::string path =
      print(PaperSize::Letter, {U"", U"", inCp437(full), inCp437(all.substr(0, 183)), inCp437(all.substr(183))});
  const testing::PdfInfo info = testing::pdfInfo(path);
  EXPECT_EQ(info.pages, 1);
  EXPECT_DOUBLE_EQ(info.width, 792);
  EXPECT_DOUBLE_EQ(info.height, 612);
  const std::vector<std::string> text = testing::pdfFixedText(path, 1, kPitch);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(cp437(text[0]), full);
  EXPECT_EQ(cp437(text[1]), all.substr(0, 183));
  EXPECT_EQ(cp437(text[2]), all.substr(183));
}

TEST_F(PdfPrinterTest, PrintsNoDocumentWithoutAPage) {
  int written = 0;
  PdfPrinter printer(font, PaperSize::A4, [&](std::string_view) { ++written; });
  printer.endPass();
  EXPECT_FALSE(printer.finish());
  EXPECT_EQ(written, 0);
}

// Each cell's character as the font has it, beyond CP437 too, else as a fallback font
// has it (a wide one across its two cells); one that no font has as '?'; a control code
// as the glyph PC-8 prints for it.
TEST_F(PdfPrinterTest, DrawsEachCellsCharacterAndAQuestionMarkWhereTheFontHasNone) {
  const std::string path = print(PaperSize::A4, {U"5 € Ωμέγα Привет Łódź ─┼ 日x \x1B \U00013000!"});
  const std::vector<std::string> text = testing::pdfFixedText(path, 1, kPitch);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0], "      5 € Ωμέγα Привет Łódź ─┼ 日x ← ?!");  // 日 takes one place of the read-back row
}

// A printout's page longer than the printer's text length (60 lines on Letter) goes on
// on the next; a page whose long lines make more rows than that is set smaller, its
// lines whole. The next document is sides again.
TEST_F(PdfPrinterTest, APrintoutBreaksAtItsTextLengthAndKeepsEveryLineWhole) {
  std::string pdf;
  PdfPrinter printer(font, PaperSize::Letter, [&](std::string_view bytes) { pdf.append(bytes); });
  std::vector<std::u32string> lines;
  for (int n = 1; n <= 130; ++n) lines.push_back(U"Zeile " + std::u32string(inCp437(std::to_string(n))));
  printer.drawPrintoutPage(lines);
  const std::string longLine = std::string(250, 'w') + " Ende";
  printer.drawPrintoutPage(std::vector<std::u32string>(40, inCp437(longLine)));
  EXPECT_TRUE(printer.finish());
  const std::string path = temp.file("printout.pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  const testing::PdfInfo info = testing::pdfInfo(path);
  EXPECT_EQ(info.pages, 4);
  EXPECT_DOUBLE_EQ(info.width, 612);
  const auto firstLine = [&](int page) {
    std::string text = testing::commandOutput("pdftotext -f " + std::to_string(page) + " -l " +
                                              std::to_string(page) + " -layout '" + path + "' -");
    text.erase(0, text.find_first_not_of(" \n"));
    return text.substr(0, text.find('\n'));
  };
  EXPECT_EQ(firstLine(2), "Zeile 61");
  EXPECT_EQ(firstLine(3), "Zeile 121");
  // 96 columns a row: each long line is three rows, 120 rows on the last page.
  const std::vector<std::string> rows = testing::pdfFixedText(path, 4, 72.0 / 12 / 2);
  std::string drawn;
  for (const std::string& row : rows)
    if (const std::size_t first = row.find_first_not_of(' '); first != std::string::npos) drawn += row.substr(first);
  std::string all;
  for (int n = 1; n <= 40; ++n) all += longLine;
  EXPECT_EQ(drawn, all);

  pdf.clear();
  CellGrid side(183, 67);
  side.put(0, 0, U"Seite");
  printer.drawSide(side);
  EXPECT_TRUE(printer.finish());
  std::ofstream(path, std::ios::binary) << pdf;
  EXPECT_DOUBLE_EQ(testing::pdfInfo(path).width, 792) << "a side again";
}

}  // namespace
}  // namespace seitwerk
