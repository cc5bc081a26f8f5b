// SPDX-License-Identifier: GPL-3.0-or-later
// The real program printing the text's emphasis: a man page's bold and underline in the
// PDF's bold face and as a line under the cells, `git diff --color` in its colours with
// --farbe and in black without, and the laser's and the DeskJet's faces at the PCL
// interpreter, every character in the column it has plain.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

const std::string kFixtures = std::string(SEITWERK_SOURCE_DIR) + "/tests/engine/fixtures/";

// Prints the file without the menu to the target, with the options.
void print(const TemporaryDirectory& directory, const std::string& target, const std::string& options,
           const std::string& file) {
  int status = -1;
  const std::string output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. setsid -w " +
                                               shellQuoted(SEITWERK_BINARY) + " -p -d " + shellQuoted(target) + " " +
                                               options + " " + shellQuoted(file) + " </dev/null 2>&1",
                                           &status);
  ASSERT_EQ(status, 0) << output;
}

// A run of text as pdftohtml reads it: where it is, in pixels at 108 dots an inch, its
// font and the font's colour.
struct PdfText {
  int top, left, width, height;
  std::string font;
  std::string colour;
  std::string text;
};

std::vector<PdfText> pdfTexts(const std::string& pdf) {
  const std::string xml = commandOutput("pdftohtml -xml -i -fontfullname -stdout " + shellQuoted(pdf));
  std::map<std::string, std::pair<std::string, std::string>> fonts;
  const std::regex fontspec(R"re(<fontspec id="(\d+)" size="[^"]*" family="[A-Z]+\+([^"]+)" color="([^"]+)")re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), fontspec), end; it != end; ++it)
    fonts[(*it)[1]] = {(*it)[2], (*it)[3]};
  std::vector<PdfText> texts;
  const std::regex text(
      R"re(<text top="(\d+)" left="(\d+)" width="(\d+)" height="(\d+)" font="(\d+)">(?:<b>)?([^<]*))re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), text), end; it != end; ++it) {
    const auto& font = fonts[(*it)[5]];
    texts.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), font.first,
                     font.second, (*it)[6]});
  }
  return texts;
}

const PdfText* textWith(const std::vector<PdfText>& texts, const std::string& part) {
  for (const PdfText& text : texts)
    if (text.text.find(part) != std::string::npos) return &text;
  return nullptr;
}

// The first page in grey at 108 dots an inch (pdftohtml's pixels), a byte a pixel.
struct Grey {
  int width = 0, height = 0;
  std::string pixels;
  bool dark(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]) < 128; }
};

Grey greyPage(const std::string& pdf) {
  const std::string pgm = commandOutput("pdftoppm -r 108 -gray -f 1 -l 1 " + shellQuoted(pdf));
  Grey page;
  int maximum = 0;
  int consumed = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maximum, &consumed) != 3) return page;
  page.pixels = pgm.substr(static_cast<std::size_t>(consumed) + 1);
  return page;
}

// Whether a row of pixels just below the text's characters from `first` to `last` (of
// its characters) is dark all along them: a line under the cells.
bool underlined(const Grey& page, const PdfText& text, std::size_t first, std::size_t last) {
  const double advance = static_cast<double>(text.width) / static_cast<double>(text.text.size());
  const int from = text.left + static_cast<int>(advance * static_cast<double>(first)) + 1;
  const int to = text.left + static_cast<int>(advance * static_cast<double>(last + 1)) - 1;
  for (int y = text.top + text.height / 2; y < text.top + text.height + 3 && y < page.height; ++y) {
    bool all = true;
    for (int x = from; x < to && all; ++x) all = page.dark(x, y);
    if (all) return true;
  }
  return false;
}

TEST(EmphasisE2e, AManPageIntoPdfIsBoldInTheBoldFaceAndUnderlinedUnderItsCells) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryDirectory directory;
  const std::string pdf = directory.file("man.pdf");
  print(directory, "pdf:" + pdf, "", kFixtures + "man_ls.txt");
  const std::vector<PdfText> texts = pdfTexts(pdf);
  for (const char* bold : {"NAME", "SYNOPSIS", "DESCRIPTION"}) {
    const PdfText* text = textWith(texts, bold);
    ASSERT_NE(text, nullptr) << bold;
    EXPECT_EQ(text->font, "DejaVuSansMono-Bold") << bold;
  }
  const PdfText* plain = textWith(texts, "ls - list directory contents");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->font, "DejaVuSansMono");
  // The synopsis's FILE is underlined, its brackets and the name above are not.
  const PdfText* synopsis = textWith(texts, "[FILE]...");
  ASSERT_NE(synopsis, nullptr);
  const std::size_t file = synopsis->text.find("FILE");
  const Grey page = greyPage(pdf);
  ASSERT_GT(page.width, 0);
  EXPECT_TRUE(underlined(page, *synopsis, file, file + 3));
  EXPECT_FALSE(underlined(page, *synopsis, file + 5, file + 7)) << "the dots";
  EXPECT_FALSE(underlined(page, *plain, 5, 8)) << "list";
  // The text reads whole.
  const std::string read = commandOutput("pdftotext -layout " + shellQuoted(pdf) + " -");
  EXPECT_NE(read.find("\nNAME\n"), std::string::npos);
  EXPECT_NE(read.find("ls [OPTION]... [FILE]..."), std::string::npos);
}

// `git diff --color`: no escape sequence on the page; the colours with --farbe, black
// without.
TEST(EmphasisE2e, ColouredDiffOutputPrintsItsColoursWithFarbeAndBlackWithout) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryDirectory directory;
  const std::string pdf = directory.file("diff.pdf");
  const auto coloursOf = [&](const std::string& text) {
    const std::vector<PdfText> texts = pdfTexts(pdf);  // outlives the text found in it
    const PdfText* found = textWith(texts, text);
    return found ? found->colour : std::string("none");
  };
  print(directory, "pdf:" + pdf, "--farbe", kFixtures + "git_diff_color.txt");
  EXPECT_EQ(coloursOf("return 0;"), "#cd0000");
  EXPECT_EQ(coloursOf("return 1;"), "#00cd00");
  EXPECT_EQ(coloursOf("@@ -1,4 +1,5 @@"), "#00cdcd");
  EXPECT_EQ(coloursOf("int main(void)"), "#000000");
  const std::string read = commandOutput("pdftotext -layout " + shellQuoted(pdf) + " -");
  EXPECT_EQ(read.find("\u2190"), std::string::npos) << "no ESC glyph";
  EXPECT_EQ(read.find("[31m"), std::string::npos);
  EXPECT_NE(read.find("return 0;\n"), std::string::npos) << read;

  print(directory, "pdf:" + pdf, "", kFixtures + "git_diff_color.txt");
  for (const PdfText& text : pdfTexts(pdf)) EXPECT_EQ(text.colour, "#000000") << text.text;
  EXPECT_EQ(textWith(pdfTexts(pdf), "diff --git")->font, "DejaVuSansMono-Bold");

  print(directory, "pdf:" + pdf, "--ansi roh", kFixtures + "git_diff_color.txt");
  EXPECT_NE(commandOutput("pdftotext -layout " + shellQuoted(pdf) + " -").find("\u2190[31m-"), std::string::npos);
}

// The variables choose as the options do, for the menu's runs as for these.
TEST(EmphasisE2e, TheVariablesReadTheEmphasisPlainAndPrintTheColours) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TemporaryDirectory directory;
  directory.write("text.txt", "N\bNA\bAM\bME\bE \x1B[31mrot\x1B[m\n");
  const auto printed = [&](const std::string& variables, const std::string& target) {
    int status = -1;
    const std::string output = commandOutput("cd " + shellQuoted(directory.path().string()) + " && TEMP=. " +
                                                 variables + " setsid -w " + shellQuoted(SEITWERK_BINARY) +
                                                 " -p -d " + shellQuoted(target) + " text.txt </dev/null 2>&1",
                                             &status);
    EXPECT_EQ(status, 0) << output;
  };
  printed("SEITWERK_UEBERDRUCK=schlicht SEITWERK_ANSI=roh", "file:" + directory.file("plain.pcl"));
  EXPECT_NE(commandOutput("cat " + shellQuoted(directory.file("plain.pcl"))).find("NAME \x1B&p1X\x1B[31mrot"),
            std::string::npos);
  const std::string pdf = directory.file("farbe.pdf");
  printed("SEITWERK_FARBE=1", "pdf:" + pdf);
  const std::vector<PdfText> texts = pdfTexts(pdf);
  ASSERT_NE(textWith(texts, "rot"), nullptr);
  EXPECT_EQ(textWith(texts, "rot")->colour, "#cd0000");
  EXPECT_EQ(textWith(texts, "NAME")->font, "DejaVuSansMono-Bold");
}

// Each character the interpreter draws: its font and where.
struct PclCharacter {
  std::string font;
  std::string box;
  std::string character;
  bool operator==(const PclCharacter&) const = default;
};

std::vector<PclCharacter> pclCharacters(const std::string& pcl) {
  const std::string xml = commandOutput(shellQuoted(pclInterpreter()) +
                                        " -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -dTextFormat=0 "
                                        "-J\"@PJL SET PAPER=A4\" -o - " +
                                        shellQuoted(pcl) + " 2>/dev/null");
  std::vector<PclCharacter> characters;
  const std::regex span(R"re(<span bbox="[^"]*" font="([^"]+)"[^>]*>\s*<char bbox="([^"]+)" c="([^"]*)"/>)re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), span), end; it != end; ++it)
    characters.push_back({(*it)[1], (*it)[2], (*it)[3]});
  return characters;
}

// At the interpreter the laser prints bold, italic and underline in Courier's faces and
// the DeskJet bold alone, each character where the same text plain puts it.
TEST(EmphasisE2e, ThePclProfilesPrintTheFacesInTheColumnsOfThePlainText) {
  SEITWERK_NEED_PCL_INTERPRETER();
  TemporaryDirectory directory;
  directory.write("styled.txt",
                  "\x1B[1mfett\x1B[0m \x1B[3mkursiv\x1B[0m \x1B[4munter\x1B[0m N\bNA\bAM\bME\bE _\bx\n");
  directory.write("plain.txt", "fett kursiv unter NAME x\n");
  for (const char* profile : {"laser", "deskjet"}) {
    SCOPED_TRACE(profile);
    const std::string options = std::string("--pcl ") + profile;
    print(directory, "file:" + directory.file("styled.pcl"), options, "styled.txt");
    print(directory, "file:" + directory.file("plain.pcl"), options, "plain.txt");
    const std::vector<PclCharacter> styled = pclCharacters(directory.file("styled.pcl"));
    const std::vector<PclCharacter> plain = pclCharacters(directory.file("plain.pcl"));
    ASSERT_EQ(styled.size(), plain.size());
    std::string faces;
    for (std::size_t k = 0; k < styled.size(); ++k) {
      EXPECT_EQ(styled[k].box, plain[k].box) << styled[k].character;
      EXPECT_EQ(styled[k].character, plain[k].character);
      EXPECT_EQ(plain[k].font, "NimbusMono-Regular");
      if (styled[k].font != plain[k].font)
        faces.append(styled[k].character).append("=").append(styled[k].font).append(" ");
    }
    const std::string bold = "f=NimbusMono-Bold e=NimbusMono-Bold t=NimbusMono-Bold t=NimbusMono-Bold ";
    const std::string italic =
        "k=NimbusMono-Italic u=NimbusMono-Italic r=NimbusMono-Italic s=NimbusMono-Italic i=NimbusMono-Italic "
        "v=NimbusMono-Italic ";
    const std::string name = "N=NimbusMono-Bold A=NimbusMono-Bold M=NimbusMono-Bold E=NimbusMono-Bold ";
    std::string expected = bold;
    if (std::string(profile) == "laser") expected.append(italic);
    EXPECT_EQ(faces, expected.append(name));
  }
  // The underline is the printer's: its commands are in the stream.
  const std::string bytes = commandOutput("cat " + shellQuoted(directory.file("styled.pcl")));
  EXPECT_NE(bytes.find("\x1B&d0Dunter\x1B&d@"), std::string::npos);
}

}  // namespace
}  // namespace seitwerk::testing
