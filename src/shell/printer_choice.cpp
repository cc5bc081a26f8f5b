// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/printer_choice.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/pdf/paper_size.h"
#include "shell/setting_refusal.h"

namespace seitwerk {

namespace {

// Turns the printer settings of the environment into values and picks a PCL profile from what a
// printer reports about itself. The settings are read alike: empty gives the default, a known word
// its value, and anything else ends in refuseSetting, which must not return, since no return
// statement follows it. Model names and command sets are compared as lists of lower-case words.
bool isPcl5(std::string_view word) { return word == "5" || word == "5e" || word == "5c"; }

// LaserJet, PCL5, PCL5e, "PCL 5", "PCL 4/5", "PCL 6/PCL 5e", but not "PCL 6" or "PCL XL" alone.
bool namesPcl5(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    // For a joined word the rest after "pcl" is tested: "pcl5e" leaves "5e" and matches, "pcl6"
    // leaves "6" and does not. A bare "pcl" leaves nothing and goes on to the words after it.
    if (words[i] == "laserjet" || (words[i].starts_with("pcl") && isPcl5(words[i].substr(3)))) return true;
    // With "pcl", "6", "pcl", "5e" the inner loop stops at the second "pcl", which is no number;
    // the outer loop then reaches that word and finds "5e".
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
  const std::string value = environment.value("SEITWERK_STEUERZEICHEN");
  if (value.empty() || value == "zeichen") return false;
  if (value == "roh") return true;
  refuseSetting("SEITWERK_STEUERZEICHEN", value, "erlaubt sind zeichen und roh");
}

PaperSize choosePaper(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_PAPIER");
  if (value.empty()) return PaperSize::A4;
  if (const auto paper = parsePaperSize(value)) return *paper;
  refuseSetting("SEITWERK_PAPIER", value, "erlaubt sind a4 und letter");
}

OutputFormat chooseOutputFormat(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_FORMAT");
  if (value.empty()) return OutputFormat::Auto;
  if (const auto format = parseOutputFormat(value)) return *format;
  refuseSetting("SEITWERK_FORMAT", value, "erlaubt sind pcl, pdf und auto");
}

std::optional<PclProfile> requestedPclProfile(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_PCL");
  // No value keeps auto apart from a profile asked for by name, so that pclProfileFor can decide
  // from the printer's facts.
  if (value.empty() || value == "auto") return std::nullopt;
  if (const auto profile = parsePclProfile(value)) return *profile;
  refuseSetting("SEITWERK_PCL", value, "erlaubt sind auto, deskjet und laser");
}

PclProfile pclProfileFor(const PrinterFacts& printer) {
  const std::vector<std::string> model = modelWords(printer.makeAndModel);
  const std::vector<std::string> idModel = modelWords(deviceIdField(printer.deviceId, {"MDL", "MODEL"}));
  // DeskJet is tested first, so a DeskJet that also lists PCL 5 among its command sets keeps the
  // DeskJet profile.
  if (namesDeskJet(model) || namesDeskJet(idModel)) return PclProfile::DeskJet;
  const std::vector<std::string> commandSets =
      modelWords(deviceIdField(printer.deviceId, {"CMD", "COMMAND SET", "COMMANDSET"}));
  if (namesPcl5(model) || namesPcl5(idModel) || namesPcl5(commandSets)) return PclProfile::Laser;
  return PclProfile::DeskJet;
}

}  // namespace seitwerk
