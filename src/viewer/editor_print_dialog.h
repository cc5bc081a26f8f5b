// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's printer-settings dialog ("Druckerparameter"): a small form for the blank
// lines at the top of a page, the left margin, the lines per page and the form feed
// after each page. Tab, Down and Enter go to the next field, Shift+Tab and Up to the
// previous one; Enter on the last field takes the values, Esc leaves them as they were.

#include "platform/kit/kit.h"
#include "viewer/editor_printout.h"

namespace seitwerk {

void PrinterSettingsDialog(Kit& kit, EditorPrintSettings& settings, ColorPair box, ColorPair field);

}  // namespace seitwerk
