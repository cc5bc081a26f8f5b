// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole system on scripted parts: a KitWorld's screen, keys, clock and speaker, a
// scripted printer, a map environment and a temporary directory that serves as TEMP,
// as the start-up directory and as the current directory.

#include <memory>
#include <string>

#include "platform/os/environment.h"
#include "shell/app.h"
#include "support/doubles/map_environment.h"
#include "support/kit_fixture.h"
#include "support/scripted_printer.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {

struct AppWorld {
  AppWorld();
  KitWorld io;
  ScriptedPrinter printer;
  TemporaryDirectory directory;
  MapEnvironment environment;
  CurrentDirectoryGuard cwdGuard;
  std::unique_ptr<App> app;
  PaperPath paperPath;  // what the printer does with the paper

  // Builds the system (call after scripting keys and printer).
  App& build();
};

}  // namespace seitwerk::testing
