// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chooses the printer target from the value of SEITWERK_PRINTER:
//   unset, empty, "cups:"      the CUPS default destination
//   "cups:NAME", or a bare word without "/" and ":"   a CUPS queue (CUPS_SERVER
//                              chooses the scheduler)
//   a path under /dev/, or "device:PATH"   a printer character device
//   "pdf:PATH"                 a PDF file of the printed sides on the given paper,
//                              written at the end of every print run
//   "file:PATH", or any other path         a file, created now, emptied when the run's
//                                          first bytes are written to it
// A value that cannot be used ends the program (ProgramEnd, kRefusedSettingStatus, with
// a German message naming the value). The format is the language of a CUPS queue's jobs
// (SEITWERK_FORMAT: auto asks the queue); the paper is that of PDF pages. The printer
// profile's commands follow once the opened printer's facts have chosen it
// (PrinterPort::setJobCommands).

#include <memory>
#include <string>
#include <string_view>

#include "platform/os/environment.h"
#include "platform/os/exit_status.h"
#include "platform/paper/paper_size.h"
#include "platform/screen/clock.h"
#include "printer/output/cups_printer_port.h"
#include "printer/output/output_format.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

// The value that chooses the target: SEITWERK_PRINTER when it is set; else, as for lp,
// the CUPS queue that PRINTER and then LPDEST name ("cups:NAME"); else empty. With it,
// where it came from, for messages: the variable's origin (Environment::origin), or
// "CUPS-Standarddrucker" for an empty value.
struct PrinterTarget {
  std::string value;
  std::string origin;
};
PrinterTarget printerTarget(const Environment& environment);

// What kind of target the value chooses.
enum class PrinterTargetKind { CupsQueue, Device, PdfFile, File };
PrinterTargetKind printerTargetKind(std::string_view value);

// The menu awaits a CUPS default destination that cannot be found at start-up (no
// scheduler, or no default queue): it reads as a printer that is not ready until it is
// there. A print without the menu refuses it.
std::unique_ptr<PrinterPort> openPrinterPort(const std::string& value, Clock& clock, PaperSize paper = PaperSize::A4,
                                             OutputFormat format = OutputFormat::Auto,
                                             MissingDefault missingDefault = MissingDefault::Refuse);

}  // namespace seitwerk
