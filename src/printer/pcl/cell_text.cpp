// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/cell_text.h"

#include <algorithm>

#include "platform/text/character_columns.h"
#include "platform/text/cp437_text.h"
#include "printer/pcl/printed_text.h"
#include "printer/pcl/symbol_set_text.h"

namespace seitwerk {

namespace {

// Turns a row of cells into one byte a cell and a list of commands by column. encodeRow carries
// the printer's state along the row, the selected symbol set and the emphasis switched on, and
// adds commands only where a cell needs another state. Each row starts and ends in PC-8 without
// emphasis, so rows can be encoded independently. The helpers choose the character to print and
// word the changes; prints asks the same helpers about a single character.
SymbolSetChoice pc8Alone() { return SymbolSetChoice{{{SymbolSet::Pc8, 3}}, {}}; }

bool plainAscii(char32_t character) { return character >= 0x20 && character < 0x7F; }

// The character a cell prints as: a wide character's second cell a blank, a character
// that no set holds its look-alike where it has one.
char32_t printedCharacter(char32_t character, const SymbolSetChoice& choice) {
  if (character == TextCell::kWideTail) return U' ';
  if (plainAscii(character)) return character;
  // A character held by any set of the choice stays itself, even if another set is selected now;
  // the look-alike is only for those that none holds.
  const bool held = std::any_of(choice.sets.begin(), choice.sets.end(), [&](const SelectableSymbolSet& selectable) {
    return byteInSymbolSet(selectable.set, character).has_value();
  });
  if (held) return character;
  const char plain = plainLookAlike(character);
  // Without a look-alike the character comes back unchanged, finds no place in a set, and
  // encodeRow prints '?'.
  return plain != '\0' ? static_cast<char32_t>(plain) : character;
}

// Colour is left out, so coloured text without emphasis still takes the quick way in encodeRow.
bool printsEmphasis(const TextStyle& style) { return style.bold || style.underline || style.italic; }

// A cell of printable ASCII without emphasis: in PC-8 its own byte, and nothing to change.
bool isPlainCell(const TextCell& cell) { return plainAscii(cell.character) && !printsEmphasis(cell.style); }

// The emphasis of a style that the commands can print.
TextStyle printedEmphasis(const TextStyle& style, const EmphasisCommands& emphasis) {
  // An emphasis without a command to switch it on is dropped here, so it never enters the state
  // and causes no changes. The colour stays empty, so that comparing two results compares emphasis
  // alone.
  return TextStyle{style.bold && !emphasis.boldOn.empty(),
                   style.underline && !emphasis.underlineOn.empty(),
                   style.italic && !emphasis.italicOn.empty(),
                   {}};
}

// The commands that change the emphasis printed from one to the other.
std::string emphasisChange(const TextStyle& from, const TextStyle& to, const EmphasisCommands& emphasis) {
  std::string commands;
  if (from.bold != to.bold) commands += to.bold ? emphasis.boldOn : emphasis.boldOff;
  if (from.italic != to.italic) commands += to.italic ? emphasis.italicOn : emphasis.italicOff;
  if (from.underline != to.underline) commands += to.underline ? emphasis.underlineOn : emphasis.underlineOff;
  return commands;
}

void addCommands(std::vector<ColumnCommands>& commands, int column, const std::string& added) {
  if (added.empty()) return;
  // Commands for the same column join its entry in the order they were added; encodeRow works from
  // left to right, so the columns ascend, as sendRow needs.
  if (commands.empty() || commands.back().column != column) commands.push_back({column, {}});
  commands.back().commands += added;
}

}  // namespace

PclCellText::PclCellText() : choice_(pc8Alone()), commandBytes_(TextCommandBytes::Raw) {}

PclCellText::PclCellText(SymbolSetChoice choice, TextCommandBytes commandBytes, EmphasisCommands emphasis)
    : choice_(std::move(choice)), commandBytes_(commandBytes), emphasis_(std::move(emphasis)) {}

bool PclCellText::prints(char32_t character) const {
  if (plainAscii(character)) return true;
  if (characterColumns(character) == 0) return false;
  return placeInSymbolSets(printedCharacter(character, choice_), SymbolSet::Pc8, choice_).has_value();
}

void PclCellText::encodeRow(std::span<const TextCell> cells, std::span<const std::uint16_t> runEnds,
                            std::string& bytes, std::vector<ColumnCommands>& commands) const {
  bytes.resize(cells.size());  // a byte a cell
  commands.clear();
  SymbolSet current = SymbolSet::Pc8;
  TextStyle emphasis;  // as printed
  const int behindRow = static_cast<int>(cells.size()) + 1;
  // Goes back to PC-8 and ends the emphasis in front of a column. A run that ends past the row,
  // say at 90 in a row of 80, has its commands put at 81, behind the last cell.
  const auto runEnd = [&](int column) {
    if (current != SymbolSet::Pc8)
      addCommands(commands, std::min(column, behindRow), symbolSetChange(current, SymbolSet::Pc8, choice_));
    current = SymbolSet::Pc8;
    addCommands(commands, std::min(column, behindRow), emphasisChange(emphasis, TextStyle{}, emphasis_));
    emphasis = TextStyle{};
  };
  auto nextEnd = runEnds.begin();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    int column = static_cast<int>(k) + 1;
    // Ends come before the cell's own changes, so a new run starts from PC-8 without emphasis.
    for (; nextEnd != runEnds.end() && *nextEnd <= column; ++nextEnd) runEnd(column);
    if (current == SymbolSet::Pc8 && !printsEmphasis(emphasis)) {
      // Most cells are printable ASCII without emphasis, PC-8's own bytes: they go at
      // once, up to the next run's end.
      const std::size_t stop = nextEnd != runEnds.end() ? std::min<std::size_t>(*nextEnd - 1U, cells.size())
                                                        : cells.size();
      for (; k < stop && isPlainCell(cells[k]); ++k) bytes[k] = static_cast<char>(cells[k].character);
      // The quick loop must not pass a run's end, or that end would be applied late, inside the
      // next run. An end at column 10 gives stop 9: columns up to 9 are copied, k steps back to 8,
      // and the outer loop goes on at column 10.
      if (k == stop) {
        --k;
        continue;
      }
      column = static_cast<int>(k) + 1;
    }
    const TextCell& cell = cells[k];
    const char32_t character = cell.character;
    if (const TextStyle wanted = printedEmphasis(cell.style, emphasis_); wanted != emphasis) {
      addCommands(commands, column, emphasisChange(emphasis, wanted, emphasis_));
      emphasis = wanted;
    }
    // Only while PC-8 is selected: in another set even ASCII is looked up below.
    if (current == SymbolSet::Pc8 && character >= 0x20 && character < 0x7F) {  // ASCII, PC-8's own
      bytes[k] = static_cast<char>(character);
      continue;
    }
    std::uint8_t byte = '?';
    if (const auto place = placeInSymbolSets(printedCharacter(character, choice_), current, choice_)) {
      addCommands(commands, column, symbolSetChange(current, place->set, choice_));
      current = place->set;
      byte = place->byte;
    }
    // A zero byte becomes '?' unless bytes go raw. The transparent command is added after any
    // change of set, so it stands directly in front of its byte.
    if (actsAsCommand(byte) && commandBytes_ != TextCommandBytes::Raw) {
      if (commandBytes_ == TextCommandBytes::QuestionMark || byte == 0)
        byte = '?';
      else
        addCommands(commands, column, std::string(kTransparentByte));
    }
    bytes[k] = static_cast<char>(byte);
  }
  // Closes what is still open at the row's end, also for cells that were placed without a run end.
  runEnd(behindRow);
}

}  // namespace seitwerk
