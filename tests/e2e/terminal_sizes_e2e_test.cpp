// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes terminals open at: the menu at 80 x 24 draws what it draws at 80 x 25 in
// its first 24 rows, the viewer and the help use the whole terminal whatever its size,
// and follow it when it changes while they are open.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/text_screen.h"
#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Compares the program's screens across terminal sizes. TwoPanes drives an 80 x 25 and an 80 x 24
// pane with the same keys and expects equal first 24 rows; the other tests open the viewer or the
// help at one size after another. The viewed text is made of numbered lines, so expectWholeWindow
// can work out which line belongs in each row from the window's size and its top line. Pane sizes
// and files are set before start(), and each key waits for its screen before the next comparison.
// Rows and columns count from 1.
constexpr std::uint8_t kBar = makeAttr(0, 7);
// Yellow on blue for the text, with cyan on blue for the viewer's frame and light red on blue for
// the help's.
constexpr std::uint8_t kFileText = makeAttr(14, 1);
constexpr std::uint8_t kFileFrame = makeAttr(3, 1);
constexpr std::uint8_t kHelpFrame = makeAttr(12, 1);

// Line n of the text: its number, then letters up to 190 columns, wider than any
// terminal of these tests but the widest.
std::string numberedLine(int n) {
  char number[32];
  // Three digits keep the prefix at ten characters for up to 999 lines, so the tests can look for
  // "Zeile 022" at a fixed width. The letters after it depend on the column alone, starting with k
  // in the eleventh, so text shifted sideways does not compare equal.
  std::snprintf(number, sizeof number, "Zeile %03d ", n);
  std::string line = number;
  while (line.size() < 190) line += static_cast<char>('a' + line.size() % 26);
  return line;
}

std::string numberedText(int lines) {
  std::string text;
  // Ends lines with CR LF; numberedLines gives the same lines without the ends, as the screen is
  // expected to show them.
  for (int n = 1; n <= lines; ++n) text += numberedLine(n) + "\r\n";
  return text;
}

// Works on strings because the frame characters take several bytes in UTF-8, which std::string's
// count and char constructor cannot repeat.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The first rows of two screens, cell for cell, within the first 80 columns; empty when
// they agree.
std::string differencesInRows(const CapturedScreen& expected, const CapturedScreen& actual, int rows) {
  std::string differences;
  int shown = 0;
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      const ScreenCell& a = expected.at(column, row);
      const ScreenCell& b = actual.at(column, row);
      // `shown` counts only cells that differ, since the right side of || is not evaluated for
      // equal ones. After ten the rest are left out, which keeps the message readable while the
      // result stays non-empty.
      if ((a.text == b.text && a.attr == b.attr) || shown++ >= 10) continue;
      differences += std::to_string(column) + "," + std::to_string(row) + ": '" + a.text + "' " +
                     std::to_string(a.attr) + " -> '" + b.text + "' " + std::to_string(b.attr) + "\n";
    }
  return differences;
}

// A full-screen window of that size: the single frame whole on the first and last row
// and column in its colour, the title centred on top, the way out in the bottom border,
// and the text rows showing the text's lines from `topLine` on, as far as they fit.
void expectWholeWindow(const CapturedScreen& screen, int columns, int rows, std::uint8_t frame,
                       const std::string& title, const std::vector<std::string>& lines, int topLine) {
  SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
  EXPECT_EQ(screen.text(1, 1, 1), "┌");
  EXPECT_EQ(screen.text(columns, 1, 1), "┐");
  EXPECT_EQ(screen.text(1, rows, 1), "└");
  EXPECT_EQ(screen.text(columns, rows, 1), "┘");
  // Centres the title and rounds an odd remainder up: 10 characters in 80 columns start at 1 + 71
  // / 2 = 36. size() counts bytes, so the title has to be ASCII.
  const int titleColumn = 1 + (columns - static_cast<int>(title.size()) + 1) / 2;
  EXPECT_EQ(screen.text(titleColumn, 1, static_cast<int>(title.size())), title);
  const std::string wayOut = " Esc oder q: zurück zum Menü ";
  const int inside = columns - 2;
  // The text is 29 columns wide but longer in bytes because of the two ü, so the width is written
  // out. At 80 columns, inside is 78: 24 dashes, the text from column 26, then 25 dashes.
  const int before = (inside - 29) / 2;
  EXPECT_EQ(screen.text(2, rows, inside), repeated("─", before) + wayOut + repeated("─", inside - before - 29));
  for (int row = 2; row < rows; ++row) {
    EXPECT_EQ(screen.text(1, row, 1), "│") << "row " << row;
    EXPECT_EQ(screen.text(columns, row, 1), "│") << "row " << row;
  }
  for (int row = 1; row <= rows; ++row)
    for (int column : {1, columns}) EXPECT_EQ(screen.attr(column, row), frame) << column << "," << row;
  for (int column = 1; column <= columns; ++column) {
    EXPECT_EQ(screen.attr(column, 1), frame) << "top border " << column;
    EXPECT_EQ(screen.attr(column, rows), frame) << "bottom border " << column;
  }
  for (int row = 2; row < rows; ++row) {
    // Row 2 is the first text row and shows `topLine`; with topLine 24 it gets index 23. Rows past
    // the end of the text are expected blank.
    const std::size_t index = static_cast<std::size_t>(topLine - 1 + row - 2);
    std::string expected = index < lines.size() ? lines[index] : "";
    // Cuts a long line at the border or fills a short one with blanks. It counts bytes, so the
    // lines have to be ASCII. At 200 columns the 190 letters are followed by 8 blanks.
    expected.resize(static_cast<std::size_t>(inside), ' ');
    EXPECT_EQ(screen.text(2, row, inside), expected) << "row " << row;
  }
}

std::vector<std::string> numberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(numberedLine(n));
  return lines;
}

// The same program, once in an 80 x 25 pane and once in an 80 x 24 one, the same keys
// sent to both.
struct TwoPanes {
  // Both programs are started before either is awaited, so they come up side by side. The members
  // are declared further down but already exist when this body runs.
  TwoPanes() {
    for (auto* pane : {&standard, &short_}) {
      pane->writeFile("a.txt", "eins\r\nzwei\r\ndrei\r\n");
      pane->writeFile("b.txt", "zwei\r\n");
    }
    short_.setPaneSize(80, 24);
    standard.start();
    short_.start();
    standard.awaitMainMenu();
    short_.awaitMainMenu();
  }

  // For plain characters, while send() takes key names such as Escape.
  void type(const std::string& text) {
    standard.session().type(text);
    short_.session().type(text);
  }
  void send(const std::vector<std::string>& keys) {
    standard.session().sendKeys(keys);
    short_.session().sendKeys(keys);
  }
  // Waits in both until the condition holds and the screens are steady, and expects
  // the short one to show the first 24 rows of the standard one.
  void expectSameFirstRows(const std::function<bool(const CapturedScreen&)>& condition, const std::string& what) {
    SCOPED_TRACE(what);
    // Each pane is waited for on its own, since the two programs need not finish drawing at the
    // same moment. Row 25 of the standard pane is not compared.
    const CapturedScreen full = standard.awaitSteady(condition, what + " at 80 x 25");
    const CapturedScreen cut = short_.awaitSteady(condition, what + " at 80 x 24");
    EXPECT_EQ(differencesInRows(full, cut, 24), "") << cut.dump();
  }

  SeitwerkPane standard{SEITWERK_BINARY};
  SeitwerkPane short_{SEITWERK_BINARY};
};

bool rowHolds(const CapturedScreen& s, int row, const std::string& text) {
  return s.rowText(row).find(text) != std::string::npos;
}

TEST(TerminalSizesE2e, AtEightyByTwentyFourTheMenuAndEachDialogShowTheirFirstTwentyFourRows) {
  TwoPanes panes;
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.attr(5, 1) == kBar; }, "the main menu");
  panes.type("D");
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.text(4, 4, 5) == "a.txt"; }, "the file dialog");
  panes.send({"Enter"});
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.text(2, 3, 5) == "a.txt"; }, "a file chosen");
  // For each list, the key that opens it and a text with its row that tells when it is drawn.
  const struct {
    std::string key, what, shown;
    int row;
  } lists[] = {{"M", "the mode list", " Buchmodus", 6},
               {"T", "the tab list", "       12", 13},
               {"R", "the margin list", "        9", 13}};
  for (const auto& list : lists) {
    panes.type(list.key);
    panes.expectSameFirstRows([&](const CapturedScreen& s) { return rowHolds(s, list.row, list.shown); }, list.what);
    panes.send({"Escape"});
    // The menu must be back in both panes before the next letter is typed, otherwise the open list
    // could receive it.
    panes.expectSameFirstRows([](const CapturedScreen& s) { return s.text(74, 1, 5) == "Hilfe"; }, "the menu again");
  }
  panes.type("B");
  panes.expectSameFirstRows([](const CapturedScreen& s) { return rowHolds(s, 6, "Blattes"); }, "the sheet form");
  panes.send({"Escape"});
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.attr(54, 1) == kBar; },
                            "the menu after the form");
  panes.type("M4");
  panes.send({"Enter"});
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.text(16, 3, 9) == "4 S/Blatt"; }, "mode 4");
  panes.type("P");
  panes.expectSameFirstRows([](const CapturedScreen& s) { return rowHolds(s, 11, "Wenn der Drucker fertig ist,"); },
                            "Print with its re-feed box");
  panes.send({"Escape"});
  panes.expectSameFirstRows([](const CapturedScreen& s) { return rowHolds(s, 6, "fertig"); }, "the print done");
  panes.type("H");
  // The help fills the terminal, so its bottom border is on row 24 in one pane and on row 25 in
  // the other. expectSameFirstRows would fail on row 24, so the panes are awaited separately and
  // only the rows between are compared.
  panes.standard.awaitSteady([](const CapturedScreen& s) { return s.text(34, 1, 15) == " Hilfe - Datei "; },
                             "the help at 80 x 25");
  const CapturedScreen help = panes.short_.awaitSteady(
      [](const CapturedScreen& s) { return s.text(34, 1, 15) == " Hilfe - Datei " && s.text(80, 24, 1) == "┘"; },
      "the help at 80 x 24");
  const CapturedScreen taller = panes.standard.session().capture();
  for (int row = 2; row <= 23; ++row)  // 22 rows of text, the same as in the taller window
    EXPECT_EQ(help.text(1, row, 80), taller.text(1, row, 80)) << "row " << row;
  EXPECT_EQ(help.text(26, 24, 29), " Esc oder q: zurück zum Menü ");
  panes.send({"Escape"});
  panes.expectSameFirstRows([](const CapturedScreen& s) { return s.attr(74, 1) == kBar; },
                            "the menu after the help");
  EXPECT_EQ(panes.short_.quit(), 0);
}

TEST(TerminalSizesE2e, AtEightyByTwentyFourTheViewerPutsItsBottomFrameOnRowTwentyFour) {
  SeitwerkPane pane{SEITWERK_BINARY};
  // More lines than the window holds, so that there is a second page to turn to.
  pane.writeFile("lang.txt", numberedText(60));
  pane.setPaneSize(80, 24);
  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("lang.txt");
  pane.session().sendKeys({"Right", "Right", "Right", "Right", "Right"});
  // Kept to be compared with the screen after the viewer closes; both are taken with the bar on
  // the same item.
  const CapturedScreen before = pane.awaitMainMenu(47);
  pane.session().sendKeys({"Enter"});
  const CapturedScreen viewer = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.text(2, 23, 9) == "Zeile 022" && s.text(80, 24, 1) == "┘"; },
      "the viewer at 80 x 24");
  expectWholeWindow(viewer, 80, 24, kFileFrame, " lang.txt ", numberedLines(60), 1);
  EXPECT_EQ(viewer.attr(2, 2), kFileText);
  pane.session().sendKeys({"PageDown"});
  pane.awaitText(2, 2, "Zeile 023");  // a page is the 22 rows shown
  pane.session().sendKeys({"Escape"});
  const CapturedScreen after = pane.awaitMainMenu(47);
  EXPECT_EQ(screenDifferences(before, after), "");
}

TEST(TerminalSizesE2e, OnALargerTerminalTheMenuStaysAndTheViewerAndHelpUseItWhole) {
  SeitwerkPane reference{SEITWERK_BINARY};
  reference.start();
  const CapturedScreen standardMenu = reference.awaitMainMenu();
  const std::vector<std::string> lines = numberedLines(80);
  // One size narrower than the 190-column lines and one wider, so that both the cutting and the
  // filling of lines are checked.
  for (const auto& [columns, rows] : {std::pair{120, 40}, std::pair{200, 60}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    SeitwerkPane pane{SEITWERK_BINARY};
    pane.writeFile("lang.txt", numberedText(80));
    pane.setPaneSize(columns, rows);
    pane.start();
    const CapturedScreen menu = pane.awaitMainMenu();
    // Looks only at the first 80 columns and 25 rows, which lets screens of different sizes be
    // compared.
    EXPECT_EQ(differencesInRows(standardMenu, menu, 25), "");
    pane.chooseFile("lang.txt");
    pane.session().sendKeys({"Right", "Right", "Right", "Right", "Right"});
    const CapturedScreen before = pane.awaitMainMenu(47);
    pane.session().sendKeys({"Enter"});
    // The bindings by name: clang 14, which clang-tidy runs on, cannot capture them.
    const CapturedScreen viewer = pane.awaitSteady(
        [&, &columns = columns, &rows = rows](const CapturedScreen& s) {
          return s.text(columns, rows, 1) == "┘" && s.text(2, 2, 9) == "Zeile 001";
        },
        "the viewer on the whole terminal");
    expectWholeWindow(viewer, columns, rows, kFileFrame, " lang.txt ", lines, 1);
    pane.session().sendKeys({"Escape"});
    const CapturedScreen after = pane.awaitMainMenu(47);
    EXPECT_EQ(screenDifferences(before, after), "") << "the menu as it was, and nothing outside it";

    pane.session().sendKeys({"Right", "Right", "Right", "Right"});
    pane.awaitMainMenu(74);
    pane.session().sendKeys({"Enter"});
    const CapturedScreen help = pane.awaitSteady(
        [&, &columns = columns, &rows = rows](const CapturedScreen& s) {
          return s.text(columns, rows, 1) == "┘" && s.text(1, 1, 1) == "┌";
        },
        "the help on the whole terminal");
    // The same centring as in expectWholeWindow, for a title of 15: column 54 at 120 columns,
    // column 94 at 200.
    const int titleColumn = 1 + (columns - 15 + 1) / 2;
    EXPECT_EQ(help.text(titleColumn, 1, 15), " Hilfe - Datei ");
    // The right border is sampled at half height, where only a frame drawn to the full width can
    // be.
    EXPECT_EQ(help.attr(columns, rows / 2), kHelpFrame);
    EXPECT_EQ(help.text(columns, rows / 2, 1), "│");
    pane.session().sendKeys({"Escape"});
    pane.awaitMainMenu(74);
  }
}

TEST(TerminalSizesE2e, AResizeWhileTheViewerIsOpenRedrawsItAtTheNewSizeFromTheSameTopLine) {
  SeitwerkPane pane{SEITWERK_BINARY};
  // Long enough that neither the paging nor the taller window reaches the end: the last line
  // needed below is 99.
  pane.writeFile("lang.txt", numberedText(200));
  pane.start();
  pane.awaitMainMenu();
  pane.chooseFile("lang.txt");
  pane.session().sendKeys({"Right", "Right", "Right", "Right", "Right"});
  const CapturedScreen before = pane.awaitMainMenu(47);
  pane.session().sendKeys({"Enter"});
  pane.awaitText(2, 2, "Zeile 001");
  pane.session().sendKeys({"PageDown"});
  // At 80 x 25 a page is 23 rows, so the top line goes from 1 to 24.
  pane.awaitText(2, 2, "Zeile 024");
  const std::vector<std::string> lines = numberedLines(200);

  pane.session().resize(120, 40);
  const CapturedScreen wide =
      pane.awaitSteady([](const CapturedScreen& s) { return s.text(120, 40, 1) == "┘"; }, "the viewer at 120 x 40");
  // The top line must still be 24: growing the window adds lines below and does not scroll.
  expectWholeWindow(wide, 120, 40, kFileFrame, " lang.txt ", lines, 24);
  pane.session().sendKeys({"PageDown"});
  pane.awaitText(2, 2, "Zeile 062");  // a page is now 38 rows

  pane.session().resize(80, 25);
  const CapturedScreen back = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.text(80, 25, 1) == "┘" && s.text(2, 2, 9) == "Zeile 062"; },
      "the viewer at 80 x 25 again");
  expectWholeWindow(back, 80, 25, kFileFrame, " lang.txt ", lines, 62);
  pane.session().sendKeys({"Escape"});
  const CapturedScreen after = pane.awaitMainMenu(47);
  EXPECT_EQ(screenDifferences(before, after), "");
}

}  // namespace
}  // namespace seitwerk::testing
