#pragma once
// What the call and the environment choose before the screen is taken: the sources'
// character set, the printer profile and the opened printer. A value that cannot be
// used ends here, before anything is shown, with its message on standard error.

#include <memory>
#include <optional>

#include "engine/printer_profile.h"
#include "platform/clock.h"
#include "platform/os/environment.h"
#include "platform/printer_port.h"
#include "platform/text_encoding/source_encoding.h"

namespace seitwerk {

struct StartChoices {
  SourceEncoding encoding = SourceEncoding::Auto;
  PrinterProfile profile;
  std::unique_ptr<PrinterPort> printer;
};

// The choices, or nothing when one was refused: its text is then on standard error and
// its exit status in refusedStatus.
std::optional<StartChoices> chooseAtStart(const Environment& environment, Clock& clock, int& refusedStatus);

}  // namespace seitwerk
