// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/kit.h"

#include <algorithm>
#include <new>

#include "platform/kit/error_halt.h"
#include "platform/screen/cell_text.h"
#include "platform/text/screen_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Draws text, frames and shadows into the screen's cells and keeps the state that this depends on:
// current colours, settings, and stacks of saved colours and saved rectangles. Text and boxes take
// the standard colour in force at the call, so colours must be set first. Drawing calls finish
// with changed(), while a growing box and the bell use presentNow() because they hold the program
// for a time. A failed allocation while pushing goes through raiseError to ErrorHalt. The screen,
// keyboard, clock and speaker are held by reference and must outlive the kit.
Kit::Kit(TextScreen& screen, Keyboard& keyboard, Clock& clock, Speaker& speaker)
    : screen_(screen), keyboard_(keyboard), clock_(clock), speaker_(speaker) {}

void Kit::Say(int column, int row, std::string_view cp437) { Say(column, row, cp437Characters(cp437)); }

void Kit::Say(int column, int row, std::u32string_view characters) {
  if (row == 0) row = 1;
  const CellText cells = cellText(characters);
  // A wide character that the screen's right edge would cut in two is a blank.
  const auto room = static_cast<std::size_t>(std::max(0, screen_.columns() - column + 1));
  putCells(screen_, column, row, leadingCells(cells, room), colors_.standard.attr());
  screen_.setCursor(column + static_cast<int>(cells.size()), row);
  screen_.changed();
}

void Kit::ClearEol(int column, int row) {
  screen_.fill(column, row, screen_.columns(), row, Cell{' ', colors_.standard.attr()});
  screen_.changed();
}

void Kit::ColorArea(int column, int row, int length, int fg, int bg) {
  for (int i = 0; i < length; ++i) screen_.setAttr(column + i, row, makeAttr(fg, bg));
  screen_.changed();
}

void Kit::SetColors(int fg, int bg, int enhancedFg, int enhancedBg) {
  colors_.standard = {fg, bg};
  colors_.enhanced = {enhancedFg, enhancedBg};
}

// Saves the standard and the enhanced pair together; each push needs its own PopColors, and a pop
// on an empty stack leaves the colours as they are.
void Kit::PushColors() {
  try {
    colorStack_.push_back(colors_);
  } catch (const std::bad_alloc&) {
    raiseError(217, "[PushColors]");
  }
}

void Kit::PopColors() {
  if (colorStack_.empty()) return;
  colors_ = colorStack_.back();
  colorStack_.pop_back();
}

void Kit::drawFrame(int left, int top, int right, int bottom, int frame) {
  struct Glyphs {
    char32_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  // Indexed by the low three bits of the style, so the table must keep eight entries in this
  // order.
  static constexpr Glyphs kFrames[] = {
      {U' ', U' ', U' ', U' ', U' ', U' '},  // 0: none
      {U'┌', U'┐', U'└', U'┘', U'─', U'│'},  // 1: single
      {U'╔', U'╗', U'╚', U'╝', U'═', U'║'},  // 2: double
      {U'█', U'█', U'█', U'█', U'█', U'█'},  // 3: solid block
      {U'╓', U'╖', U'╙', U'╜', U'─', U'║'},  // 4: single horizontal, double vertical
      {U'╒', U'╕', U'╘', U'╛', U'═', U'│'},  // 5: double horizontal, single vertical
      {U'░', U'░', U'░', U'░', U'░', U'░'},  // 6: light shade
      {U'▒', U'▒', U'▒', U'▒', U'▒', U'▒'},  // 7: medium shade
  };
  const std::uint8_t attr = colors_.standard.attr();
  // Clearing comes before the check below, so a box without a frame, or one too small for it,
  // still blanks its area.
  screen_.fill(left, top, right, bottom, Cell{' ', attr});
  if (frame == box_style::NoFrame || right <= left || bottom <= top) return;
  const Glyphs& g = kFrames[frame & box_style::FrameMask];
  for (int column = left + 1; column < right; ++column) {
    screen_.put(column, top, {g.horizontal, attr});
    screen_.put(column, bottom, {g.horizontal, attr});
  }
  for (int row = top + 1; row < bottom; ++row) {
    screen_.put(left, row, {g.vertical, attr});
    screen_.put(right, row, {g.vertical, attr});
  }
  screen_.put(left, top, {g.topLeft, attr});
  screen_.put(right, top, {g.topRight, attr});
  screen_.put(left, bottom, {g.bottomLeft, attr});
  screen_.put(right, bottom, {g.bottomRight, attr});
}

// Only attributes change, so the text under the shadow stays readable. For a box from column 10,
// row 5 to column 20, row 8, the shadow covers columns 21 and 22 in rows 6 to 9, and columns 12 to
// 20 in row 9.
void Kit::DrawShadow(int left, int top, int right, int bottom) {
  const std::uint8_t shadow = makeAttr(8, 0);
  for (int row = top + 1; row <= bottom + 1; ++row) {
    screen_.setAttr(right + 1, row, shadow);
    screen_.setAttr(right + 2, row, shadow);
  }
  for (int column = left + 2; column <= right; ++column) screen_.setAttr(column, bottom + 1, shadow);
}

void Kit::DrawBox(int left, int top, int right, int bottom, int style, std::string_view cp437Title) {
  DrawBox(left, top, right, bottom, style, cp437Characters(cp437Title));
}

// Corners may come in either order. What lay under the box is overwritten, so a caller who wants
// it back must call PushWindow first, with a rectangle that includes the shadow.
void Kit::DrawBox(int left, int top, int right, int bottom, int style, std::u32string_view title) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int frame = style & box_style::FrameMask;
  if ((style & box_style::Grow) && screenSeen_) {
    // Grows from the centre in a few steps, well under a tenth of a second in all.
    constexpr int kSteps = 6;
    const int centreColumn = (left + right) / 2;
    const int centreRow = (top + bottom) / 2;
    // Stops one step short because the full size is drawn after the loop. Each frame covers the
    // one before it and so erases it: for columns 10 to 30 the centre is 20, and step 3 spans 15
    // to 25.
    for (int step = 1; step < kSteps; ++step) {
      const int l = centreColumn - (centreColumn - left) * step / kSteps;
      const int r = centreColumn + (right - centreColumn) * step / kSteps;
      const int t = centreRow - (centreRow - top) * step / kSteps;
      const int b = centreRow + (bottom - centreRow) * step / kSteps;
      drawFrame(l, t, r, b, frame);
      screen_.presentNow();
      clock_.sleep(10);
    }
  }
  drawFrame(left, top, right, bottom, frame);
  // The title needs at least one column between the two corners, and it is cut so that both
  // corners stay visible.
  if (!title.empty() && right - left >= 2) {
    const int width = right - left + 1;
    const CellText shown = leadingCells(cellText(title), static_cast<std::size_t>(width - 2));
    // When the spare columns are odd in number, the extra one goes to the left: a title of 6 cells
    // in columns 10 to 30 starts at 18, with 8 columns before it and 7 after. A title that fills
    // the border starts right after the corner.
    const int start = left + (width - static_cast<int>(shown.size()) + 1) / 2;
    putCells(screen_, start, top, shown, colors_.standard.attr());
  }
  if (style & box_style::Shadow) DrawShadow(left, top, right, bottom);
  screen_.changed();
}

void Kit::CursorOff() {
  screen_.setCursorVisible(false);
  screen_.changed();
}

void Kit::CursorOn() {
  screen_.setCursorVisible(true);
  screen_.changed();
}

void Kit::SetBell(int frequencyHz, int tones, int lengthMs) { settings_.bell = {frequencyHz, tones, lengthMs}; }

void Kit::Bell() {
  // The bell holds the program for its length: the operator sees the screen as it is.
  screen_.presentNow();
  const auto& bell = settings_.bell;
  for (int i = 0; i < bell.tones; ++i) {
    // The pause between tones is as long as a tone, so two tones of 100 ms hold the program for
    // 300 ms.
    if (i > 0) clock_.sleep(bell.lengthMs);
    speaker_.tone(bell.frequencyHz, bell.lengthMs);
    clock_.sleep(bell.lengthMs);
  }
}

void Kit::SetMessageBoxColors(int frameFg, int frameBg, int textFg, int textBg) {
  settings_.messageBoxFrame = {frameFg, frameBg};
  settings_.messageBoxText = {textFg, textBg};
}

void Kit::SetPickColors(int fg, int bg, int barFg, int barBg) {
  settings_.pickList = {fg, bg};
  settings_.pickBar = {barFg, barBg};
}

int Kit::rowsToLift(int top, int lowest) const {
  // With 20 visible rows, a box from row 10 down to row 25 moves up by 5, but one that starts at
  // row 3 moves only 2, to row 1. The inner max keeps the upper bound from falling below the lower
  // one, which std::clamp requires.
  return std::clamp(lowest - screen_.lastVisibleRow(), 0, std::max(0, top - 1));
}

// Puts the corners in order and stores the screen size with the cells, so that PopWindow can tell
// whether they still fit.
void Kit::PushWindow(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  try {
    windows_.push_back(
        {left, top, right, bottom, screen_.saveRect(left, top, right, bottom), {screen_.columns(), screen_.rows()}});
  } catch (const std::bad_alloc&) {
    raiseError(217, tr("Arbeitsspeicher ungenügend [PushWindow]"));
  }
}

void Kit::PopWindow() {
  if (windows_.empty()) return;
  const SavedWindow& window = windows_.back();
  if (window.screenSize == ScreenSize{screen_.columns(), screen_.rows()})
    screen_.restoreRect(window.left, window.top, window.right, window.bottom, window.cells);
  // The entry is removed even when its cells were not put back, so pushes and pops stay paired
  // after a change of size.
  windows_.pop_back();
}

// The error must be stored first, because ErrorHalt gets only the kit and reads code and message
// from it. It ends by throwing, so callers need no path for carrying on after a failure.
void Kit::raiseError(int code, std::string_view message) {
  error_.code = code;
  error_.message = std::string(message);
  ErrorHalt(*this);
}

}  // namespace seitwerk
