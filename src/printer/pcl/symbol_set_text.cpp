// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/symbol_set_text.h"

#include "printer/pcl/printed_text.h"

namespace seitwerk {

namespace {

// Splits a run of characters into pieces that each stay in one symbol set, then turns the pieces
// into the printer's byte stream. inSymbolSets carries the current set from character to character
// through placeInSymbolSets; symbolSetBytes then puts the font commands between the pieces. Each
// piece's set is looked up in the choice, so it has to be one of the choice's sets.
void append(SymbolSetText& text, SymbolSet set, std::uint8_t byte) {
  if (text.pieces.empty() || text.pieces.back().set != set) text.pieces.push_back({set, {}});
  text.pieces.back().bytes.push_back(static_cast<char>(byte));
}

// The motion index command goes last, because a font command before it sets the index back to the
// font's pitch.
std::string selection(const SelectableSymbolSet& from, const SelectableSymbolSet& to,
                      const SymbolSetChoice& choice) {
  std::string commands = symbolSetCommand(to.set);
  if (to.typeface != from.typeface) commands += "\x1B(s" + std::to_string(to.typeface) + "T";
  return commands + choice.afterFontChange;
}

}  // namespace

std::optional<SymbolSetPlace> placeInSymbolSets(char32_t character, SymbolSet current,
                                                const SymbolSetChoice& choice) {
  if (const auto byte = byteInSymbolSet(current, character)) return SymbolSetPlace{current, *byte};
  // PC-8 heads the list, so a run that has left it returns for a box-drawing character, which the
  // Windows sets lack.
  for (const SelectableSymbolSet& candidate : choice.sets)
    if (const auto byte = byteInSymbolSet(candidate.set, character)) return SymbolSetPlace{candidate.set, *byte};
  return std::nullopt;
}

SymbolSetText inSymbolSets(std::u32string_view characters, const SymbolSetChoice& choice) {
  SymbolSetText text;
  SymbolSet current = SymbolSet::Pc8;
  for (const char32_t character : characters) {
    if (const std::optional<SymbolSetPlace> place = placeInSymbolSets(character, current, choice)) {
      current = place->set;
      append(text, current, place->byte);
    } else {
      text.unprintable.push_back(character);
      // '?' is ASCII, the same byte in each set, so it needs no change of set.
      append(text, current, '?');
    }
  }
  return text;
}

std::string symbolSetChange(SymbolSet from, SymbolSet to, const SymbolSetChoice& choice) {
  if (from == to) return {};
  // Both sets must be in the choice: find returns null for others.
  return selection(*choice.find(from), *choice.find(to), choice);
}

std::string symbolSetBytes(const SymbolSetText& text, const SymbolSetChoice& choice, TextCommandBytes commandBytes) {
  const SelectableSymbolSet pc8 = *choice.find(SymbolSet::Pc8);
  const SelectableSymbolSet* current = &pc8;
  std::string bytes;
  for (const SymbolSetPiece& piece : text.pieces) {
    const SelectableSymbolSet& next = *choice.find(piece.set);
    // Neighbouring pieces from inSymbolSets differ in set, so this spares the commands only for a
    // first piece in PC-8.
    if (next.set != current->set) bytes += selection(*current, next, choice);
    current = &next;
    bytes += printedText(piece.bytes, commandBytes);
  }
  if (current->set != SymbolSet::Pc8) bytes += selection(*current, pc8, choice);
  return bytes;
}

}  // namespace seitwerk
