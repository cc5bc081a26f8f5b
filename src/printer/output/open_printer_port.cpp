// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/open_printer_port.h"

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/text/translation.h"
#include "printer/output/cups_printer_port.h"
#include "printer/output/device_printer_port.h"
#include "printer/output/file_printer_port.h"
#include "printer/output/pdf_module_loader.h"
#include "printer/output/pdf_printer_port.h"
#include "printer/output/printer_refusal.h"

namespace seitwerk {

namespace {

// Turns a printer setting into an open port: printerTarget picks the value and its origin,
// printerTargetKind sorts it by spelling alone, and openPrinterPort builds the port for that kind.
// Prefixes are tested in one function and cut off in another, so a change to one must be made in
// both. Unusable values end in a PrinterRefusal.
std::string_view after(std::string_view value, std::string_view prefix) { return value.substr(prefix.size()); }

[[noreturn]] void refuse(const std::string& value, const std::string& why) { throw PrinterRefusal(value, why); }

// A name that holds no path and no prefix: what lp users call a printer.
bool isBareWord(std::string_view value) {
  // "out.prn" passes and so means a queue; "./out.prn" has a slash and means a file.
  return value.find('/') == std::string_view::npos && value.find(':') == std::string_view::npos;
}

}  // namespace

PrinterTarget printerTarget(const Environment& environment) {
  constexpr const char* kDefault = "CUPS-Standarddrucker";
  // A variable that is set but empty still decides: it selects the default queue, and PRINTER and
  // LPDEST are not consulted.
  if (auto value = environment.get("SEITWERK_PRINTER"))
    return {*value, value->empty() ? kDefault : environment.origin("SEITWERK_PRINTER")};
  for (const char* name : {"PRINTER", "LPDEST"}) {
    const std::string queue = environment.value(name);
    // The prefix keeps the value a queue name whatever it holds: PRINTER=/dev/lp0 becomes
    // "cups:/dev/lp0" and opens no device.
    if (!queue.empty()) return {"cups:" + queue, name};
  }
  return {"", kDefault};
}

PrinterTargetKind printerTargetKind(std::string_view value) {
  if (value.empty() || value.starts_with("cups:") || isBareWord(value)) return PrinterTargetKind::CupsQueue;
  if (value.starts_with("device:") || value.starts_with("/dev/")) return PrinterTargetKind::Device;
  if (value.starts_with("pdf:")) return PrinterTargetKind::PdfFile;
  // Prefixes match in lower case only, so "PDF:a.pdf" ends up here as a file name.
  return PrinterTargetKind::File;
}

std::unique_ptr<PrinterPort> openPrinterPort(const std::string& value, Clock& clock, PaperSize paper,
                                             OutputFormat format, MissingDefault missingDefault) {
  const std::string_view v = value;
  switch (printerTargetKind(v)) {
    case PrinterTargetKind::CupsQueue: {
      const CupsPdfJobs pdf{format, paper, {}};
      // "cups:" alone leaves an empty name, the same as an empty value.
      if (v.empty() || v.starts_with("cups:"))
        return std::make_unique<CupsPrinterPort>(std::string(v.empty() ? "" : after(v, "cups:")), clock, "", "", pdf,
                                                 missingDefault);
      try {
        return std::make_unique<CupsPrinterPort>(value, clock, "", "", pdf);
      } catch (const PrinterRefusal& refused) {
        // Before, such a word named a file: say how to ask for one now.
        throw refused.withHint(tr("seitwerk: eine Datei als Drucker: \"file:") + value + tr("\" oder \"./") + value +
                               "\".\n");
      }
    }
    case PrinterTargetKind::Device:
      // Only the bare prefix is refused here; a "/dev/" path has no prefix to cut and is passed on
      // whole.
      if (v == "device:") refuse(value, tr("kein Gerät angegeben"));
      return std::make_unique<DevicePrinterPort>(std::string(v.starts_with("device:") ? after(v, "device:") : v),
                                                 clock);
    case PrinterTargetKind::PdfFile:
      if (v.size() == 4) refuse(value, tr("keine Datei angegeben"));
      // The rendering module is loaded on this branch alone, so other targets do not depend on it.
      return std::make_unique<PdfPrinterPort>(std::string(after(v, "pdf:")), paper, loadPdfRendering());
    case PrinterTargetKind::File: break;
  }
  if (v.starts_with("file:")) {
    if (v.size() == 5) refuse(value, tr("keine Datei angegeben"));
    return std::make_unique<FilePrinterPort>(std::string(after(v, "file:")));
  }
  // Without a prefix the whole value is the path, while "file:/dev/lp0" reaches the file port
  // above instead of the device port.
  return std::make_unique<FilePrinterPort>(value);
}

}  // namespace seitwerk
