/*
 * Reads the settings from the environment, then opens the printer with the chosen paper and
 * format. The opened port reports its facts, which settle the PCL profile when none was requested,
 * and the set-up and reset bytes of the resulting printer profile go back to the port. ProgramEnd
 * thrown at any of these steps becomes text on standard error, a status and an empty result.
 */
#include "shell/start_choices.h"

#include <iostream>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "printer/output/open_printer_port.h"
#include "shell/printer_choice.h"
#include "shell/source_encoding_choice.h"

namespace seitwerk {

std::optional<StartChoices> chooseAtStart(const Environment& environment, Clock& clock, MissingDefault missingDefault,
                                          int& refusedStatus) {
  try {
    StartChoices chosen;
    chosen.encoding = chooseSourceEncoding(environment);
    const std::optional<PclProfile> requested = requestedPclProfile(environment);
    const PaperSize paper = choosePaper(environment);
    const OutputFormat format = chooseOutputFormat(environment);
    chosen.printer = openPrinterPort(printerTargetValue(environment), clock, paper, format, missingDefault);
    chosen.facts = chosen.printer->facts();
    chosen.pcl = requested.value_or(pclProfileFor(chosen.facts));
    chosen.profile = printerProfile(chosen.pcl, paper);
    chosen.printer->setJobCommands(chosen.profile.setupBytes(), chosen.profile.resetBytes());
    return chosen;
  } catch (const ProgramEnd& refused) {
    std::cerr << visibleConsoleText(refused.consoleText());
    // Written only on a refusal: after a success the caller's variable keeps its old value.
    refusedStatus = refused.status();
    return std::nullopt;
  }
}

}  // namespace seitwerk
