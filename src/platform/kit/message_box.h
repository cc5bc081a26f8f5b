// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's message box: a framed box of text lines, centred on the screen, that waits
// for one of its closing keys and gives back the screen, the colours and the cursor.
//
// The text is split at ";" into lines. Option words in the text, found in any case and
// taken out: "CENTERTEXT" centres every line in the box; "TIMEOUT=n" closes the box
// after n seconds. The box is as wide as its longest line plus a blank and the frame
// on each side; its top row, frame style and title come from SetMessageBox (top row 0
// centres it vertically), its colours from SetMessageBoxColors.

#include <string>
#include <string_view>

#include "platform/kit/kit.h"
#include "platform/screen/keys.h"

namespace seitwerk {

void SetMessageBox(Kit& kit, int topRow, int style, std::string_view title);

// closeKeys: the characters that close the box (CP437); an empty set closes on any
// key. Returns the key that closed it (a zero key after a time-out).
Key MessageBox(Kit& kit, std::string_view text, std::string_view closeKeys);
// The box of a text that holds characters beyond CP437 (a text's own characters named
// to the operator): split at ";" as MessageBox splits it, every line centred, no
// option words.
Key MessageBoxOfCharacters(Kit& kit, std::u32string_view text, std::string_view closeKeys);

}  // namespace seitwerk
