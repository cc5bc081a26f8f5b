// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of one logical page in memory: 70 slots, numbered 1 to 70, each a text in
// UTF-8 of at most 80 columns (character_columns.h). Slots 1 to 64 hold the page; 65 takes the second part of a
// line split at the last line of a page.

#include <array>
#include <string>

namespace seitwerk {

class PageBuffer {
 public:
  static constexpr int kSlots = 70;
  static constexpr int kLineWidth = 80;
  // The most bytes a line of a page file may have: four a column, and the marks that
  // join the characters.
  static constexpr int kLineBytes = 16 * kLineWidth;

  std::string& slot(int i) { return slots_.at(static_cast<std::size_t>(i - 1)); }
  const std::string& slot(int i) const { return slots_.at(static_cast<std::size_t>(i - 1)); }
  void clearAll() {
    for (auto& s : slots_) s.clear();
  }

 private:
  std::array<std::string, kSlots> slots_{};
};

}  // namespace seitwerk
