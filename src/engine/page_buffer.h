// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of one logical page in memory: slots numbered from 1, each a text in UTF-8
// of at most the page's columns (character_columns.h). Slots 1 to the page's lines hold
// the page; there are 70 at first, and more as a longer page asks for them.

#include <string>
#include <vector>

namespace seitwerk {

class PageBuffer {
 public:
  static constexpr int kSlots = 70;
  // The most bytes a line of a page file of so many columns may have: four a column,
  // and the marks that join the characters.
  static constexpr int lineBytes(int columns) { return 16 * columns; }

  // A slot past the last one there is makes room for it.
  std::string& slot(int i) {
    const auto index = static_cast<std::size_t>(i - 1);
    if (index >= slots_.size() && i > 0) slots_.resize(index + 1);
    return slots_.at(index);
  }
  const std::string& slot(int i) const { return slots_.at(static_cast<std::size_t>(i - 1)); }
  void clearAll() {
    for (auto& s : slots_) s.clear();
  }

 private:
  std::vector<std::string> slots_ = std::vector<std::string>(kSlots);
};

}  // namespace seitwerk
