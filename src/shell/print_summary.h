// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a print without the menu leaves on standard error once its job went out, so
// that a script can tell what reached the paper: the source, its pages (the formatted
// ones, blank pages included), the sheets and passes, the printer, the language and the
// printer profile, and how the sheets are printed on both sides where the output does it.
//
//   seitwerk: bericht.txt: 8 Seiten auf 4 Blättern in 1 Durchgang an "cups:Q" (PCL, Profil laser)
//   seitwerk: bericht.txt: 20 Seiten auf 4 Blättern in 1 Durchgang, 2 Kopien, an "cups:Q" (PCL, ...)
//   seitwerk: leer.txt: leer, nichts gedruckt

#include <cstdint>
#include <optional>
#include <string>

#include "engine/job_settings.h"
#include "engine/pass_choice.h"
#include "engine/sheet_delivery.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

struct PrintSummary {
  std::string source;  // the job's title: the file's name, "(stdin)"
  int pages = 0;       // formatted; 0: the source was empty
  int sheets = 0;
  int passes = 0;
  std::string printer;  // as it was named, or "CUPS-Standarddrucker"
  bool pdf = false;
  PclProfile profile = PclProfile::DeskJet;
  // How the output prints the sheets on both sides itself ("beidseitig, kurze Kante");
  // empty for sheets printed one side at a time.
  std::string duplex;
  int copies = 1;  // as made: a PDF file holds one
};

// The sheets and passes of the job the settings describe, as its sheet plan and the
// delivery on the output's paper path give them: the whole file's sheets (those that
// hold a listed page, when pages are listed), or the one sheet whose smallest page is
// given; only the passes chosen; the copies asked.
PrintSummary summaryOfJob(const JobSettings& settings, std::optional<std::int16_t> sheet, PassChoice passes,
                          const PaperPath& path = {});

// The line, with its line end.
std::string summaryLine(const PrintSummary& summary);

}  // namespace seitwerk
