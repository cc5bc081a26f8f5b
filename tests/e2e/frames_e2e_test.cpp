// SPDX-License-Identifier: GPL-3.0-or-later
// --rahmen: a thin frame around each page's lines, found in the rendered pictures of a
// PDF (pdftoppm) and of the laser's bytes (gpcl6) at the lines' cells, with the text
// inside it; the DeskJet refuses it, saying why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/pcl_interpreter.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {
namespace {

// A grey picture (PGM), one byte a pixel, 0 black.
struct Picture {
  int width = 0;
  int height = 0;
  std::string pixels;
  bool dark(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 128;
  }
};

Picture readPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  Picture picture;
  int maximum = 0;
  for (int* field : {&picture.width, &picture.height, &maximum}) {
    in >> std::ws;
    while (in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> *field;
  }
  in.get();
  picture.pixels.assign(std::istreambuf_iterator<char>(in), {});
  return picture;
}

// The lines of the picture: the rows (or columns) that hold a run of at least `length`
// dark pixels, each line of neighbouring ones once, at its first.
std::vector<int> lines(const Picture& picture, bool across, int length) {
  const int count = across ? picture.height : picture.width;
  const int along = across ? picture.width : picture.height;
  std::vector<int> found;
  for (int k = 0; k < count; ++k) {
    int run = 0;
    int longest = 0;
    for (int i = 0; i < along; ++i) {
      run = (across ? picture.dark(i, k) : picture.dark(k, i)) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest >= length && (found.empty() || found.back() + 3 < k)) found.push_back(k);
  }
  return found;
}

// Whether a block of the picture holds a dark pixel.
bool inked(const Picture& picture, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (picture.dark(x, y)) return true;
  return false;
}

class FramesE2e : public ::testing::Test {
 public:
  void SetUp() override {
    // A page of 64 lines; its first and last run to the 80th column.
    std::string text = std::string(80, 'M') + "\n";
    for (int line = 2; line < 64; ++line) text += "Zeile " + std::to_string(line) + "\n";
    text += std::string(79, 'W') + "E\n";
    directory_.write("seite.txt", text);
  }

  int print(const std::string& options, std::string* output = nullptr, const std::string& variable = "") {
    int status = -1;
    const std::string said =
        commandOutput("cd " + shellQuoted(directory_.path().string()) + " && " + variable + " TEMP=. setsid -w " +
                          shellQuoted(SEITWERK_BINARY) + " -p " + options + " seite.txt </dev/null 2>&1",
                      &status);
    if (output) *output = said;
    return status;
  }

  std::string file(const std::string& name) const { return directory_.file(name); }

 protected:
  TemporaryDirectory directory_;
};

// A4 landscape drawn at 100 dots an inch: the side's 183 x 67 cells centred, 16.67 to
// the inch across and 9 down. The pages' lines begin in the side's columns 3 and 100
// and its row 4, and the frames lie along their cells' outer edges.
TEST_F(FramesE2e, APdfFramesEachPageAlongTheEdgesOfItsLinesWithTheTextInside) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  std::string said;
  ASSERT_EQ(print("--rahmen -d pdf:druck.pdf", &said), 0) << said;
  commandOutput("pdftoppm -gray -r 100 -f 1 -l 1 " + shellQuoted(file("druck.pdf")) + " " +
                shellQuoted(file("bild")));
  const Picture picture = readPgm(file("bild-1.pgm"));
  ASSERT_EQ(picture.width, 1170);

  constexpr double kCell = 72 / 16.67;
  const double left = (841.89 - 183 * kCell) / 2;
  const double top = (595.28 - 67 * 8.0) / 2;
  auto x = [&](int column) { return (left + column * kCell) * 100 / 72; };
  auto y = [&](int row) { return (top + row * 8.0) * 100 / 72; };
  const std::vector<int> across = lines(picture, true, 400);
  const std::vector<int> down = lines(picture, false, 600);
  ASSERT_EQ(across.size(), 2U);
  ASSERT_EQ(down.size(), 4U);
  const double expectedDown[] = {x(2), x(82), x(99), x(179)};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(down[k], expectedDown[k], 1) << "vertical line " << k;
  EXPECT_NEAR(across[0], y(3), 1);
  EXPECT_NEAR(across[1], y(67), 1);

  // Each word of the page's lines inside the first frame's cells, the header above it;
  // pdftotext gives a word the font's box, a little higher than a line.
  const std::string boxes = commandOutput("pdftotext -bbox -f 1 -l 1 " + shellQuoted(file("druck.pdf")) + " -");
  const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<)re");
  int words = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const double xMin = std::stod((*it)[1]) * 100 / 72;
    const double yMin = std::stod((*it)[2]) * 100 / 72;
    const double xMax = std::stod((*it)[3]) * 100 / 72;
    const double yMax = std::stod((*it)[4]) * 100 / 72;
    if (yMax < y(3) + 0.1) {
      EXPECT_TRUE((*it)[5] == "--" || (*it)[5] == "1" || (*it)[5] == "2") << (*it)[5] << " above the frame";
      continue;
    }
    ++words;
    EXPECT_GE(xMin, x(2) - 0.1) << (*it)[5];
    EXPECT_LE(xMax, x(82) + 0.1) << (*it)[5];
    EXPECT_GE(yMin, y(3) - 0.5) << (*it)[5];
    EXPECT_LE(yMax, y(67) + 0.5) << (*it)[5];
  }
  EXPECT_EQ(words, 2 + 2 * 62) << boxes;
}

// The laser's bytes rendered at 100 dots an inch: the landscape side stands turned on
// the portrait picture, its top to the left and its left end at the bottom. A cell is
// 6 dots across (16.67 to the inch) and 11.11 down (9 lines an inch): each frame as
// wide as 80 cells and as high as 64 lines, the right page's 97 columns from the
// left's, the text inside, nothing in the cells beside the frame.
TEST_F(FramesE2e, TheLaserFramesEachPageByRectanglesAroundItsLinesWithTheTextInside) {
  SEITWERK_NEED_PCL_INTERPRETER();
  std::string said;
  ASSERT_EQ(print("--rahmen --pcl laser -d file:druck.pcl", &said), 0) << said;
  commandOutput(shellQuoted(pclInterpreter()) +
                " -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r100 -J\"@PJL SET PAPER=A4\" -o " +
                shellQuoted(file("bild%d.pgm")) + " " + shellQuoted(file("druck.pcl")) + " >/dev/null 2>&1");
  const Picture picture = readPgm(file("bild1.pgm"));
  ASSERT_EQ(picture.width, 827);
  // Along the lines (up the picture): the frames' right and left edges, the right
  // page's first.
  const std::vector<int> edges = lines(picture, true, 600);
  // Across them: their tops and bottoms, both frames' in one.
  const std::vector<int> ends = lines(picture, false, 400);
  ASSERT_EQ(edges.size(), 4U);
  ASSERT_EQ(ends.size(), 2U);
  EXPECT_NEAR(edges[1] - edges[0], 80 * 6 + 1, 2);
  EXPECT_NEAR(edges[3] - edges[1], 97 * 6, 2);
  EXPECT_NEAR(edges[3] - edges[2], 80 * 6 + 1, 2);
  EXPECT_NEAR(ends[1] - ends[0], 64 * 100.0 / 9 + 1, 2);

  // The left page's frame: its first line's M in the first and the 80th column, its
  // last line's E in the 80th, and the first page's header above it.
  const int right = edges[2];
  const int left = edges[3];
  const int top = ends[0];
  const int bottom = ends[1];
  EXPECT_TRUE(inked(picture, top + 2, left - 6, top + 11, left - 1)) << "the first line's first M";
  EXPECT_TRUE(inked(picture, top + 2, right + 1, top + 11, right + 6)) << "its 80th";
  EXPECT_TRUE(inked(picture, bottom - 10, right + 1, bottom - 1, right + 6)) << "the last line's E";
  EXPECT_TRUE(inked(picture, top - 11, right + 50, top - 1, right + 110)) << "the header";
  // No ink beside the frame, in the margin left of the page and right of it.
  EXPECT_FALSE(inked(picture, top + 2, left + 2, bottom - 1, left + 12));
  EXPECT_FALSE(inked(picture, top + 2, right - 14, bottom - 1, right - 2));

  std::ifstream in(file("druck.pcl"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::vector<std::vector<std::string>> text = pclLandscapeText(bytes);
  ASSERT_EQ(text.size(), 1U);
  EXPECT_EQ(text[0].size(), 65U) << "the headers' row and the 64 lines";
  std::vector<std::string> expected = {std::string(80, 'M'), std::string(79, 'W') + "E", "--1----2--"};
  for (int line = 2; line < 64; ++line) expected.push_back("Zeile" + std::to_string(line));
  for (const std::string& row : expected)
    EXPECT_NE(std::find(text[0].begin(), text[0].end(), row), text[0].end()) << row;
}

// One page a side and four, in a PDF and on the laser: a frame a page, each of two lines
// across and two along it (the four's frames side by side sharing the lines across).
// The frame lines in the first side's pictures of a PDF and of the laser's bytes.
void expectFrameLines(FramesE2e& test, const std::string& side, std::size_t lined) {
  std::string said;
  ASSERT_EQ(test.print("--rahmen --je-seite " + side + " -d pdf:" + side + ".pdf", &said), 0) << said;
  ASSERT_EQ(test.print("--rahmen --je-seite " + side + " --pcl laser -d file:" + side + ".pcl", &said), 0) << said;
  commandOutput("pdftoppm -gray -r 100 -f 1 -l 1 " + shellQuoted(test.file(side + ".pdf")) + " " +
                shellQuoted(test.file("pdf" + side)));
  commandOutput(shellQuoted(pclInterpreter()) +
                " -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r100 -J\"@PJL SET PAPER=A4\" -o " +
                shellQuoted(test.file("pcl" + side + "-%d.pgm")) + " " + shellQuoted(test.file(side + ".pcl")) +
                " >/dev/null 2>&1");
  for (const std::string& picture : {test.file("pdf" + side + "-1.pgm"), test.file("pcl" + side + "-1.pgm")}) {
    const Picture read = readPgm(picture);
    EXPECT_EQ(lines(read, true, 200).size(), lined) << picture;
    EXPECT_EQ(lines(read, false, 200).size(), lined) << picture;
  }
}

TEST_F(FramesE2e, EveryNumberOfPagesASideFramesEachPage) {
  if (const std::string missing = popplerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  SEITWERK_NEED_PCL_INTERPRETER();
  expectFrameLines(*this, "1", 2);
  expectFrameLines(*this, "4", 4);
}

TEST_F(FramesE2e, TheDeskJetRefusesAFrameSayingWhyAndNoneIsDrawnWithoutIt) {
  std::string said;
  EXPECT_EQ(print("--rahmen --pcl deskjet -d file:druck.pcl", &said), 2);
  EXPECT_EQ(said,
            "seitwerk: --rahmen \"1\" ist nicht verwendbar: der DeskJet zeichnet einen Rahmen nur mit Zeichen, und "
            "über und unter den Zeilen einer Seite ist keine Zeile frei: darüber steht ihr Kopf, darunter endet die "
            "Blattseite.\n");
  EXPECT_FALSE(std::filesystem::exists(file("druck.pcl")));
  for (const std::string call : {"--pcl laser -d file:ohne.pcl", "--pcl laser -d file:null.pcl"}) {
    ASSERT_EQ(print(call, &said, call.find("null") != std::string::npos ? "SEITWERK_RAHMEN=0" : ""), 0) << said;
  }
  ASSERT_EQ(print("--pcl laser -d file:mit.pcl", &said, "SEITWERK_RAHMEN=1"), 0) << said;
  auto read = [&](const std::string& name) {
    std::ifstream in(file(name), std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  EXPECT_EQ(read("ohne.pcl"), read("null.pcl"));
  EXPECT_EQ(read("ohne.pcl").find("\x1B*c"), std::string::npos) << "no rectangle";
  EXPECT_NE(read("mit.pcl").find("\x1B*c"), std::string::npos) << "the variable frames the pages";
}

}  // namespace
}  // namespace seitwerk::testing
