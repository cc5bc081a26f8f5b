#pragma once
// The printer profile a run uses, from SEITWERK_PCL (deskjet, the default, or laser) and
// SEITWERK_PAPIER (a4, the default, or letter); unset or empty is the default. Any other
// value is refused at start-up as a bad SEITWERK_PRINTER is: ProgramEnd with exit status
// 2 and a German message, before the printer is opened and the screen taken.

#include "platform/os/environment.h"
#include "platform/pdf/paper_size.h"
#include "printer/output/output_format.h"
#include "printer/pcl/printer_profile.h"

namespace seitwerk {

PrinterProfile choosePrinterProfile(const Environment& environment);
// The paper alone, from SEITWERK_PAPIER: the size of PDF pages.
PaperSize choosePaper(const Environment& environment);
// The language of a CUPS job, from SEITWERK_FORMAT: pcl, pdf or auto (the default),
// refused likewise when it is none of them.
OutputFormat chooseOutputFormat(const Environment& environment);

}  // namespace seitwerk
