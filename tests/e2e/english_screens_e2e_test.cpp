// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen of the menu in English beside the same screen in German: the same boxes
// in the same places, each whole (no text runs over its frame), the labels of the menu
// bar and the settings row starting in the same columns, and the English texts in them.

#include <gtest/gtest.h>

#include <compare>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/seitwerk_pane.h"

namespace seitwerk::testing {
namespace {

// The keys of the menu's items in one language, and the texts that show it speaks it.
struct Language {
  std::string name;
  std::map<std::string, std::string> environment;
  std::string file, mode, tab, margin, sheet, view, help, print, quit;
  std::vector<std::pair<std::string, std::string>> texts;  // screen name, a text it shows
};

const Language kGerman{
    "Deutsch", {{"LANGUAGE", "de"}, {"LC_ALL", "C.UTF-8"}}, "D", "M", "T", "R", "B", "L", "H", "P", "E", {}};
const Language kEnglish{"English",
                        {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}},
                        "O",
                        "M",
                        "T",
                        "C",
                        "S",
                        "V",
                        "H",
                        "P",
                        "Q",
                        {{"menu", "Open         Mode    FormFeed  Tab  Cut   View   Sheet  Print  Quit  Help"},
                         {"menu", "Landscape printing routines for HP DeskJet"},
                         {"mode", "Print mode"},
                         {"mode", "│ 2 pages/sheet   │"},
                         {"mode", "│ 4 pages/sheet   │"},
                         {"mode", "│ Booklet         │"},
                         {"mode", "│ Folded booklet  │"},
                         {"tab", "Spaces per TAB"},
                         {"margin", "Margin cut"},
                         {"sheet", "│ Lowest page of     │"},
                         {"sheet", "│ the sheet to       │"},
                         {"sheet", "│ print:     0       │"},
                         {"files", "Files"},
                         {"viewer", "Esc or q: back to the menu"},
                         {"help", "Help - File"},
                         {"refeed", "When the printer is done,"}}};

bool isFrame(const std::string& cell) {
  static const std::set<std::string> kFrame = {"─", "│", "┌", "┐", "└", "┘", "═", "║", "╔", "╗", "╚", "╝"};
  return kFrame.count(cell) != 0;
}
bool isTopLeft(const std::string& cell) { return cell == "┌" || cell == "╔"; }

struct Box {
  int left, top, right, bottom;
  auto operator<=>(const Box&) const = default;
};

// The boxes on a screen, found from their top left corners down their left edge and
// along their bottom edge; a frame that text has overwritten has no far corner.
std::set<Box> boxesOf(const CapturedScreen& screen) {
  std::set<Box> boxes;
  for (int top = 1; top <= screen.rows(); ++top)
    for (int left = 1; left <= screen.columns(); ++left) {
      if (!isTopLeft(screen.text(left, top, 1))) continue;
      int bottom = top + 1;
      while (bottom <= screen.rows() && screen.text(left, bottom, 1) != "└" && screen.text(left, bottom, 1) != "╚")
        ++bottom;
      int right = left + 1;
      while (right <= screen.columns() && screen.text(right, bottom, 1) != "┘" &&
             screen.text(right, bottom, 1) != "╝")
        ++right;
      if (bottom <= screen.rows() && right <= screen.columns()) boxes.insert({left, top, right, bottom});
    }
  return boxes;
}

// Where the text runs of a row begin: a run ends at two blanks.
std::vector<int> runStarts(const CapturedScreen& screen, int row) {
  std::vector<int> starts;
  bool inRun = false;
  for (int column = 1; column <= screen.columns(); ++column) {
    const bool blank = screen.text(column, row, 1) == " ";
    const bool runEnds = blank && (column == screen.columns() || screen.text(column + 1, row, 1) == " ");
    if (!blank && !inRun) starts.push_back(column);
    if (!blank) inRun = true;
    if (runEnds) inRun = false;
  }
  return starts;
}

// The frame of a box is whole: its right edge on every row, its corners, and the cell
// inside the right edge blank wherever the German screen has it blank.
void expectWholeFrames(const CapturedScreen& english, const CapturedScreen& german, const std::string& what) {
  for (const Box& box : boxesOf(german)) {
    EXPECT_TRUE(isFrame(english.text(box.right, box.top, 1))) << what << " top right corner\n" << english.dump();
    for (int row = box.top + 1; row < box.bottom; ++row) {
      EXPECT_TRUE(isFrame(english.text(box.left, row, 1))) << what << " left edge row " << row << "\n"
                                                           << english.dump();
      EXPECT_TRUE(isFrame(english.text(box.right, row, 1))) << what << " right edge row " << row << "\n"
                                                            << english.dump();
      if (german.text(box.right - 1, row, 1) == " ") {
        EXPECT_EQ(english.text(box.right - 1, row, 1), " ") << what << " text up to the frame, row " << row << "\n"
                                                            << english.dump();
      }
    }
  }
}

class EnglishScreensE2e : public ::testing::Test {
 protected:
  // Walks through every screen of the menu in the language and returns each, by name.
  std::map<std::string, CapturedScreen> screensIn(const Language& language) {
    SeitwerkPane pane(SEITWERK_BINARY);
    std::string text;
    for (int line = 1; line <= 300; ++line) text += "Zeile " + std::to_string(line) + "\n";
    pane.writeFile("bericht.txt", text);
    TmuxSession& session = pane.start(language.environment);
    std::map<std::string, CapturedScreen> screens;
    const auto menuIsUp = [](const CapturedScreen& s) {
      return s.text(74, 1, 1) != " " && s.text(2, 3, 1) == " " && s.text(16, 3, 1) != " " &&
             s.text(2, 4, 1) == " " && s.text(16, 4, 1) == " ";
    };
    screens.emplace(
        "menu", pane.awaitSteady([&](const CapturedScreen& s) { return menuIsUp(s) && s.text(15, 19, 1) != " "; },
                                 "the main menu with the start-up box"));
    // The dialogs from the menu, each closed with Esc; by the corner of its box.
    const std::vector<std::tuple<std::string, std::string, int>> dialogs = {{"mode", language.mode, 16},
                                                                            {"tab", language.tab, 35},
                                                                            {"margin", language.margin, 40},
                                                                            {"sheet", language.sheet, 53},
                                                                            {"files", language.file, 2}};
    for (const auto& [name, key, left] : dialogs) {
      session.type(key);
      screens.emplace(
          name, pane.awaitSteady([&, left = left](const CapturedScreen& s) { return isTopLeft(s.text(left, 3, 1)); },
                                 name + " dialog"));
      session.sendKeys({"Escape"});
      pane.awaitSteady([&, left = left](const CapturedScreen& s) { return !isTopLeft(s.text(left, 3, 1)); },
                       "the menu after " + name);
    }
    session.type(language.file);
    pane.awaitText(4, 4, "bericht.txt");
    session.sendKeys({"Enter"});
    pane.awaitText(2, 3, "bericht.txt");
    for (const auto& [name, key] : {std::pair{"viewer", language.view}, std::pair{"help", language.help}}) {
      session.type(key);
      screens.emplace(name, pane.awaitSteady([](const CapturedScreen& s) { return isTopLeft(s.text(1, 1, 1)); },
                                             std::string(name)));
      session.sendKeys({"Escape"});
      pane.awaitSteady([](const CapturedScreen& s) { return !isTopLeft(s.text(1, 1, 1)); },
                       std::string("the menu after ") + name);
    }
    // A mode in two passes, printed: the box that asks for the sheets again.
    session.type(language.mode);
    pane.awaitSteady([](const CapturedScreen& s) { return isTopLeft(s.text(16, 3, 1)); }, "the mode dialog");
    session.sendKeys({"Down", "Enter"});
    pane.awaitSteady([](const CapturedScreen& s) { return s.text(16, 3, 1) == "4"; }, "four pages a sheet");
    session.type(language.print);
    screens.emplace("refeed", pane.awaitSteady(
                                  [](const CapturedScreen& s) {
                                    for (int row = 5; row <= 20; ++row)
                                      if (s.rowText(row).find("ESC") != std::string::npos) return true;
                                    return false;
                                  },
                                  "the re-feed prompt"));
    session.sendKeys({"Escape"});
    pane.awaitSteady(
        [](const CapturedScreen& s) {
          for (int row = 5; row <= 20; ++row)
            if (s.rowText(row).find("ESC") != std::string::npos) return false;
          return s.text(74, 1, 1) != " ";
        },
        "the menu after the print");
    session.type(language.quit);
    pane.awaitExit();
    EXPECT_EQ(session.exitStatus(), 0);
    return screens;
  }
};

TEST_F(EnglishScreensE2e, EveryScreenHasItsGermanBoxesWholeWithTheEnglishTextsInside) {
  const std::map<std::string, CapturedScreen> german = screensIn(kGerman);
  const std::map<std::string, CapturedScreen> english = screensIn(kEnglish);
  ASSERT_EQ(english.size(), german.size());
  for (const auto& [name, screen] : english) {
    const CapturedScreen& theirs = german.at(name);
    EXPECT_EQ(boxesOf(screen).size(), boxesOf(theirs).size()) << name << "\n" << screen.dump() << theirs.dump();
    EXPECT_TRUE(boxesOf(screen) == boxesOf(theirs)) << name << "\n" << screen.dump() << theirs.dump();
    expectWholeFrames(screen, theirs, name);
    for (int row : {1, 3})
      EXPECT_EQ(runStarts(screen, row), runStarts(theirs, row)) << name << " row " << row << "\n"
                                                                << screen.dump() << theirs.dump();
    EXPECT_NE(screen.dump(), theirs.dump()) << name << " is not translated";
  }
  for (const auto& [name, text] : kEnglish.texts)
    EXPECT_NE(english.at(name).dump().find(text), std::string::npos) << name << ": " << text << "\n"
                                                                     << english.at(name).dump();
}

}  // namespace
}  // namespace seitwerk::testing
