// SPDX-License-Identifier: GPL-3.0-or-later
// The option parser on any arguments (the input split at NUL bytes): it answers with a
// call or a usage message, never a fault, and what it accepts stays in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"seitwerk"};
  std::string argument;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(argument);
      argument.clear();
    } else {
      argument.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) arguments.push_back(argument);
  const auto parsed = seitwerk::parseCommandLine(arguments);
  if (const auto* error = std::get_if<seitwerk::UsageError>(&parsed)) {
    if (error->message.empty() || error->message.back() != '\n') std::abort();
    return 0;
  }
  const auto& call = std::get<seitwerk::CommandLine>(parsed);
  if (call.printMode && std::string_view("24BH").find(*call.printMode) == std::string_view::npos) std::abort();
  seitwerk::JobRequest settings;
  seitwerk::applyCommandLine(call, true, settings);
  return 0;
}
