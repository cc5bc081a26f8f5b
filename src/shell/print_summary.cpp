// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/print_summary.h"

#include <algorithm>
#include <vector>

#include "engine/print_runs.h"
#include "platform/text/translation.h"

namespace seitwerk {

namespace {

// Turns a delivery into the figures of a print and those figures into one German line.
// summaryOfJob fills a PrintSummary from the settings, the job and the delivery; its caller may
// add the printer, language and unprintable count before summaryLine words it. Zero sheets is the
// mark both share for a job that sent nothing.
std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The pages of the text on the sides of the passes printed, each counted once.
int pagesSent(const Delivery& delivery, PassChoice passes, std::int16_t lastTextPage, const PageList& listed) {
  // Indexed by page number, so slot 0 stays unused; the max keeps a negative last page from
  // becoming a huge size.
  std::vector<bool> seen(static_cast<std::size_t>(std::max<int>(lastTextPage, 0)) + 1, false);
  int pages = 0;
  for (unsigned pass = 0; pass < delivery.passes.size(); ++pass) {
    if (!printsPass(passes, pass)) continue;
    for (const DeliveredSide& side : delivery.passes[pass].sides)
      if (side)
        for (const std::int16_t page : side->pages())
          if (page >= 1 && page <= lastTextPage && !seen[static_cast<std::size_t>(page)] &&
              (listed.empty() || listed.holds(page))) {
            // Sides holding pages 1, 2 and then 2, 3 of a three-page text count 3, not 4.
            seen[static_cast<std::size_t>(page)] = true;
            ++pages;
          }
  }
  return pages;
}

std::string languageOf(const PrintSummary& summary) {
  if (summary.language == JobLanguage::Pdf) return "PDF";
  return tr("PCL, Profil ") + std::string(pclProfileName(summary.profile));
}

}  // namespace

PrintSummary summaryOfJob(const JobRequest& settings, const FormattedJob& job,
                          const std::optional<Delivery>& delivery, PassChoice passes) {
  PrintSummary summary;
  summary.source = jobTitle(settings.FileName, settings.FurtherFiles.size());
  // The sheet count is still 0 here, which summaryLine words as an empty job.
  if (!delivery) return summary;
  summary.pages = pagesSent(*delivery, passes, job.lastTextPage(), settings.Pages);
  summary.sheets = static_cast<int>(delivery->sheets.size());
  // One chosen pass counts as 1 even when the delivery holds both.
  summary.passes = passes == PassChoice::Both ? static_cast<int>(delivery->passes.size()) : 1;
  if (delivery->duplex) summary.duplex = tr("beidseitig, kurze Kante");
  summary.copies = settings.Copies;
  return summary;
}

std::string summaryLine(const PrintSummary& summary) {
  std::string line = "seitwerk: " + summary.source + ": ";
  if (summary.sheets == 0) return line + tr("leer, nichts gedruckt\n");
  // The copies bring their own commas, so one copy leaves no gap: "in 1 Durchgang an", but "in 1
  // Durchgang, 2 Kopien, an".
  line += counted(summary.pages, tr("Seite"), tr("Seiten")) + tr(" auf ") +
          counted(summary.sheets, tr("Blatt"), tr("Blättern")) + " in " +
          counted(summary.passes, tr("Durchgang"), tr("Durchgängen")) +
          (summary.copies > 1 ? ", " + counted(summary.copies, tr("Kopie"), tr("Kopien")) + "," : "") +
          tr(" an \"") + summary.printer + "\" (" + languageOf(summary);
  if (!summary.duplex.empty()) line += ", " + summary.duplex;
  line += ")";
  if (summary.unprintable > 0) line += ", " + std::to_string(summary.unprintable) + tr(" Zeichen nicht druckbar");
  return line + "\n";
}

}  // namespace seitwerk
