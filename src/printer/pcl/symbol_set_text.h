// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of the text's characters in the symbol sets of a profile (symbol_sets.h). Each
// character goes into PC-8 where PC-8 holds it and the run is in PC-8, so that a text of
// CP437's characters is in PC-8 alone, byte for byte as ever; a character that PC-8
// lacks takes the first set that holds it, and the run stays in that set while the set
// holds the characters that follow. A character that no set holds prints as one '?'
// and is named among the run's unprintable characters (a wide one leaves its second
// column to the caller).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/pcl/printer_profile.h"
#include "printer/pcl/symbol_sets.h"

namespace seitwerk {

// Bytes of the text in one set.
struct SymbolSetPiece {
  SymbolSet set;
  std::string bytes;

  bool operator==(const SymbolSetPiece&) const = default;
};

// Where a character goes in a run that is in `current`: PC-8 first while the run is in
// it, else the run's set while that holds the character, else the first set that does;
// none when no set holds it.
struct SymbolSetPlace {
  SymbolSet set;
  std::uint8_t byte;
};
std::optional<SymbolSetPlace> placeInSymbolSets(char32_t character, SymbolSet current,
                                                const SymbolSetChoice& choice);

struct SymbolSetText {
  std::vector<SymbolSetPiece> pieces;  // none for an empty run
  std::u32string unprintable;          // in the run's order, each time it occurs
};

// A run begins in PC-8, as the setup leaves the printer.
SymbolSetText inSymbolSets(std::u32string_view characters, const SymbolSetChoice& choice);

// The run for the printer (from inSymbolSets with the same choice): each piece after
// the commands that select its set, and its typeface where that differs; the text's
// command bytes as the profile prints them (printed_text.h); PC-8 and its typeface
// selected again at the end of a run that left it. A run in PC-8 alone is just its
// printed text.
std::string symbolSetBytes(const SymbolSetText& text, const SymbolSetChoice& choice, TextCommandBytes commandBytes);

// The commands that change the printer from one set of the choice to another (its
// typeface too where that differs); nothing for the same set.
std::string symbolSetChange(SymbolSet from, SymbolSet to, const SymbolSetChoice& choice);

}  // namespace seitwerk
