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

#include <string>
#include <vector>

#include "printer/output/output_format.h"

namespace seitwerk {

// What the queue says of itself: document-format-supported and printer-make-and-model.
struct CupsQueueFormats {
  std::vector<std::string> documentFormats;
  std::string makeAndModel;
};

enum class CupsJobFormat { Pcl, Pdf };

CupsJobFormat chooseCupsJobFormat(OutputFormat requested, const CupsQueueFormats& queue);

}  // namespace seitwerk
