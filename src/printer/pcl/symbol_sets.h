// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PCL symbol sets that the profiles print the text in, and where each holds a
// character. PC-8 (code page 437) is the set of today's text, which the laser's setup
// selects and the DeskJet has as its own; the laser selects the Windows sets besides,
// and ISO Latin 5, which together hold Latin 1, Latin 9 (€), Windows-1252, Latin 2,
// Turkish, Greek and Cyrillic.
// Each set is printed in a typeface that has its glyphs at the profile's pitch: Courier
// (3) for the Latin ones, the fixed-pitch 24579 for Greek and Cyrillic, which not every
// PCL 5 implementation carries in Courier 3.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/pcl/printer_profile.h"

namespace seitwerk {

enum class SymbolSet {
  Pc8,              // 10U, code page 437: box drawing, the glyphs of the control codes
  WindowsLatin1,    // 19U, Windows-1252: Latin 1, and Latin 9's € Š š Ž ž Œ œ Ÿ
  WindowsLatin2,    // 9E, Windows-1250: every letter of Latin 2
  Latin5,           // 5N, ISO 8859-9: Turkish, ğ ı İ Ğ (ş Ş are Latin 2's too)
  WindowsGreek,     // 9G, Windows-1253
  WindowsCyrillic,  // 9R, Windows-1251
};

// The set's PCL name ("10U") and the command that selects it (ESC ( 10U).
std::string_view symbolSetId(SymbolSet set);
std::string symbolSetCommand(SymbolSet set);

// The byte at which the set holds the character; none where it does not. PC-8 holds
// the control codes as themselves (printed_text.h says how their glyphs print) and
// their CP437 glyphs at the same bytes.
std::optional<std::uint8_t> byteInSymbolSet(SymbolSet set, char32_t character);

struct SelectableSymbolSet {
  SymbolSet set;
  int typeface;  // the PCL typeface number it is printed in
};

// What a profile may select for the text, PC-8 first and then in the order in which a
// character is looked for; and what a change of font must send again, since a font
// command sets it back (the laser's horizontal motion index on Letter).
struct SymbolSetChoice {
  std::vector<SelectableSymbolSet> sets;
  std::string afterFontChange;

  const SelectableSymbolSet* find(SymbolSet set) const;
};

// The laser selects every set above; the DeskJet prints in its own PC-8 alone, since a
// DeskJet's other sets are not the same from model to model.
SymbolSetChoice symbolSetChoice(PclProfile profile, const PrinterProfile& commands);

}  // namespace seitwerk
