// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer profile a run uses, from SEITWERK_PCL (auto, the default, deskjet or laser)
// and SEITWERK_PAPIER (a4, the default, or letter), or the options in front of them; unset
// or empty is the default. Any other value is refused at start-up (readWord), before the
// printer is opened and the screen taken.
//
// auto takes the profile from what the printer said of itself as it was opened: a
// DeskJet (its make and model, or the MDL of its device ID) gets deskjet; a LaserJet, or
// a printer whose make and model names PCL 5 (PCL 5, 5e, 5c; PCL 6 only when it also
// names PCL 5), or whose device ID lists PCL 5 among its command sets (CMD), gets laser;
// anything else, a file or a raw queue among them, gets deskjet, the DeskJet's bytes.

#include <optional>

#include "platform/os/environment.h"
#include "platform/paper/paper_size.h"
#include "printer/output/output_format.h"
#include "printer/output/printer_facts.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// The profile SEITWERK_PCL names; none for auto.
std::optional<PclProfile> requestedPclProfile(const Environment& environment);
// The profile auto takes for the printer.
PclProfile pclProfileFor(const PrinterFacts& printer);
// Whether the text's own printer commands pass raw, from SEITWERK_STEUERZEICHEN:
// zeichen (the default, also unset or empty: the profile prints them as it can) or roh.
bool passesControlCodesRaw(const Environment& environment);
// The paper alone, from SEITWERK_PAPIER: the size of PDF pages.
PaperSize choosePaper(const Environment& environment);
// The language of a CUPS job, from SEITWERK_FORMAT: pcl, pdf or auto (the default).
OutputFormat chooseOutputFormat(const Environment& environment);

}  // namespace seitwerk
