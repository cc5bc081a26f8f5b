// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the real program: where each list stands, its colours and
// shadow, the screen under it given back cell for cell, and the sheet-number form.

#include <gtest/gtest.h>

#include "platform/screen/text_screen.h"
#include "platform/text/cp437.h"
#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// Drives the real program in a terminal pane, opens its dialogs by key and compares captured
// screens cell by cell with expected coordinates, texts and colour attributes. A Box gives the
// frame's position, from which the title column, the item rows and the shadow cells are worked
// out, so a moved dialog needs a new box and not new checks. The tests wait for a known text or
// colour before they read a screen, because the program draws on its own time. Two of them also
// keep the screen from before the dialog and compare it with the one after Esc.
constexpr std::uint8_t kList = makeAttr(0, 3);
constexpr std::uint8_t kListBar = makeAttr(14, 0);
constexpr std::uint8_t kShadow = makeAttr(8, 0);
constexpr std::uint8_t kBar = makeAttr(0, 7);

// Screen columns and rows counted from 1, with the border cells included: left 16 and right 34
// make a box 19 wide with 17 columns inside.
struct Box {
  int left, top, right, bottom;
};

// The title centred in the top border, as the boxes of this system centre it.
int titleColumn(const Box& box, const std::string& title) {
  // The added 1 rounds an odd remainder up, to the right: a box from 2 to 17 with a title of 7
  // gives 2 + (16 - 7 + 1) / 2 = 7. The size counts bytes, so a title with umlauts must come in as
  // CP437, one byte a cell.
  return box.left + (box.right - box.left + 1 - static_cast<int>(title.size()) + 1) / 2;
}

// The frame and inside of a box in one colour, its two-column shadow right and its
// shadow row below.
void expectBoxWithShadow(const CapturedScreen& screen, const Box& box, std::uint8_t colour,
                         const std::string& what) {
  // Only border cells are read here. The rows inside are left to the tests, since one of them can
  // carry the bar colour.
  for (int row = box.top; row <= box.bottom; ++row)
    for (int column : {box.left, box.right})
      EXPECT_EQ(screen.attr(column, row), colour) << what << " " << column << "," << row;
  for (int column = box.left; column <= box.right; ++column) {
    EXPECT_EQ(screen.attr(column, box.top), colour) << what << " top border " << column;
    EXPECT_EQ(screen.attr(column, box.bottom), colour) << what << " bottom border " << column;
  }
  EXPECT_EQ(screen.text(box.left, box.top, 1), "┌") << what;
  EXPECT_EQ(screen.text(box.right, box.bottom, 1), "┘") << what;
  // The shadow is the box moved two columns right and one row down. For the box 16, 3, 34, 8 it
  // covers columns 35 and 36 in rows 4 to 9, and row 9 from column 18 on.
  for (int row = box.top + 1; row <= box.bottom + 1; ++row)
    for (int column : {box.right + 1, box.right + 2})
      EXPECT_EQ(screen.attr(column, row), kShadow) << what << " shadow " << column << "," << row;
  for (int column = box.left + 2; column <= box.right; ++column)
    EXPECT_EQ(screen.attr(column, box.bottom + 1), kShadow) << what << " shadow row " << column;
  // The cells just before the shadow begins, below the left edge and beside the top border, must
  // not have its colour, or the shadow would start too early.
  EXPECT_NE(screen.attr(box.left + 1, box.bottom + 1), kShadow) << what;
  EXPECT_NE(screen.attr(box.right + 1, box.top), kShadow) << what;
}

struct ListDialog {
  std::string name;
  int menuSteps;  // Right presses from "Datei" to its menu item
  Box box;
  std::string title;
  // Each text starts in the first column inside the border. The test pads it by its byte count, so
  // items must be ASCII and no longer than the inside width.
  std::vector<std::string> items;
  // Counted from 1, so that box.top + startItem is the item's row: 3 + 6 = 9 for the sixth tab
  // width, "8".
  int startItem;
};

const std::vector<ListDialog> kListDialogs = {
    {"Modus",
     1,
     {16, 3, 34, 8},
     "Druckmodus",
     {" 2 Seiten/Blatt", " 4 Seiten/Blatt", " Buchmodus", " Heftmodus"},
     1},
    {"Tab",
     3,
     {35, 3, 60, 14},
     "Zeichen pro TAB",
     {"        3", "        4", "        5", "        6", "        7", "        8", "        9", "       10",
      "       11", "       12"},
     6},
    {"Rand",
     4,
     {40, 3, 60, 14},
     "Randlöschung",
     {"        0", "        1", "        2", "        3", "        4", "        5", "        6", "        7",
      "        8", "        9"},
     1},
};

int cellsOf(const std::string& utf8) {
  int cells = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Randlöschung" has 13
  // bytes but 12 cells.
  for (char c : utf8) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return cells;
}

TEST(DialogsE2e, EachListStandsInItsWindowWithItsColoursAndGivesTheScreenBack) {
  for (const ListDialog& dialog : kListDialogs) {
    SCOPED_TRACE(dialog.name);
    // A new program for each dialog, so that no menu position or setting carries over from the one
    // before.
    SeitwerkPane pane{SEITWERK_BINARY};
    pane.start();
    pane.awaitMainMenu();
    for (int i = 0; i < dialog.menuSteps; ++i) pane.session().sendKeys({"Right"});
    // A column within the selected menu item. It must match menuSteps, and a further dialog in the
    // table needs its own case here, or it gets 41.
    const int menuColumn = dialog.name == "Modus" ? 18 : dialog.name == "Tab" ? 36 : 41;
    const CapturedScreen before = pane.awaitMainMenu(menuColumn);

    pane.session().sendKeys({"Enter"});
    const Box& box = dialog.box;
    const CapturedScreen open =
        pane.awaitText(box.left + 1, box.top + dialog.startItem, dialog.items[dialog.startItem - 1]);
    const int titleAt = titleColumn(box, cp437(dialog.title));
    EXPECT_EQ(open.text(titleAt, box.top, cellsOf(dialog.title)), dialog.title);
    expectBoxWithShadow(open, box, kList, dialog.name);
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      const int row = box.top + 1 + static_cast<int>(i);
      const std::string shown =
          dialog.items[i] + std::string(box.right - box.left - 1 - dialog.items[i].size(), ' ');
      EXPECT_EQ(open.text(box.left + 1, row, box.right - box.left - 1), shown) << "item " << i + 1;
      const std::uint8_t colour = static_cast<int>(i) + 1 == dialog.startItem ? kListBar : kList;
      for (int column = box.left + 1; column < box.right; ++column)
        ASSERT_EQ(open.attr(column, row), colour) << "item " << i + 1 << " column " << column;
    }

    pane.session().sendKeys({"Escape"});
    const CapturedScreen after = pane.awaitSteady(
        [&](const CapturedScreen& s) {
          // Both conditions are needed: the shadow's first cell is restored and the menu bar has
          // its colour again. Either alone could hold on a half-restored screen.
          return s.attr(box.right + 1, box.top + 1) != kShadow && s.attr(menuColumn, 1) == kBar;
        },
        "the list gone");
    EXPECT_EQ(screenDifferences(before, after), "");
  }
}

TEST(DialogsE2e, ThePickerListsFilesThenDirectoriesAndTheChosenNameShowsOnRow3) {
  SeitwerkPane pane{SEITWERK_BINARY};
  // Written out of order, so the sorted rows below can't come from the order of creation.
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) pane.writeFile(name, "x\r\n");
  pane.start();
  pane.awaitMainMenu();
  pane.session().type("D");
  const Box box{2, 3, 17, 8};  // 16 wide, as high as its four entries
  // "[..]" is the last of the four entries, in row 3 + 4 = 7.
  const CapturedScreen open = pane.awaitText(4, 7, "[..]");
  EXPECT_EQ(open.text(titleColumn(box, "Dateien"), 3, 7), "Dateien");
  expectBoxWithShadow(open, box, kList, "Dateien");
  const std::vector<std::string> rows = {" a.txt        ", " b.txt        ", " c.txt        ", " [..]         "};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(open.text(3, 4 + static_cast<int>(i), 14), rows[i]);
  for (int column = 3; column <= 16; ++column) {
    EXPECT_EQ(open.attr(column, 4), kListBar) << column;
    EXPECT_EQ(open.attr(column, 5), kList) << column;
  }

  pane.session().sendKeys({"Down", "Enter"});
  const CapturedScreen chosen = pane.await(
      [](const CapturedScreen& s) { return s.text(2, 3, 5) == "b.txt" && s.text(16, 3, 9) == "2 S/Blatt"; },
      "the chosen name on the settings row");
  // The dialog's title stood in these columns of row 3, next to the short name, so blanks show
  // that it was cleared.
  EXPECT_EQ(chosen.text(7, 3, 9), std::string(9, ' '));
  EXPECT_EQ(chosen.text(1, 4, 20), std::string(20, ' '));
  // Column 18 is right of the border at 17, and row 4 is where the shadow began.
  EXPECT_EQ(chosen.attr(18, 4), makeAttr(14, 1)) << "no shadow left behind";
}

TEST(DialogsE2e, TheSheetNumberFormAsksForTheSmallestPageAndEscPrintsNothing) {
  SeitwerkPane pane{SEITWERK_BINARY};
  pane.start();
  pane.awaitMainMenu();
  for (int i = 0; i < 6; ++i) pane.session().sendKeys({"Right"});
  const CapturedScreen before = pane.awaitMainMenu(54);

  pane.session().sendKeys({"Enter"});
  const CapturedScreen form = pane.awaitText(64, 6, "  0");
  const Box box{53, 3, 74, 7};
  EXPECT_EQ(form.text(59, 3, 11), "Einzelblatt");
  expectBoxWithShadow(form, box, kList, "Einzelblatt");
  EXPECT_EQ(form.text(55, 4, 18), "Kleinste Seite des");
  EXPECT_EQ(form.text(55, 5, 13), "zu druckenden");
  EXPECT_EQ(form.text(55, 6, 9), "Blattes  ");
  for (int column = 54; column <= 73; ++column) {
    // The input field is three cells wide, as the awaited "  0" is, and only it has the bar
    // colour.
    const std::uint8_t expected = column >= 64 && column <= 66 ? kListBar : kList;
    EXPECT_EQ(form.attr(column, 6), expected) << column;
  }

  // A number is typed first, so that Esc has an entry to discard.
  pane.session().type("7");
  pane.session().sendKeys({"Escape"});
  const CapturedScreen after = pane.awaitSteady(
      [](const CapturedScreen& s) { return s.text(59, 3, 11) != "Einzelblatt" && s.attr(54, 1) == kBar; },
      "the form gone");
  EXPECT_EQ(screenDifferences(before, after), "") << "no \"  fertig  \", nothing else changed";
  pane.session().type("E");
  // The printer's output is read only after the program has ended, when nothing more can be added
  // to it.
  pane.awaitExit();
  EXPECT_EQ(pane.printerOutput(), "") << "a cancelled sheet sends nothing";
}

}  // namespace
}  // namespace seitwerk::testing
