// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/printer_choice.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/paper/paper_size.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

namespace {

// Turns the printer settings into typed values and, where the profile is left to auto, infers it
// from the printer's description. The choosers index a small table with readWord's result, so each
// table has to keep the order and length of its word list. pclProfileFor splits the model and
// device ID fields with modelWords and compares the pieces with lower-case literals. A DeskJet
// name is looked for before any sign of PCL 5, and DeskJet is also the answer when nothing
// matches.
bool isPcl5(std::string_view word) { return word == "5" || word == "5e" || word == "5c"; }

// LaserJet, PCL5, PCL5e, "PCL 5", "PCL 4/5", "PCL 6/PCL 5e", but not "PCL 6" or "PCL XL" alone.
bool namesPcl5(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    // "pcl5e" leaves "5e" and matches at once; a bare "pcl" leaves an empty rest, fails here and
    // goes on to the version words after it.
    if (words[i] == "laserjet" || (words[i].starts_with("pcl") && isPcl5(words[i].substr(3)))) return true;
    if (words[i] != "pcl") continue;
    // The versions that follow "PCL": "4/5" is 4 and 5.
    for (std::size_t k = i + 1; k < words.size() && std::isdigit(static_cast<unsigned char>(words[k][0])) != 0; ++k)
      if (isPcl5(words[k])) return true;
  }
  return false;
}

bool namesDeskJet(const std::vector<std::string>& words) {
  return std::find(words.begin(), words.end(), "deskjet") != words.end();
}

}  // namespace

bool passesControlCodesRaw(const Environment& environment) {
  return readWord(environment, setting_words::kControlCodes) == 1;
}

PaperSize choosePaper(const Environment& environment) {
  constexpr PaperSize kPapers[] = {PaperSize::A4, PaperSize::Letter};
  return kPapers[readWord(environment, setting_words::kPaper)];
}

OutputFormat chooseOutputFormat(const Environment& environment) {
  constexpr OutputFormat kFormats[] = {OutputFormat::Pcl, OutputFormat::Pdf, OutputFormat::Auto};
  return kFormats[readWord(environment, setting_words::kFormat)];
}

std::optional<PclProfile> requestedPclProfile(const Environment& environment) {
  constexpr std::optional<PclProfile> kProfiles[] = {std::nullopt, PclProfile::DeskJet, PclProfile::Laser};
  return kProfiles[readWord(environment, setting_words::kPcl)];
}

PclProfile pclProfileFor(const PrinterFacts& printer) {
  const std::vector<std::string> model = modelWords(printer.makeAndModel);
  const std::vector<std::string> idModel = modelWords(deviceIdField(printer.deviceId, {"MDL", "MODEL"}));
  // This has to come before the command sets are looked at: a DeskJet whose device ID also lists
  // PCL 5 would otherwise get the laser profile.
  if (namesDeskJet(model) || namesDeskJet(idModel)) return PclProfile::DeskJet;
  const std::vector<std::string> commandSets =
      modelWords(deviceIdField(printer.deviceId, {"CMD", "COMMAND SET", "COMMANDSET"}));
  if (namesPcl5(model) || namesPcl5(idModel) || namesPcl5(commandSets)) return PclProfile::Laser;
  return PclProfile::DeskJet;
}

}  // namespace seitwerk
