// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main menu: the menu bar on row 1, the current settings on row 3, the help line
// of the highlighted item on row 16 and the printer warning on row 17. Each cycle
// draws them, waits for a choice and runs its action, until "Ende".

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/job_request.h"
#include "platform/kit/kit.h"

namespace seitwerk {

// What the menu items do; an empty action does nothing.
struct MenuActions {
  std::function<void()> selectFile;        // D
  std::function<void()> selectPrintMode;   // M
  std::function<void()> selectTabWidth;    // T
  std::function<void()> selectMarginTrim;  // R
  std::function<void()> showFile;          // L
  std::function<void()> printSheet;        // B
  std::function<void()> printFile;         // P
  std::function<void()> showHelp;          // H
  std::function<bool()> printerReady;      // the first printer's ready test
};

struct MenuItem {
  const char* label;
  int column;
  char hotKey;
  const char* help;  // UTF-8, 55 characters
};

// The ten items, left to right.
const std::array<MenuItem, 10>& menuItems();
// The item's letter that the menu's answer (its label's hot key, or a blank) stands for.
char itemLetter(std::uint8_t hotKey);

class MainMenu {
 public:
  MainMenu(Kit& kit, JobRequest& settings, MenuActions actions);

  // Runs cycles until "Ende" is chosen.
  void run();
  // One cycle: draw, choose, act. Returns the letter chosen (a blank after Esc).
  char cycle();
  // Writes the help line of the highlighted item at column 15 of row 16, 11 on 1.
  void ShowMenuHelp();
  // The printer prints both sides of two-sided sheets itself: row 3 says so for the
  // modes that have them, in place of their mode's label.
  void setDuplex(bool duplex) { duplex_ = duplex; }
  // Row 3 also names, from column 58, the pages a side (--je-seite) and the wrapping
  // (--umbruch) where they are not the defaults: "4 je Seite Umbruch wort"; from column
  // 46, "Rahmen" where the pages are framed (--rahmen).

 private:
  void buildLabels();
  void drawMenuBar();
  void drawSettingsRow();
  void drawPrinterState();
  void dispatch(char letter);

  Kit& kit_;
  JobRequest& settings_;
  MenuActions actions_;
  std::string modeLabel_;
  std::string formFeedLabel_;
  // The pages a side and the wrapping, each where it is not the default.
  std::string layoutLabel_;
  std::string framesLabel_;  // "Rahmen", or empty
  bool duplex_ = false;
};

}  // namespace seitwerk
