// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of a print without the menu: what the screen's progress rows would show
// (the formatter's at column 2, the printer's at column 55, rows 5 and 6) as one line
// on standard error, written again in place whenever it changes.

#include <string>
#include <utility>

#include "platform/screen/text_screen.h"

namespace seitwerk {

// The progress rows of the screen in one line (UTF-8): "Formatieren 151. Seite | Zum
// Drucker 3. Seite"; empty while they are blank.
std::string progressText(const TextScreen& screen);

class ProgressLine {
 public:
  // Writes to `fd`, which stays the caller's; a lead ("Duplex") stands in front of the
  // progress.
  ProgressLine(const TextScreen& screen, int fd, std::string lead = {})
      : screen_(screen), fd_(fd), lead_(std::move(lead)) {}
  // Shows the screen's progress when it differs from what the line shows.
  void update();
  // Ends the line, so that what follows starts on a line of its own.
  void finish();

 private:
  void write(const std::string& bytes);

  const TextScreen& screen_;
  int fd_;
  std::string lead_;
  std::string shown_;
  bool open_ = false;  // a line is shown and not ended
};

}  // namespace seitwerk
