// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system that the menu and the print without it both run: their screen, keys,
// clock and speaker, and all that the start-up step chose, so that a new choice reaches
// both programs from one place.

#include "platform/os/environment.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "shell/app.h"
#include "shell/choices/start_choices.h"
#include "shell/programs.h"

namespace seitwerk {

// The printer stays the choices'; the world only uses it.
World programWorld(TextScreen& screen, Keyboard& keyboard, Clock& clock, Speaker& speaker, StartChoices& chosen,
                   const Environment& environment, const ProgramPlace& place);

}  // namespace seitwerk
