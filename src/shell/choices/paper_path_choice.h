// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paper path of the runs, chosen once at start-up from what the output is and says
// of itself, and from two settings:
// - SEITWERK_DUPLEX (--duplex): auto, the default, prints two-sided layouts on both
//   sides in one job for a CUPS queue that lists two-sided-short-edge and can be told
//   (its jobs go as PDF, or the profile says duplex), and for a pdf: file; by hand
//   everywhere else. ja asks for it and refuses an output that cannot; nein never.
//   A run of one pass by hand (--durchgang) is never duplex.
// - SEITWERK_ABLAGE (--ablage): how the output stacks the sheets, for the order of a
//   one-pass run. oben (face up) wants the last sheet first, unten (face down) the
//   first; auto keeps the DeskJet profile's PCL face up, and takes for PDF (a file or a
//   queue's jobs) and the laser profile the delivery a CUPS queue states, else face down.
// Both are read by readWord. A value that cannot be used, and duplex asked of an output
// that cannot, are refused with where the value came from (refuseSetting).

#include <optional>
#include <string>
#include <vector>

#include "engine/sheet_delivery.h"
#include "platform/os/environment.h"
#include "printer/output/open_printer_port.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

// What the output is, as the paper path needs to know it.
struct PaperPathOutput {
  PrinterTargetKind target = PrinterTargetKind::File;
  bool pdfJobs = false;                          // the sides go as a PDF document (a pdf: file, a queue's PDF jobs)
  std::vector<std::string> sidesSupported = {};  // a CUPS queue's, as IPP names them
  std::optional<bool> stacksFaceDown = {};       // the delivery the output states, if any
};

// `passByPass`: the run prints one pass of a two-pass layout by hand.
PaperPath choosePaperPath(const Environment& environment, const PaperPathOutput& output,
                          const PrinterProfile& profile, bool passByPass = false);

}  // namespace seitwerk
