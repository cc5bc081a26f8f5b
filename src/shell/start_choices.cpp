#include "shell/start_choices.h"

#include <iostream>

#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "printer/output/open_printer_port.h"
#include "shell/printer_choice.h"
#include "shell/source_encoding_choice.h"

namespace seitwerk {

std::optional<StartChoices> chooseAtStart(const Environment& environment, Clock& clock, int& refusedStatus) {
  try {
    StartChoices chosen;
    chosen.encoding = chooseSourceEncoding(environment);
    chosen.profile = choosePrinterProfile(environment);
    const OutputFormat format = chooseOutputFormat(environment);
    chosen.printer = openPrinterPort(printerTargetValue(environment), clock, chosen.profile.setupBytes(),
                                     choosePaper(environment), format);
    chosen.facts = chosen.printer->facts();
    return chosen;
  } catch (const ProgramEnd& refused) {
    std::cerr << visibleConsoleText(refused.consoleText());
    refusedStatus = refused.status();
    return std::nullopt;
  }
}

}  // namespace seitwerk
