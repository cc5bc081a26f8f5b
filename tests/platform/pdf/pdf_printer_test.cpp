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
  // Prints the bytes as one document into a file; its path.
  std::string print(PaperSize paper, const std::string& bytes) {
    const std::string path = temp.file("out.pdf");
    std::ofstream out(path, std::ios::binary);
    PdfPrinter printer(font, paper, [&](std::string_view pdf) { out.write(pdf.data(), std::streamsize(pdf.size())); });
    printer.take(bytes);
    EXPECT_TRUE(printer.finish());
    return path;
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
  const std::string path = print(PaperSize::Letter, "\r\n\r\n" + full + "\r\n" + all.substr(0, 183) + "\r\n" +
                                                        all.substr(183) + "\r\n");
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

TEST_F(PdfPrinterTest, PrintsNoDocumentForAJobWithoutRows) {
  int written = 0;
  PdfPrinter printer(font, PaperSize::A4, [&](std::string_view) { ++written; });
  printer.take("\x1B(s3T\x1B&l1O\x1B&l0H\x1B" "E");
  EXPECT_FALSE(printer.finish());
  EXPECT_EQ(written, 0);
}

TEST_F(PdfPrinterTest, APassEndMakesAPageOfTheRowsBegun) {
  std::string pdf;
  PdfPrinter printer(font, PaperSize::A4, [&](std::string_view bytes) { pdf.append(bytes); });
  printer.take("eins\r\n");
  printer.endPass();
  printer.take("zwei\r\n");
  EXPECT_TRUE(printer.finish());
  const std::string path = temp.file("two.pdf");
  std::ofstream(path, std::ios::binary) << pdf;
  EXPECT_EQ(testing::pdfInfo(path).pages, 2);
}

}  // namespace
}  // namespace seitwerk
