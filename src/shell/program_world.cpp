// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_world.h"

#include "platform/terminal/terminal_signals.h"

namespace seitwerk {

// Gathers the devices, the start-up choices and the program's directories into the World an App
// runs on. The first eleven values are matched by position, the rest set by name. The printer is
// still owned by the choices, which must therefore outlive the World.
World programWorld(TextScreen& screen, Keyboard& keyboard, Clock& clock, Speaker& speaker, StartChoices& chosen,
                   const Environment& environment, const ProgramPlace& place) {
  World world{screen,
              keyboard,
              clock,
              speaker,
              *chosen.printer,
              environment,
              place.startDirectory,
              place.helpDirectory,
              chosen.profile,
              chosen.encoding,
              TerminalSignals::removeOnEndAtOnce};
  world.pagePlaceHeld = TerminalSignals::leaveOnEndAtOnce;
  world.paperPath = chosen.paperPath;
  world.listing = chosen.listing;
  world.pagesASide = chosen.pagesASide;
  world.pageSize = chosen.pageSize;
  world.reading = chosen.reading;
  world.syntax = chosen.syntax;
  return world;
}

}  // namespace seitwerk
