// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/screen_menu.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/text/cp437.h"

namespace seitwerk {

namespace {

// One label in the menu rectangle, with the cells it had before the bar touched it.
struct MenuLabel {
  int column;
  int row;
  std::vector<Cell> cells;
  std::uint8_t hotKey;
};

// The hot key is the cell whose colour differs from the colour most of the label has.
std::uint8_t hotKeyOf(const std::vector<Cell>& cells) {
  std::map<std::uint8_t, int> counts;
  for (const Cell& cell : cells) ++counts[cell.attr];
  // On a tie the lowest attribute wins, as the map is sorted and max_element keeps the first
  // maximum: in a label of two cells with 7 and 15, the cell with 15 gives the hot key.
  const auto common = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const Cell& cell : cells)
    if (cell.attr != common->first) return upperCaseCp437(unicodeToCp437(cell.ch).value_or(0));
  // Needs at least one cell, which findLabels ensures by calling only for a run that has begun. A
  // character outside CP437 gives 0.
  return upperCaseCp437(unicodeToCp437(cells.front().ch).value_or(0));
}

std::vector<MenuLabel> findLabels(const TextScreen& screen, int left, int top, int right, int bottom) {
  std::vector<MenuLabel> labels;
  for (int row = top; row <= bottom; ++row) {
    // The loop has no step of its own: either the blank or the run of cells moves the column on. A
    // single blank is enough to part two items, and a label crossing the right edge is cut there.
    for (int column = left; column <= right;) {
      if (screen.at(column, row).ch == U' ') {
        ++column;
        continue;
      }
      MenuLabel label{column, row, {}, 0};
      while (column <= right && screen.at(column, row).ch != U' ') label.cells.push_back(screen.at(column++, row));
      label.hotKey = hotKeyOf(label.cells);
      labels.push_back(std::move(label));
    }
  }
  return labels;
}

class Menu {
 public:
  // Needs at least one label, since clamping and wrapping both rely on a count above 0. Items are
  // numbered from 1; current_ is 0 only until the first highlight.
  Menu(Kit& kit, std::vector<MenuLabel> labels, std::uint8_t barAttr)
      : kit_(kit), labels_(std::move(labels)), barAttr_(barAttr) {}

  std::uint8_t run() {
    // The last choice may be 0 or come from a menu with more items, so it is brought into range.
    highlight(std::clamp(kit_.menu().lastChosen, 1, count()));
    callHelp();
    for (;;) {
      const Key key = kit_.keyboard().readKey();
      if (key == keys::Esc) return cancel();
      if (key == keys::Right || key == keys::Space || key == keys::Tab) {
        highlight(current_ % count() + 1);
      } else if (key == keys::Left || key == keys::ShiftTab) {
        // Adding the count keeps the remainder from going negative: of 4 items, item 1 leads to (1
        // + 4 - 2) % 4 + 1 = 4, and item 3 to 2.
        highlight((current_ + count() - 2) % count() + 1);
      } else if (choosesHighlighted(key)) {
        return choose();
      } else if (key.isCharacter()) {
        const int item = itemWithHotKey(upperCaseCp437(key.ch));
        if (item != 0) {
          highlight(item);
          return choose();
        }
      }
      callHelp();
    }
  }

 private:
  int count() const { return static_cast<int>(labels_.size()); }

  static bool choosesHighlighted(Key key) {
    return key == keys::Enter || key == keys::Up || key == keys::Down || key == keys::PgUp || key == keys::PgDn ||
           key == keys::Home || key == keys::End;
  }

  // When labels share a hot key, the first in reading order is taken.
  int itemWithHotKey(std::uint8_t ch) const {
    for (int i = 0; i < count(); ++i)
      if (labels_[static_cast<std::size_t>(i)].hotKey == ch) return i + 1;
    return 0;
  }

  // The old label gets its own colours back before the new one is painted. The item and hot key
  // are published here, so they are current when the help procedure runs after it.
  void highlight(int item) {
    if (current_ != 0) paint(label(current_), false);
    current_ = item;
    paint(label(current_), true);
    kit_.menu().item = current_;
    kit_.menu().hotKey = label(current_).hotKey;
  }

  void paint(const MenuLabel& shown, bool bar) {
    TextScreen& screen = kit_.screen();
    for (std::size_t i = 0; i < shown.cells.size(); ++i)
      screen.setAttr(shown.column + static_cast<int>(i), shown.row, bar ? barAttr_ : shown.cells[i].attr);
    screen.changed();
  }

  std::uint8_t choose() {
    kit_.menu().lastChosen = current_;
    callHelp();
    return label(current_).hotKey;
  }

  // Leaves lastChosen alone, so the next menu starts from the earlier choice.
  std::uint8_t cancel() {
    kit_.menu().item = 0;
    kit_.menu().hotKey = ' ';
    return ' ';
  }

  void callHelp() {
    if (kit_.menu().help) kit_.menu().help();
  }

  const MenuLabel& label(int item) const { return labels_[static_cast<std::size_t>(item - 1)]; }

  Kit& kit_;
  std::vector<MenuLabel> labels_;
  std::uint8_t barAttr_;
  int current_ = 0;
};

}  // namespace

// CP437 has no fixed distance between its accented small and capital letters, hence the table.
// Letters not listed come back unchanged.
std::uint8_t upperCaseCp437(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  switch (ch) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0xA4: return 0xA5;  // ñ
    default: return ch;
  }
}

std::uint8_t ScreenMenu(Kit& kit, int left, int top, int right, int bottom, int barFg, int barBg) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  std::vector<MenuLabel> labels = findLabels(kit.screen(), left, top, right, bottom);
  // With nothing to highlight the result is the same as after Esc, but without waiting for a key
  // or running the help procedure.
  if (labels.empty()) {
    kit.menu().item = 0;
    kit.menu().hotKey = ' ';
    return ' ';
  }
  return Menu(kit, std::move(labels), makeAttr(barFg, barBg)).run();
}

}  // namespace seitwerk
