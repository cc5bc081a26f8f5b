// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/source_encoding_choice.h"

#include <string>

#include "shell/setting_refusal.h"

namespace seitwerk {

// Reads the sources' character set from the environment; a value the parser does not know goes to
// refuseSetting, which throws, so no return follows it.
SourceEncoding chooseSourceEncoding(const Environment& environment) {
  const std::string value = environment.value("SEITWERK_ZEICHEN");
  if (const auto encoding = parseSourceEncoding(value)) return *encoding;
  refuseSetting("SEITWERK_ZEICHEN", value, "erlaubt sind auto, utf-8, latin1, cp850 und cp437");
}

}  // namespace seitwerk
