// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/cups_job_format.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/text/ascii_text.h"

namespace seitwerk {

namespace {

// Picks PCL or PDF for a queue's jobs from a forced setting or from the formats and model words
// the queue reports. The first matching rule wins, so the order of the tests in
// chooseCupsJobFormat is part of the result. The helpers compare with lower-case literals, so
// their arguments must be lower-case too.
bool lists(const PrinterFacts& queue, std::string_view format) {
  return std::any_of(queue.documentFormats.begin(), queue.documentFormats.end(),
                     [&](const std::string& listed) { return lowered(listed) == format; });
}

bool isDriverless(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "airprint" || words[i] == "driverless") return true;
    if (words[i] == "ipp" && i + 1 < words.size() && words[i + 1] == "everywhere") return true;
  }
  return false;
}

// PCL XL (PCL 6) and PCLm are other languages than the PCL of a text job.
bool namesPclPrinter(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "deskjet" || word == "laserjet" || word == "pcl3" || word.starts_with("pcl5")) return true;
    if (word != "pcl") continue;
    const std::string next = i + 1 < words.size() ? words[i + 1] : "";
    // A lone "pcl" at the end has an empty next word and counts. "pcl" before "xl" does not, but
    // the loop goes on, so a later "laserjet" still does.
    if (next != "xl" && next != "6") return true;
  }
  return false;
}

}  // namespace

CupsJobFormat chooseCupsJobFormat(OutputFormat requested, const PrinterFacts& queue) {
  // A forced format returns before the queue is read, so empty facts are enough for it.
  if (requested == OutputFormat::Pcl) return CupsJobFormat::Pcl;
  if (requested == OutputFormat::Pdf) return CupsJobFormat::Pdf;
  const std::vector<std::string> model = modelWords(queue.makeAndModel);
  const bool takesPdf = lists(queue, "application/pdf");
  if (lowered(queue.makeAndModel) == "local raw printer") return CupsJobFormat::Pcl;
  if (lists(queue, "application/vnd.hp-pcl")) return CupsJobFormat::Pcl;
  // Tested before the model names, so a driverless LaserJet that lists PDF, but not PCL, gets PDF.
  if (isDriverless(model)) return takesPdf ? CupsJobFormat::Pdf : CupsJobFormat::Pcl;
  if (namesPclPrinter(model)) return CupsJobFormat::Pcl;
  return takesPdf ? CupsJobFormat::Pdf : CupsJobFormat::Pcl;
}

}  // namespace seitwerk
