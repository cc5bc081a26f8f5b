// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/paper_path_choice.h"

#include <algorithm>
#include <string>

#include "shell/setting_refusal.h"

namespace seitwerk {

namespace {

// Decides whether sheets are printed on both sides in one job and in which order they come out.
// The two decisions are made apart: each reads its own environment setting, obeys a definite word,
// refuses an unknown one, and for auto or an empty value goes by the facts of the output and the
// printer profile. Asking for duplex by name and letting auto find it share one test of what the
// output can do.
constexpr const char* kShortEdge = "two-sided-short-edge";

std::string listed(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text.empty() ? "keine Angabe" : text;
}

// Why the output cannot print both sides of a sheet in one job; empty when it can.
std::string whyNoDuplex(const PaperPathOutput& output, const PrinterProfile& profile) {
  const std::string profileCannot = "das Druckerprofil deskjet druckt nur einseitig (beidseitig: --pcl laser)";
  switch (output.target) {
    case PrinterTargetKind::PdfFile: return "";
    case PrinterTargetKind::CupsQueue: {
      const std::vector<std::string>& sides = output.sidesSupported;
      // Tested before the profile, so a queue that lacks the short edge is refused for that reason
      // even when the profile could not duplex either.
      if (std::find(sides.begin(), sides.end(), kShortEdge) == sides.end())
        return "die Warteschlange druckt nicht beidseitig an der kurzen Kante (sides-supported: " + listed(sides) +
               ")";
      // The condition groups as (pdfJobs || duplexes()): a PDF job does not depend on what the PCL
      // profile can do.
      return output.pdfJobs || profile.duplexes() ? "" : profileCannot;
    }
    case PrinterTargetKind::Device:
    case PrinterTargetKind::File: return profile.duplexes() ? "" : profileCannot;
  }
  return "";
}

bool chooseDuplex(const Environment& environment, const PaperPathOutput& output, const PrinterProfile& profile,
                  bool passByPass) {
  const std::string value = environment.value("SEITWERK_DUPLEX");
  if (value == "nein") return false;
  if (value == "ja") {
    // Comes before the look at the output, so a run of one pass refuses "ja" even where the
    // printer could duplex.
    if (passByPass) refuseSetting("SEITWERK_DUPLEX", value, "--durchgang druckt einen Durchgang von Hand");
    if (const std::string why = whyNoDuplex(output, profile); !why.empty())
      refuseSetting("SEITWERK_DUPLEX", value, why);
    return true;
  }
  if (!value.empty() && value != "auto") refuseSetting("SEITWERK_DUPLEX", value, "erlaubt sind auto, ja und nein");
  if (passByPass) return false;
  // A device or plain file stays out of auto even with a profile that duplexes, where whyNoDuplex
  // would find no obstacle; only "ja" turns duplex on there.
  const bool offered = output.target == PrinterTargetKind::PdfFile || output.target == PrinterTargetKind::CupsQueue;
  return offered && whyNoDuplex(output, profile).empty();
}

// The DeskJet's PCL keeps its own order (face up) whatever a queue says: the scheduler
// reports face-down for every queue whose driver names no output bin.
bool stacksFaceDown(const PaperPathOutput& output, const PrinterProfile& profile) {
  if (!output.pdfJobs && !profile.stacksFaceDown) return false;
  // An output that states no delivery counts as face down.
  return output.stacksFaceDown.value_or(true);
}

SheetOrder chooseOrder(const Environment& environment, const PaperPathOutput& output,
                       const PrinterProfile& profile) {
  const std::string value = environment.value("SEITWERK_ABLAGE");
  // Sheets that land face up pile onto each other, so three sheets go out as 3, 2, 1 to leave
  // sheet 1 on top.
  if (value == "oben") return SheetOrder::LastSheetFirst;
  if (value == "unten") return SheetOrder::FirstSheetFirst;
  if (!value.empty() && value != "auto")
    refuseSetting("SEITWERK_ABLAGE", value, "erlaubt sind auto, oben und unten");
  return stacksFaceDown(output, profile) ? SheetOrder::FirstSheetFirst : SheetOrder::LastSheetFirst;
}

}  // namespace

PaperPath choosePaperPath(const Environment& environment, const PaperPathOutput& output,
                          const PrinterProfile& profile, bool passByPass) {
  PaperPath path;
  // Duplex is settled first, so with two unusable settings the duplex one is the one refused.
  path.duplex = chooseDuplex(environment, output, profile, passByPass);
  path.order = chooseOrder(environment, output, profile);
  return path;
}

}  // namespace seitwerk
