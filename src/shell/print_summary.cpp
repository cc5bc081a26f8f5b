// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/print_summary.h"

#include <algorithm>

#include "engine/print_runs.h"
#include "engine/sheet_layouts.h"

namespace seitwerk {

namespace {

std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

PrintSummary summaryOfJob(const JobSettings& settings, std::optional<std::int16_t> sheet, PassChoice passes,
                          const PaperPath& path) {
  PrintSummary summary;
  summary.source = jobTitle(settings.FileName, settings.FurtherFiles.size());
  summary.pages = settings.PageCount;
  const SheetLayout* layout = sheetLayout(settings.PrintMode);
  if (summary.pages == 0 || layout == nullptr) return summary;
  std::optional<SheetPlan> plan = sheet ? layout->oneSheet(settings.PageCount, *sheet)
                                        : layout->wholeFile(settings.PageCount);
  if (!plan) return summary;
  // A two-up sheet of blank padding alone is not printed, as the run leaves it out, nor
  // a sheet that holds no listed page.
  if (!sheet) {
    plan->markPadding(settings.lastTextPage());
    plan->keepSheetsHolding(settings.Pages, settings.lastTextPage());
  }
  summary.sheets =
      static_cast<int>(std::count_if(plan->sheets.begin(), plan->sheets.end(), [](const PlannedSheet& s) {
        return !s.front.padding || (s.back && !s.back->padding);
      }));
  summary.passes = passes == PassChoice::Both ? static_cast<int>(deliver(*plan, path).passes.size()) : 1;
  if (path.duplex && plan->twoSided()) summary.duplex = "beidseitig, kurze Kante";
  summary.copies = settings.Copies;
  return summary;
}

std::string summaryLine(const PrintSummary& summary) {
  std::string line = "seitwerk: " + summary.source + ": ";
  if (summary.pages == 0) return line + "leer, nichts gedruckt\n";
  line += counted(summary.pages, "Seite", "Seiten") + " auf " + counted(summary.sheets, "Blatt", "Blättern") +
          " in " + counted(summary.passes, "Durchgang", "Durchgängen") +
          (summary.copies > 1 ? ", " + counted(summary.copies, "Kopie", "Kopien") + "," : "") + " an \"" +
          summary.printer + "\" (" + (summary.pdf ? "PDF" : "PCL") + ", Profil " +
          std::string(pclProfileName(summary.profile));
  if (!summary.duplex.empty()) line += ", " + summary.duplex;
  return line + ")\n";
}

}  // namespace seitwerk
