// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen kit: the text-mode window, menu, field-entry and editor toolkit that the
// program draws with. This object holds its state and basic operations; each widget
// has a file of its own.
//
// Positions are column, then row, from 1 at the top left. Colours are the sixteen
// text-mode colour numbers, foreground on background.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/text/field_text.h"

namespace seitwerk {

struct ColorPair {
  int fg = 7;
  int bg = 0;
  std::uint8_t attr() const { return makeAttr(fg, bg); }
  bool operator==(const ColorPair&) const = default;
};

struct KitColors {
  ColorPair standard{7, 0};
  ColorPair enhanced{0, 7};
  bool operator==(const KitColors&) const = default;
};

namespace box_style {
constexpr int Grow = 64;
constexpr int Shadow = 128;
constexpr int FrameMask = 0x07;
constexpr int NoFrame = 0;
constexpr int Single = 1;
constexpr int Double = 2;
constexpr int DoubleHorizontal = 5;  // double horizontal, single vertical lines
}  // namespace box_style

struct BoxPlace {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  int style = 0;
  std::string title;  // CP437
};

// Settings that the program makes once and the widgets read.
struct KitSettings {
  struct Bell {
    int frequencyHz = 800;
    int tones = 1;
    int lengthMs = 100;
  } bell;
  bool fieldBell = false;  // SetFieldBell
  bool escape = false;     // SetEscape
  // SetMessageBoxColors / SetMessageBox
  ColorPair messageBoxFrame{7, 0};
  ColorPair messageBoxText{7, 0};
  int messageBoxTop = 0;  // 0: centred vertically
  int messageBoxStyle = box_style::Single;
  std::string messageBoxTitle;
  // SetPickSearch / SetPickColors / SetPickWindow
  bool pickSearch = false;
  ColorPair pickList{7, 0};
  ColorPair pickBar{0, 7};
  BoxPlace pickWindow{1, 1, 80, 25, box_style::Single, ""};
  bool operator==(const KitSettings&) const = default;
};

// The menu's state, kept by the kit and read by the program.
struct MenuState {
  int item = 0;                // highlighted item, 1.. from left to right; 0 after Esc
  std::uint8_t hotKey = 0;     // its hot key; a blank after Esc
  int lastChosen = 1;          // the next menu starts here
  std::function<void()> help;  // SetMenuHelp
};

// The kit's current error, written by PrintError and read by the error halt.
struct KitError {
  int code = 0;
  std::string message;  // CP437
};

class Kit {
 public:
  Kit(TextScreen& screen, Keyboard& keyboard, Clock& clock, Speaker& speaker);

  TextScreen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Clock& clock() { return clock_; }
  Speaker& speaker() { return speaker_; }
  KitSettings& settings() { return settings_; }
  MenuState& menu() { return menu_; }
  KitError& error() { return error_; }
  // A screen that nobody looks at (a print without the menu): its boxes appear at once
  // instead of growing, which would only cost time.
  void setScreenUnseen() { screenSeen_ = false; }

  // Text output in the standard colour. A row of 0 counts as row 1; the cursor is left
  // after the text. Text beyond the screen's right edge is cut. The program's own texts
  // are CP437, each byte the character the screen shows for it; a text from outside
  // (a file's name) comes as its characters.
  void Say(int column, int row, std::string_view cp437);
  void Say(int column, int row, std::u32string_view characters);
  void ClearEol(int column, int row);
  void ColorArea(int column, int row, int length, int fg, int bg);

  void SetColors(int fg, int bg, int enhancedFg, int enhancedBg);
  void PushColors();
  void PopColors();
  const KitColors& colors() const { return colors_; }

  // A box from corner to corner in the standard colour, inside cleared; style bits:
  // 64 grows from the centre first, 128 adds a shadow, the low bits give the frame.
  // A title is centred in the top border.
  void DrawBox(int left, int top, int right, int bottom, int style, std::string_view cp437Title);
  void DrawBox(int left, int top, int right, int bottom, int style, std::u32string_view title);
  // The shadow of a box: two columns to the right (second row to one below the box)
  // and the row below (from the third column on) turn 8 on 0, characters kept.
  void DrawShadow(int left, int top, int right, int bottom);

  void CursorOff();
  void CursorOn();

  void SetBell(int frequencyHz, int tones, int lengthMs);
  void Bell();
  void SetFieldBell() { settings_.fieldBell = true; }
  void SetEscape() { settings_.escape = true; }
  void SetMessageBoxColors(int frameFg, int frameBg, int textFg, int textBg);
  void SetPickSearch() { settings_.pickSearch = true; }
  void SetPickColors(int fg, int bg, int barFg, int barBg);
  void SetMenuHelp(std::function<void()> help) { menu_.help = std::move(help); }

  // How far a box whose lowest row (its shadow's, if it has one) is `lowest` must move
  // up so that the operator sees it whole on a display shorter than the screen: 0 for
  // every box on a display that shows the whole screen. Never above row 1.
  int rowsToLift(int top, int lowest) const;

  // Saves a screen rectangle; PopWindow puts back the one saved last. A rectangle
  // saved before the screen changed its size is not put back: whoever spans the
  // display draws it anew.
  void PushWindow(int left, int top, int right, int bottom);
  void PopWindow();
  std::size_t windowDepth() const { return windows_.size(); }

  // Stores the error and ends the program through the error halt.
  [[noreturn]] void raiseError(int code, std::string_view message);

 private:
  struct SavedWindow {
    int left, top, right, bottom;
    TextScreen::SavedCells cells;
    ScreenSize screenSize;
  };
  void drawFrame(int left, int top, int right, int bottom, int frame);

  TextScreen& screen_;
  Keyboard& keyboard_;
  Clock& clock_;
  Speaker& speaker_;
  bool screenSeen_ = true;
  KitColors colors_;
  std::vector<KitColors> colorStack_;
  KitSettings settings_;
  MenuState menu_;
  KitError error_;
  std::vector<SavedWindow> windows_;
};

}  // namespace seitwerk
