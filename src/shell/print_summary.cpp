#include "shell/print_summary.h"

#include "engine/print_runs.h"

namespace seitwerk {

namespace {

std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

PrintSummary summaryOfJob(const JobSettings& settings, std::optional<std::int16_t> sheet, PassChoice passes) {
  PrintSummary summary;
  summary.source = jobTitle(settings.FileName);
  summary.pages = settings.PageCount;
  // Two pages a sheet side; two-up prints one side of each sheet, the others both sides
  // in two passes.
  const bool twoPasses = settings.PrintMode != print_mode::TwoUp;
  const int pagesPerSheet = twoPasses ? 4 : 2;
  summary.sheets = sheet ? 1 : settings.PageCount / pagesPerSheet;
  summary.passes = !twoPasses || passes != PassChoice::Both ? 1 : 2;
  return summary;
}

std::string summaryLine(const PrintSummary& summary) {
  std::string line = "seitwerk: " + summary.source + ": ";
  if (summary.pages == 0) return line + "leer, nichts gedruckt\n";
  line += counted(summary.pages, "Seite", "Seiten") + " auf " + counted(summary.sheets, "Blatt", "Blättern") +
          " in " + counted(summary.passes, "Durchgang", "Durchgängen") + " an \"" + summary.printer + "\" (" +
          (summary.pdf ? "PDF" : "PCL") + ", Profil " + std::string(pclProfileName(summary.profile));
  if (!summary.duplex.empty()) line += ", " + summary.duplex;
  return line + ")\n";
}

}  // namespace seitwerk
