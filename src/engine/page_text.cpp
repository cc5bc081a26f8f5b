// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_text.h"

#include <algorithm>
#include <string>

#include "platform/text/character_columns.h"
#include "platform/text/cp437_text.h"
#include "platform/text/text_style.h"
#include "platform/text/utf8.h"
#include "printer/pcl/printed_text.h"
#include "printer/pcl/symbol_set_text.h"

namespace seitwerk {

namespace {

bool isCommandChar(char c) { return actsAsCommand(static_cast<unsigned char>(c)); }

bool heldBySome(char32_t character, const SymbolSetChoice& choice) {
  return std::any_of(choice.sets.begin(), choice.sets.end(), [&](const SelectableSymbolSet& selectable) {
    return byteInSymbolSet(selectable.set, character).has_value();
  });
}

// A typographic character that no set holds prints as its plain look-alike, where it
// has one: the quotes as " and ', the dashes as -.
char32_t lookAlikeOr(char32_t character) {
  const char plain = plainLookAlike(character);
  return plain != '\0' ? static_cast<char32_t>(plain) : character;
}

}  // namespace

void placeText(PageImage& image, int column, int row, std::string_view text, TextCommandBytes commandBytes) {
  const auto first = std::find_if(text.begin(), text.end(), isCommandChar);
  if (first == text.end() || commandBytes == TextCommandBytes::Raw) {
    image.AtPrint(column, row, text);
    return;
  }
  std::string printed(text);
  for (auto k = static_cast<std::size_t>(first - text.begin()); k < printed.size(); ++k) {
    if (!isCommandChar(printed[k])) continue;
    if (commandBytes == TextCommandBytes::QuestionMark || printed[k] == PageImage::kControlDelimiter)
      printed[k] = '?';
    else
      image.AtPrintControl(column + static_cast<int>(k), row, kTransparentByte);
  }
  image.AtPrint(column, row, printed);
}

void placeCharacters(PageImage& image, int column, int row, std::string_view line, const SymbolSetChoice& choice,
                     TextCommandBytes commandBytes, std::u32string& unprintable) {
  // A line of ASCII is its own PC-8 bytes.
  if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    placeText(image, column, row, line, commandBytes);
    return;
  }
  std::u32string cells;  // a character a column
  for (std::size_t at = 0; at < line.size();) {
    if (const std::size_t mark = styleMarkLength(line, at)) {  // the style is not printed here
      at += mark;
      continue;
    }
    const Utf8Step step = decodeUtf8Step(line, at);
    at += step.length;
    const char32_t character = step.kind == Utf8Step::Kind::Character ? step.codePoint : U'?';
    const int columns = characterColumns(character);
    if (columns == 0) {
      unprintable.push_back(character);
      continue;
    }
    cells.push_back(heldBySome(character, choice) ? character : lookAlikeOr(character));
    if (columns == 2) cells.push_back(U' ');
  }
  const SymbolSetText text = inSymbolSets(cells, choice);
  unprintable += text.unprintable;
  std::string bytes;
  for (const SymbolSetPiece& piece : text.pieces) bytes += piece.bytes;
  placeText(image, column, row, bytes, commandBytes);
  SymbolSet current = SymbolSet::Pc8;
  int at = column;
  for (const SymbolSetPiece& piece : text.pieces) {
    if (piece.set != current) image.AtPrintControlFront(at, row, symbolSetChange(current, piece.set, choice));
    current = piece.set;
    at += static_cast<int>(piece.bytes.size());
  }
  if (current != SymbolSet::Pc8)
    image.AtPrintControlFront(at, row, symbolSetChange(current, SymbolSet::Pc8, choice));
}

}  // namespace seitwerk
