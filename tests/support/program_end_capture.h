// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an action and gives back the ProgramEnd it ended the program with, if any.

#include <optional>

#include "platform/os/program_end.h"

namespace seitwerk::testing {

template <typename Action>
std::optional<ProgramEnd> endOf(Action action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

}  // namespace seitwerk::testing
