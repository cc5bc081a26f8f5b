// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's pick list: a framed window of items, one a row, with a bar the operator
// moves and chooses with. The window (corners, frame style, title) is set beforehand
// with SetPickWindow; the colours come from SetPickColors, the search by typed
// character from SetPickSearch.
//
// Up and Down move the bar one item, PgUp and PgDn one window, Home and End to the
// ends; the list scrolls with the bar and the bar stops at either end. A typed
// character ("!" to "`", "{" to "~", letters in upper case) moves the bar to the next
// item whose first non-blank character it is, going round past the end. The screen
// under the window and its shadow, the colours and the cursor are given back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/kit/kit.h"

namespace seitwerk {

namespace pick_result {
constexpr std::int32_t Cancelled = 0;
constexpr std::int32_t NoScreenMemory = -3;  // the screen could not be saved: nothing shown
}  // namespace pick_result

// The text of item n, CP437 or as characters (a file's name); called only for numbers
// from first to last.
using PickItemText = std::function<std::string(std::int32_t)>;
using PickItemCharacters = std::function<std::u32string(std::int32_t)>;

// Corners in either order; a title wider than the inside moves the right edge out so
// that it fits, at most to column 80.
void SetPickWindow(Kit& kit, int left, int top, int right, int bottom, int style, std::string_view title);

// Opens on the start item, a little below the top when the list is long enough.
// Returns the chosen item's number after Enter, 0 after Esc, -3 without screen memory.
std::int32_t PickList(Kit& kit, const PickItemText& itemText, std::int32_t first, std::int32_t last,
                      std::int32_t start);
std::int32_t PickList(Kit& kit, const PickItemCharacters& itemText, std::int32_t first, std::int32_t last,
                      std::int32_t start);

}  // namespace seitwerk
