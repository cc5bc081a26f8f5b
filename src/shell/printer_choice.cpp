#include "shell/printer_choice.h"

#include <string>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/pdf/paper_size.h"

namespace seitwerk {

namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& value, const char* allowed) {
  throw ProgramEnd(kUnusablePrinterStatus, "seitwerk: " + name + "=\"" + value +
                                               "\" ist nicht verwendbar: erlaubt sind " + allowed +
                                               ".\n");
}

PclProfile chosenProfile(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_PCL");
  if (value.empty()) return PclProfile::DeskJet;
  if (const auto profile = parsePclProfile(value)) return *profile;
  refuse("SEITWERK_PCL", value, "deskjet und laser");
}

}  // namespace

PaperSize choosePaper(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_PAPIER");
  if (value.empty()) return PaperSize::A4;
  if (const auto paper = parsePaperSize(value)) return *paper;
  refuse("SEITWERK_PAPIER", value, "a4 und letter");
}

OutputFormat chooseOutputFormat(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_FORMAT");
  if (value.empty()) return OutputFormat::Auto;
  if (const auto format = parseOutputFormat(value)) return *format;
  refuse("SEITWERK_FORMAT", value, "pcl, pdf und auto");
}

PrinterProfile choosePrinterProfile(const Environment& environment) {
  const PclProfile profile = chosenProfile(environment);
  return printerProfile(profile, choosePaper(environment));
}

}  // namespace seitwerk
