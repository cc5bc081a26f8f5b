// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/app/app_world.h"

namespace seitwerk::testing {

// Points TEMP at the temporary directory, then wires the scripted parts into a World and builds
// the App from it. The AppWorld owns the App, and build() returns a reference that another build()
// invalidates.
AppWorld::AppWorld() { environment.set("TEMP", directory.path().string()); }

App& AppWorld::build() {
  std::filesystem::current_path(directory.path());
  World world{io.screen,
              io.keyboard,
              io.clock,
              io.speaker,
              printer,
              environment,
              directory.path().string(),
              directory.path().string()};
  world.paperPath = paperPath;
  app = std::make_unique<App>(world);
  return *app;
}

}  // namespace seitwerk::testing
