// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file's reader on any text: it gives settings or a refusal that
// names the file, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/os/program_end.h"
#include "shell/choices/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const seitwerk::SettingsFile file = seitwerk::SettingsFile::parse("f.conf", text);
    if (auto value = file.get("SEITWERK_PRINTER"); value && value->find('\n') != std::string::npos) std::abort();
  } catch (const seitwerk::ProgramEnd& refused) {
    const std::string& message = refused.consoleText();
    if (refused.status() != 2 || !message.starts_with("seitwerk: f.conf:") || !message.ends_with("\n")) std::abort();
  }
  return 0;
}
