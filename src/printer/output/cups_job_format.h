// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which language a CUPS queue's jobs are sent in. SEITWERK_FORMAT forces it (pcl, pdf);
// auto, the default, asks the queue:
//   - a raw queue (no driver: CUPS calls it "Local Raw Printer") hands the bytes to the
//     printer unchanged, and takes PCL;
//   - a queue that lists PCL among its document formats takes PCL;
//   - a driverless queue (IPP Everywhere, AirPrint, cups-filters' "driverless") gets PDF
//     when it lists PDF;
//   - a queue whose make and model names a PCL printer (DeskJet, LaserJet, "PCL" but not
//     PCL XL, PCL 6 or PCLm) takes PCL, as its driver passes a raw job through;
//   - any other queue that lists PDF gets PDF;
//   - and what lists neither gets PCL, as before.

#include "printer/output/output_format.h"
#include "printer/output/printer_facts.h"

namespace seitwerk {

enum class CupsJobFormat { Pcl, Pdf };

// From what the queue says of itself: its document formats and make and model.
CupsJobFormat chooseCupsJobFormat(OutputFormat requested, const PrinterFacts& queue);

}  // namespace seitwerk
