// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line a print without the menu leaves on standard error once its job went out, so
// that a script can tell what reached the paper: the source, the pages of its text that
// went out, the sheets and passes, the printer, the language (with the printer profile
// of PCL), and how the sheets are printed on both sides where the output does it.
//
//   seitwerk: bericht.txt: 3 Seiten auf 2 Blättern in 1 Durchgang an "cups:Q" (PCL, Profil laser)
//   seitwerk: bericht.txt: 8 Seiten auf 4 Blättern in 1 Durchgang, 2 Kopien, an "cups:Q" (PDF)
//   seitwerk: preise.txt: 1 Seite auf 1 Blatt in 1 Durchgang an "file:out" (PCL, Profil deskjet), 3 Zeichen nicht druckbar
//   seitwerk: leer.txt: leer, nichts gedruckt

#include <cstdint>
#include <optional>
#include <string>

#include "engine/formatted_job.h"
#include "engine/job_request.h"
#include "engine/pass_choice.h"
#include "engine/sheet_delivery.h"
#include "printer/output/printer_port.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

struct PrintSummary {
  std::string source;  // the job's title: the file's name, "(stdin)"
  int pages = 0;       // of the text, on the sides that went out
  int sheets = 0;      // 0: nothing went out
  int passes = 0;
  std::string printer;  // as it was named, or "CUPS-Standarddrucker"
  JobLanguage language = JobLanguage::Pcl;
  PclProfile profile = PclProfile::DeskJet;  // said for PCL alone
  // How the output prints the sheets on both sides itself ("beidseitig, kurze Kante");
  // empty for sheets printed one side at a time.
  std::string duplex;
  int copies = 1;  // as made: a PDF file holds one
  // The characters of the pages that the printer could not print; said when there are any.
  int unprintable = 0;
};

// What the delivery sent of the job: the pages of the text on its sides (the listed
// ones, when pages are listed; the blank pages that pad the job count for none), its
// sheets, its passes (the one chosen, where one is), and the copies asked. Without a
// delivery nothing went out.
PrintSummary summaryOfJob(const JobRequest& settings, const FormattedJob& job,
                          const std::optional<Delivery>& delivery, PassChoice passes);

// The line, with its line end.
std::string summaryLine(const PrintSummary& summary);

}  // namespace seitwerk
