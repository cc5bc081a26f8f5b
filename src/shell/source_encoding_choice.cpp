#include "shell/source_encoding_choice.h"

#include <string>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"

namespace seitwerk {

SourceEncoding chooseSourceEncoding(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_ZEICHEN");
  if (const auto encoding = parseSourceEncoding(value)) return *encoding;
  throw ProgramEnd(kUnusablePrinterStatus, "seitwerk: SEITWERK_ZEICHEN=" + quotedWord(value) +
                                               " ist nicht verwendbar: erlaubt sind auto, utf-8, latin1, "
                                               "cp850 und cp437.\n");
}

}  // namespace seitwerk
