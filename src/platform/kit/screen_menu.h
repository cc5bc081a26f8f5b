// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's menu: a light bar over the labels that the caller has just drawn in a
// screen rectangle. Each run of non-blank cells is one item, taken row by row from
// left to right; an item's hot key is the character of its label shown in a colour
// of its own (the first character when none is).
//
// Right, Space and Tab move to the next item, Left and Shift+Tab to the previous one
// (both wrapping); Enter, Up, Down, PgUp, PgDn, Home and End choose the highlighted
// item; a typed character, taken in upper case, chooses the item with that hot key;
// Esc ends with no choice. The menu starts on the item chosen last (kit.menu()), and
// the help procedure (SetMenuHelp) runs when it starts, after every key that leaves it
// open, and once more after a choice.

#include <cstdint>

#include "platform/kit/kit.h"

namespace seitwerk {

// Returns the chosen item's hot key in upper case (CP437), or a blank after Esc. The
// chosen item stays highlighted in the bar colour.
std::uint8_t ScreenMenu(Kit& kit, int left, int top, int right, int bottom, int barFg, int barBg);

// A CP437 character in upper case, the accented letters included (ä -> Ä).
std::uint8_t upperCaseCp437(std::uint8_t ch);

}  // namespace seitwerk
