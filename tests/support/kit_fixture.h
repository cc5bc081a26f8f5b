// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A kit on an in-memory screen with scripted keys, a manual clock and a recording
// speaker, and helpers to read cells back. The kit is the printer's and the job's
// operator as well, shown on its screen as the shell shows them, so that the parts
// below the shell are tested with the screen the operator sees.

#include <string>

#include "platform/kit/kit.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/text/cp437.h"
#include "shell/screen_operator.h"
#include "support/doubles/manual_clock.h"
#include "support/doubles/recording_speaker.h"
#include "support/doubles/scripted_keyboard.h"

namespace seitwerk::testing {

// Fills every cell with a character and a colour that vary from cell to cell, so that a
// screen restore that misses a cell shows.
inline void paintPattern(TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kRows; ++row)
    for (int column = 1; column <= TextScreen::kColumns; ++column)
      screen.put(column, row,
                 Cell{static_cast<std::uint8_t>('a' + (column * 3 + row) % 26),
                      static_cast<std::uint8_t>((column + row * 5) & 0x7F)});
}

struct OperatorKit : Kit, ScreenOperator {
  OperatorKit(TextScreen& screen, Keyboard& keyboard, Clock& clock, Speaker& speaker)
      : Kit(screen, keyboard, clock, speaker), ScreenOperator(static_cast<Kit&>(*this)) {}
};

struct KitWorld {
  TextScreen screen;
  ScriptedKeyboard keyboard;
  ManualClock clock;
  RecordingSpeaker speaker;
  OperatorKit kit{screen, keyboard, clock, speaker};

  // The characters at a place as UTF-8, for readable assertions.
  std::string text(int column, int row, int length) const { return cp437ToUtf8(screen.text(column, row, length)); }
  std::uint8_t attr(int column, int row) const { return screen.at(column, row).attr; }
};

}  // namespace seitwerk::testing
