// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/paper_path_choice.h"

#include <algorithm>
#include <string>

#include "platform/text/translation.h"
#include "shell/choices/setting_refusal.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

namespace {

// Decides whether a run prints both sides of a sheet in one job, and in which order its sheets
// come. choosePaperPath asks two choosers that share no state. Each gets a word's index from
// readWord: an explicit word settles the answer or ends the run with a refusal, while auto falls
// back on what the output and the profile can do. whyNoDuplex serves both uses, its text being the
// reason in a refusal and its emptiness the test for auto.
constexpr const char* kShortEdge = "two-sided-short-edge";

std::string listed(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text.empty() ? tr("keine Angabe") : text;
}

// Why the output cannot print both sides of a sheet in one job; empty when it can.
std::string whyNoDuplex(const PaperPathOutput& output, const PrinterProfile& profile) {
  const std::string profileCannot = tr("das Druckerprofil deskjet druckt nur einseitig (beidseitig: --pcl laser)");
  switch (output.target) {
    case PrinterTargetKind::PdfFile: return "";
    case PrinterTargetKind::CupsQueue: {
      const std::vector<std::string>& sides = output.sidesSupported;
      // Only the short edge counts: a queue that lists just one-sided and two-sided-long-edge is
      // turned down here, even if its jobs go as PDF.
      if (std::find(sides.begin(), sides.end(), kShortEdge) == sides.end())
        return tr("die Warteschlange druckt nicht beidseitig an der kurzen Kante (sides-supported: ") +
               listed(sides) + ")";
      // The condition is the whole `||`: PDF jobs pass with any profile, other jobs need a profile
      // that can switch the printer to duplex.
      return output.pdfJobs || profile.duplexes() ? "" : profileCannot;
    }
    case PrinterTargetKind::Device:
    case PrinterTargetKind::File: return profile.duplexes() ? "" : profileCannot;
  }
  return "";
}

bool chooseDuplex(const Environment& environment, const PaperPathOutput& output, const PrinterProfile& profile,
                  bool passByPass) {
  // The enumerators must keep the order of the word list, as readWord gives back a bare index;
  // swapping ja and nein in the list alone would invert the setting.
  enum : std::size_t { kAuto, kYes, kNo };  // the words of setting_words::kDuplex
  const std::size_t word = readWord(environment, setting_words::kDuplex);
  if (word == kNo) return false;
  if (word == kYes) {
    const std::string& variable = setting_words::kDuplex.variable;
    if (passByPass) refuseSetting(environment, variable, tr("--durchgang druckt einen Durchgang von Hand"));
    if (const std::string why = whyNoDuplex(output, profile); !why.empty())
      refuseSetting(environment, variable, why);
    return true;
  }
  if (passByPass) return false;
  // A device or a printer file stays with printing by hand under auto, although whyNoDuplex finds
  // no obstacle there with a duplexing profile; only an explicit ja gets duplex from them.
  const bool offered = output.target == PrinterTargetKind::PdfFile || output.target == PrinterTargetKind::CupsQueue;
  return offered && whyNoDuplex(output, profile).empty();
}

// The DeskJet's PCL keeps its own order (face up) whatever a queue says: the scheduler
// reports face-down for every queue whose driver names no output bin.
bool stacksFaceDown(const PaperPathOutput& output, const PrinterProfile& profile) {
  if (!output.pdfJobs && !profile.stacksFaceDown) return false;
  // An output that states no delivery counts as face down, so a PDF job of a silent queue starts
  // with its first sheet.
  return output.stacksFaceDown.value_or(true);
}

SheetOrder chooseOrder(const Environment& environment, const PaperPathOutput& output,
                       const PrinterProfile& profile) {
  enum : std::size_t { kAuto, kFaceUp, kFaceDown };  // the words of setting_words::kStack
  const std::size_t word = readWord(environment, setting_words::kStack);
  // Face up, each sheet lands on top of the one before: three sheets printed 3, 2, 1 leave sheet 1
  // on top.
  if (word == kFaceUp) return SheetOrder::LastSheetFirst;
  if (word == kFaceDown) return SheetOrder::FirstSheetFirst;
  return stacksFaceDown(output, profile) ? SheetOrder::FirstSheetFirst : SheetOrder::LastSheetFirst;
}

}  // namespace

PaperPath choosePaperPath(const Environment& environment, const PaperPathOutput& output,
                          const PrinterProfile& profile, bool passByPass) {
  PaperPath path;
  path.duplex = chooseDuplex(environment, output, profile, passByPass);
  path.order = chooseOrder(environment, output, profile);
  return path;
}

}  // namespace seitwerk
