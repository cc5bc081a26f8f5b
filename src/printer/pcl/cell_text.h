// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page image's cells as a PCL printer is sent them. Each character goes in a symbol
// set of the profile's choice that holds it (symbol_set_text.h), a typographic one that
// none holds as its plain look-alike (cp437_text.h), any other as '?'; the second cell
// of a wide character is a blank, and the marks that join a character are left out,
// since no set can put them onto it. A byte that would act as a printer command prints
// as the profile says (printed_text.h). A row is encoded run by run: a run (a page line
// placed whole) begins in PC-8, changes the set only where its text needs it, and
// selects PC-8 again in front of the cell after it, or behind the row's last cell. The
// cells' bold, italic and underline go on and off where they change, with the profile's
// commands (EmphasisCommands), and end with each run; their colour prints black.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/text/text_cells.h"
#include "printer/pcl/printer_profile.h"
#include "printer/pcl/symbol_sets.h"

namespace seitwerk {

// Commands that go to the printer in front of a column's byte (columns from 1; the
// row's width + 1 for behind its last cell).
struct ColumnCommands {
  int column;
  std::string commands;

  bool operator==(const ColumnCommands&) const = default;
};

class PclCellText {
 public:
  // PC-8 alone, every byte as it is: the cells of bytes placed go out as those bytes.
  PclCellText();
  PclCellText(SymbolSetChoice choice, TextCommandBytes commandBytes, EmphasisCommands emphasis = {});

  // The row's bytes, one a cell, into `bytes`, and the commands in front of its columns
  // into `commands`, in column order; both are cleared first. runEnds holds the column
  // after each run, ascending.
  void encodeRow(std::span<const TextCell> cells, std::span<const std::uint16_t> runEnds, std::string& bytes,
                 std::vector<ColumnCommands>& commands) const;

  // Whether the character prints as itself or as its look-alike; a mark that joins a
  // character never does.
  bool prints(char32_t character) const;

 private:
  SymbolSetChoice choice_;
  TextCommandBytes commandBytes_;
  EmphasisCommands emphasis_;
};

}  // namespace seitwerk
