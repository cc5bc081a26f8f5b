// SPDX-License-Identifier: GPL-3.0-or-later
// Every print run through the PDF printer: one landscape page a printed side, in the
// order printed, each half's text the lines of its page file, the font embedded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formatter.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/os/environment.h"
#include "platform/pdf/cairo_pdf_rendering.h"
#include "platform/screen/keys.h"
#include "platform/text/cp437.h"
#include "platform/text/cp437_text.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/pdf_printer_port.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "support/poppler.h"
#include "support/print_job.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

constexpr double kPitch = 72 / 16.67;  // one character cell
// The grid of 183 columns is centred on the paper: on A4 six cells' width lie left of it.
constexpr int kA4Margin = 6;

// Eight pages of 64 lines, every line its own, with umlauts, sharp s, box drawing and
// Greek in CP437.
std::string sourceText() {
  std::string text;
  for (int page = 1; page <= 8; ++page)
    for (int line = 1; line <= 64; ++line) {
      text += "S" + std::to_string(page) + " Z" + std::to_string(line) + " ";
      if (line % 4 == 0)
        text +=
            "Gr\x81\xE1"
            "e aus M\x81nchen \x84\x94\x8E\x99\x9A";
      if (line % 4 == 1) text += "\xC9\xCD\xCD\xBB \xBA\xB3\xC4\xC5 \xC8\xCD\xCD\xBC";
      if (line % 4 == 2) text += "\xE0\xE1\xE3\xE4 \xF8\xFD \xB0\xB1\xB2\xDB";
      text += "\r\n";
    }
  return text;
}

// The line column of a half, known by its header's column.
int lineColumnFor(int headerColumn) {
  static const std::map<int, int> kLineColumn = {{65, 3}, {165, 100}, {71, 3}, {171, 100},
                                                 {5, 1},  {100, 95},  {1, 1},  {95, 95}};
  const auto it = kLineColumn.find(headerColumn);
  return it == kLineColumn.end() ? 0 : it->second;
}

std::string trimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The PDF printer writes druck.pdf beside the page files.
struct PdfPrinterOf {
  explicit PdfPrinterOf(const testing::TemporaryDirectory& temp)
      : printer{temp.file("druck.pdf"), PaperSize::A4, std::make_shared<CairoPdfRendering>()} {}
  PdfPrinterPort printer;
};

class PdfPrintRunsTest : public ::testing::Test,
                         protected testing::PageFilesWorld,
                         protected PdfPrinterOf,
                         protected testing::PrintJob {
 protected:
  PdfPrintRunsTest() : PdfPrinterOf(temp), PrintJob(*this, printer) {}

  void SetUp() override {
    if (const std::string missing = testing::popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
    io.kit.SetBell(550, 3, 500);
    io.kit.SetMessageBoxColors(7, 5, 15, 5);
    image.AtPrintSize(183, 67);
    temp.write("source.txt", sourceText());
    settings.FileName = temp.file("source.txt");
    io.keyboard.onRead([this](std::size_t) { fileAtPrompt.push_back(std::filesystem::exists(pdfPath())); });
  }

  std::string pdfPath() const { return temp.file("druck.pdf"); }

  std::vector<std::string> pageFileLines(int page) {
    std::ifstream in(pageFiles.PageFileName(static_cast<std::int16_t>(page)), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      std::string printed;  // in the printer's CP437, as the PDF draws it
      appendCp437Columns(printed, line.substr(0, line.size() - 1));
      lines.push_back(trimRight(printed));
    }
    return lines;
  }

  // "[7 | 8], [5 | 6]": the pages of each PDF page by their headers; every half's 64
  // lines are checked against its page file on the way.
  std::string printedSides(int margin) {
    static const std::regex kHeader("-- +([0-9]+) --");
    const testing::PdfInfo info = testing::pdfInfo(pdfPath());
    std::string sides;
    for (int page = 1; page <= info.pages; ++page) {
      std::vector<std::string> rows;  // from row 3, the headers, on; CP437, one byte a column
      for (const std::string& line : testing::pdfFixedText(pdfPath(), page, kPitch))
        rows.push_back(trimRight(cp437(line).substr(std::min<std::size_t>(margin, cp437(line).size()))));
      if (rows.empty()) {
        ADD_FAILURE() << "page " << page << " is blank";
        continue;
      }
      rows.resize(65);
      std::vector<int> pages;
      for (auto it = std::sregex_iterator(rows[0].begin(), rows[0].end(), kHeader); it != std::sregex_iterator();
           ++it) {
        const int number = std::stoi((*it)[1]);
        const int lineColumn = lineColumnFor(static_cast<int>(it->position()) + 1);
        const std::vector<std::string> expected = pageFileLines(number);
        if (lineColumn == 0 || expected.size() != 64) {
          ADD_FAILURE() << "page " << page << ": header at column " << it->position() + 1 << ", page file of "
                        << expected.size() << " lines";
          continue;
        }
        for (int line = 1; line <= 64; ++line) {
          const std::string& row = rows[line];
          const std::string half = row.size() < std::size_t(lineColumn) ? ""
                                                                        : trimRight(row.substr(lineColumn - 1, 80));
          EXPECT_EQ(half, expected[line - 1]) << "PDF page " << page << ", page " << number << ", line " << line;
        }
        pages.push_back(number);
      }
      if (!sides.empty()) sides += ", ";
      sides += pages.size() == 2 ? "[" + std::to_string(pages[0]) + " | " + std::to_string(pages[1]) + "]" : "?";
    }
    return sides;
  }

  void expectEmbeddedFonts() {
    const std::vector<testing::PdfFontRow> fonts = testing::pdfFonts(pdfPath());
    ASSERT_FALSE(fonts.empty());
    for (const testing::PdfFontRow& font : fonts) {
      EXPECT_NE(font.name.find("DejaVuSansMono"), std::string::npos) << font.name;
      EXPECT_TRUE(font.embedded && font.subset && font.unicode) << font.name;
    }
  }

  std::vector<bool> fileAtPrompt;  // whether the PDF file was there at each key read
};

struct PrintCase {
  char mode;
  std::int16_t sheet;  // 0: the whole file
  std::string sides;
};

void PrintTo(const PrintCase& run, std::ostream* out) { *out << run.mode << " sheet " << run.sheet; }

class PdfPrintRunsModes : public PdfPrintRunsTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PdfPrintRunsModes, GiveOnePageASideInPrintOrderWithThePageFilesText) {
  const PrintCase& run = GetParam();
  settings.PrintMode = run.mode;
  if (run.mode != print_mode::TwoUp) io.keyboard.push(keys::Esc);
  if (run.sheet == 0) {
    runs.PrintFile();
  } else {
    runs.PrintSheet([&] { settings.SheetNumber = run.sheet; });
  }
  EXPECT_EQ(runs.formatted().pageCount, 8);
  EXPECT_EQ(io.text(55, 6, 10), "  fertig  ");
  EXPECT_EQ(fileAtPrompt, std::vector<bool>(run.mode == print_mode::TwoUp ? 0 : 1, false))
      << "the file holds a whole run only";

  const testing::PdfInfo info = testing::pdfInfo(pdfPath());
  EXPECT_EQ(info.width, 842);
  EXPECT_EQ(info.height, 595);
  EXPECT_EQ(printedSides(kA4Margin), run.sides);
  expectEmbeddedFonts();
}

INSTANTIATE_TEST_SUITE_P(EveryRun, PdfPrintRunsModes,
                         ::testing::Values(PrintCase{print_mode::TwoUp, 0, "[7 | 8], [5 | 6], [3 | 4], [1 | 2]"},
                                           PrintCase{print_mode::FourUp, 0, "[5 | 6], [1 | 2], [3 | 4], [7 | 8]"},
                                           PrintCase{print_mode::Booklet, 0, "[2 | 6], [4 | 8], [7 | 3], [5 | 1]"},
                                           PrintCase{print_mode::TwoUp, 3, "[3 | 4]"},
                                           PrintCase{print_mode::FourUp, 5, "[7 | 8], [5 | 6]"},
                                           PrintCase{print_mode::Booklet, 3, "[4 | 8], [7 | 3]"}),
                         [](const auto& param) {
                           const char mode = param.param.mode;
                           return std::string(mode == '2'   ? "TwoUp"
                                              : mode == '4' ? "FourUp"
                                                            : "Booklet") +
                                  (param.param.sheet == 0 ? "File" : "Sheet");
                         });

// A source's control codes and printer commands reach the page file as they are, and
// the PDF printer draws each of them as the printer prints it: its glyph in its column.
TEST_F(PdfPrintRunsTest, ControlCodesAndPrinterCommandsOfTheTextAreDrawnAsGlyphs) {
  const std::string line =
      "A\x1b(s3BB\x14"
      "C\x1f"
      "D\x1b"
      "E|\x1b&l0O\x1b*p0X\x1b\x1b\x1c\x1dZ";
  temp.write("source.txt", line + "\r\nzwei\r\n");
  runs.PrintFile();
  ASSERT_EQ(pageFileLines(1).at(0), line);
  const std::vector<std::string> text = testing::pdfFixedText(pdfPath(), 1, kPitch);  // pages 1 and 2
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(trimRight(text[1]), std::string(kA4Margin + 2, ' ') + "A←(s3BB¶C▼D←E|←&l0O←*p0X←←∟↔Z");
  EXPECT_EQ(trimRight(cp437(text[2])), std::string(kA4Margin + 2, ' ') + "zwei");
}

TEST_F(PdfPrintRunsTest, EachRunReplacesTheFileWithItsOwnSides) {
  settings.PrintMode = print_mode::FourUp;
  io.keyboard.push(keys::Esc);
  runs.PrintFile();
  EXPECT_EQ(testing::pdfInfo(pdfPath()).pages, 4);
  io.keyboard.push(keys::Esc);
  runs.PrintSheet([&] { settings.SheetNumber = 1; });
  EXPECT_EQ(fileAtPrompt, (std::vector<bool>{false, true}));
  EXPECT_EQ(printedSides(kA4Margin), "[3 | 4], [1 | 2]");
  // The reset at the end of the program is no run: the file stays.
  device.PrinterReset();
  printer.endJob();
  EXPECT_EQ(testing::pdfInfo(pdfPath()).pages, 2);
  for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("druck.pdf.")) << entry.path() << " left behind";
}

}  // namespace
}  // namespace seitwerk
