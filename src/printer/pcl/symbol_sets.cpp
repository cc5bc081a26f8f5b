// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/symbol_sets.h"

#include <algorithm>
#include <array>

#include "platform/text/cp437.h"
#include "printer/pcl/symbol_set_tables.h"

namespace seitwerk {

namespace {

// Maps characters to bytes in the printer's symbol sets and decides which sets a profile may use.
// symbolSetChoice builds the ordered list of sets with their typefaces, together with the commands
// to repeat after a font change; byteInSymbolSet then answers, set by set, whether a character has
// a byte there. PC-8 goes through the CP437 conversion, the other sets through ASCII and a table
// of 128 upper codes.
constexpr int kCourier = 3;
// The fixed-pitch typeface that holds Greek and Cyrillic at the text's pitch; a printer
// without it chooses its font by the symbol set first and the typeface last.
constexpr int kFixedPitchWithGreekAndCyrillic = 24579;

const std::array<char32_t, 128>& upperHalfOf(SymbolSet set) {
  switch (set) {
    case SymbolSet::WindowsLatin2: return symbol_set_tables::kWindows1250;
    case SymbolSet::Latin5: return symbol_set_tables::kIso8859_9;
    case SymbolSet::WindowsGreek: return symbol_set_tables::kWindows1253;
    case SymbolSet::WindowsCyrillic: return symbol_set_tables::kWindows1251;
    // Windows Latin 1 arrives here; PC-8 does not, as byteInSymbolSet handles it before.
    default: return symbol_set_tables::kWindows1252;
  }
}

std::optional<std::uint8_t> byteInWindowsSet(SymbolSet set, char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  // A 0 in the tables marks an undefined byte, so a search for character 0 could find one of those
  // and return it as a match.
  if (character == 0) return std::nullopt;
  const std::array<char32_t, 128>& upper = upperHalfOf(set);
  const auto found = std::find(upper.begin(), upper.end(), character);
  if (found == upper.end()) return std::nullopt;
  // The table starts at byte 128: the euro sign, first in Windows Latin 1, has index 0 and becomes
  // 0x80.
  return static_cast<std::uint8_t>(0x80 + (found - upper.begin()));
}

// The commands that the setup sends after its last font command.
std::string afterLastFontCommand(const PrinterProfile& commands) {
  const auto& setup = commands.setupCommands;
  // Searched from the back. The prefix with the s skips symbol set commands such as ESC ( 1 0 U.
  const auto lastFont = std::find_if(setup.rbegin(), setup.rend(),
                                     [](const std::string& command) { return command.starts_with("\x1B(s"); });
  std::string after;
  // base() of the reverse iterator is the element just after the one found. The pair-of-pages
  // setup on Letter yields ESC & k 7 H, the one on A4 an empty string; with no font command, the
  // whole setup would be returned.
  for (auto command = lastFont.base(); command != setup.end(); ++command) after += *command;
  return after;
}

}  // namespace

std::string_view symbolSetId(SymbolSet set) {
  switch (set) {
    case SymbolSet::Pc8: return "10U";
    case SymbolSet::WindowsLatin1: return "19U";
    case SymbolSet::WindowsLatin2: return "9E";
    case SymbolSet::Latin5: return "5N";
    case SymbolSet::WindowsGreek: return "9G";
    case SymbolSet::WindowsCyrillic: return "9R";
  }
  return "10U";
}

std::string symbolSetCommand(SymbolSet set) { return "\x1B(" + std::string(symbolSetId(set)); }

std::optional<std::uint8_t> byteInSymbolSet(SymbolSet set, char32_t character) {
  if (set == SymbolSet::Pc8) return unicodeToCp437(character);
  return byteInWindowsSet(set, character);
}

// The pointer refers into sets and holds only while that vector is unchanged; null when the choice
// lacks the set.
const SelectableSymbolSet* SymbolSetChoice::find(SymbolSet set) const {
  const auto found = std::find_if(sets.begin(), sets.end(), [set](const auto& entry) { return entry.set == set; });
  return found == sets.end() ? nullptr : &*found;
}

SymbolSetChoice symbolSetChoice(PclProfile profile, const PrinterProfile& commands) {
  SymbolSetChoice choice;
  // The order is the preference: placeInSymbolSets takes the first set that holds a character, so
  // the euro sign after PC-8 text goes to Latin 1 although Latin 2 has it too. Outside the laser
  // profile PC-8 stays the sole set.
  choice.sets.push_back({SymbolSet::Pc8, kCourier});
  if (profile == PclProfile::Laser) {
    choice.sets.push_back({SymbolSet::WindowsLatin1, kCourier});
    choice.sets.push_back({SymbolSet::WindowsLatin2, kCourier});
    choice.sets.push_back({SymbolSet::Latin5, kCourier});
    choice.sets.push_back({SymbolSet::WindowsGreek, kFixedPitchWithGreekAndCyrillic});
    choice.sets.push_back({SymbolSet::WindowsCyrillic, kFixedPitchWithGreekAndCyrillic});
    choice.afterFontChange = afterLastFontCommand(commands);
  }
  return choice;
}

}  // namespace seitwerk
