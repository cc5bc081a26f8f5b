// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/pick_list.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "platform/kit/screen_menu.h"
#include "platform/screen/cell_text.h"
#include "platform/text/screen_text.h"

namespace seitwerk {

namespace {

// Lets the operator choose a number from first to last in a framed, scrolling window.
// SetPickWindow stores the window in the kit's settings; PickList copies it, lifts it, saves the
// screen beneath and runs a PickWindow until Enter or Esc. The overload for CP437 text only wraps
// the caller's function in a conversion. Item texts are not kept: they are fetched again for each
// drawing and each search step, so that function has to give steady answers throughout the run.
bool searchable(std::uint8_t ch) { return (ch >= '!' && ch <= '`') || (ch >= '{' && ch <= '~'); }

// The search goes by the characters that can be typed for it, all of them ASCII.
std::uint8_t firstNonBlank(const std::u32string& text) {
  // A first character beyond ASCII gives 0, as does a blank text. searchable refuses 0, so no
  // typed key can find such an item.
  for (char32_t c : text)
    if (c != U' ') return c < 0x80 ? static_cast<std::uint8_t>(c) : 0;
  return 0;
}

// The screen under a window and its shadow, with the cursor; given back on leaving.
class SavedArea {
 public:
  // When saveRect throws, no object exists and the destructor does not run, so nothing is restored
  // that was not saved.
  SavedArea(TextScreen& screen, const BoxPlace& window)
      : screen_(screen),
        window_(window),
        cells_(screen.saveRect(window.left, window.top, window.right + 2, window.bottom + 1)),
        cursorColumn_(screen.cursorColumn()),
        cursorRow_(screen.cursorRow()),
        cursorVisible_(screen.cursorVisible()) {}
  ~SavedArea() {
    // Has to be the very rectangle the constructor saved, shadow margin included, for the cells to
    // fit.
    screen_.restoreRect(window_.left, window_.top, window_.right + 2, window_.bottom + 1, cells_);
    screen_.setCursor(cursorColumn_, cursorRow_);
    screen_.setCursorVisible(cursorVisible_);
    screen_.changed();
  }
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

 private:
  TextScreen& screen_;
  BoxPlace window_;
  TextScreen::SavedCells cells_;
  int cursorColumn_, cursorRow_;
  bool cursorVisible_;
};

class PickWindow {
 public:
  // Needs first <= last for the clamp. The bar opens about half a window down: height 10 and start
  // 20 give top item 15, while start 3 in a list from 1 gives top item 1.
  PickWindow(Kit& kit, const BoxPlace& window, const PickItemCharacters& itemText, std::int32_t first,
             std::int32_t last, std::int32_t start)
      : kit_(kit),
        window_(window),
        itemText_(itemText),
        first_(first),
        last_(last),
        height_(std::max(1, window.bottom - window.top - 1)),
        width_(std::max(0, window.right - window.left - 1)),
        current_(std::clamp(start, first, last)),
        top_(std::max(first, current_ - height_ / 2)) {}

  std::int32_t run() {
    const KitSettings& settings = kit_.settings();
    kit_.SetColors(settings.pickList.fg, settings.pickList.bg, settings.pickBar.fg, settings.pickBar.bg);
    kit_.DrawBox(window_.left, window_.top, window_.right, window_.bottom, window_.style, window_.title);
    kit_.CursorOff();
    for (;;) {
      drawItems();
      const Key key = kit_.keyboard().readKey();
      if (key == keys::Enter) return current_;
      if (key == keys::Esc) return pick_result::Cancelled;
      if (key == keys::Up)
        moveTo(current_ - 1);
      else if (key == keys::Down)
        moveTo(current_ + 1);
      else if (key == keys::PgUp)
        moveTo(current_ - height_);
      else if (key == keys::PgDn)
        moveTo(current_ + height_);
      else if (key == keys::Home)
        moveTo(first_);
      else if (key == keys::End)
        moveTo(last_);
      else if (settings.pickSearch && key.isCharacter())
        search(upperCaseCp437(key.ch));
    }
  }

 private:
  // Keeps the bar inside the list and the window around the bar, scrolling no further than needed:
  // with height 5 and top item 1, moving to item 6 makes the top item 2.
  void moveTo(std::int32_t item) {
    current_ = std::clamp(item, first_, last_);
    if (current_ < top_) top_ = current_;
    if (current_ >= top_ + height_) top_ = current_ - height_ + 1;
  }

  // From the item after the bar, round past the end, back to the bar's own item.
  void search(std::uint8_t wanted) {
    if (!searchable(wanted)) return;
    const std::int32_t count = last_ - first_ + 1;
    for (std::int32_t step = 1; step <= count; ++step) {
      // For items 1 to 5 with the bar on 4, the steps visit 5, 1, 2, 3 and lastly 4.
      const std::int32_t item = first_ + (current_ - first_ + step) % count;
      if (upperCaseCp437(firstNonBlank(itemText_(item))) == wanted) {
        moveTo(item);
        return;
      }
    }
  }

  void drawItems() {
    const std::uint8_t listAttr = kit_.settings().pickList.attr();
    const std::uint8_t barAttr = kit_.settings().pickBar.attr();
    TextScreen& screen = kit_.screen();
    for (int row = 0; row < height_; ++row) {
      const std::int32_t item = top_ + row;
      // Rows past the last item get an empty text, so the caller's function is not asked for
      // numbers outside the list.
      const std::u32string text = item <= last_ ? itemText_(item) : std::u32string();
      CellText cells = leadingCells(cellText(text), static_cast<std::size_t>(width_));
      // Filling up to the full width lets the bar span the row and overwrites what a longer item
      // left there.
      cells.resize(static_cast<std::size_t>(width_));
      putCells(screen, window_.left + 1, window_.top + 1 + row, cells, item == current_ ? barAttr : listAttr);
    }
    screen.changed();
  }

  Kit& kit_;
  BoxPlace window_;
  const PickItemCharacters& itemText_;
  std::int32_t first_, last_;
  int height_, width_;
  // Initialised from height_ and from each other in this order, so these have to stay declared
  // after the line above.
  std::int32_t current_, top_;
};

}  // namespace

void SetPickWindow(Kit& kit, int left, int top, int right, int bottom, int style, std::string_view title) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int inside = right - left - 1;
  // With left 10 and right 20 there is room for 9; a title of 15 moves right to 26.
  if (static_cast<int>(title.size()) > inside)
    right = std::min(TextScreen::kColumns, left + static_cast<int>(title.size()) + 1);
  kit.settings().pickWindow = BoxPlace{left, top, right, bottom, style, std::string(title)};
}

std::int32_t PickList(Kit& kit, const PickItemCharacters& itemText, std::int32_t first, std::int32_t last,
                      std::int32_t start) {
  if (last < first) return pick_result::Cancelled;
  // A copy, so the lift holds for this call and the stored window keeps its place.
  BoxPlace window = kit.settings().pickWindow;
  const int lift = kit.rowsToLift(window.top, window.bottom + ((window.style & box_style::Shadow) ? 1 : 0));
  window.top -= lift;
  window.bottom -= lift;
  // Made inside the try block but alive until the function returns, so the screen comes back after
  // the list has ended and the colours are popped.
  std::optional<SavedArea> saved;
  try {
    saved.emplace(kit.screen(), window);
  } catch (const std::bad_alloc&) {
    return pick_result::NoScreenMemory;
  }
  kit.PushColors();
  const std::int32_t result = PickWindow(kit, window, itemText, first, last, start).run();
  kit.PopColors();
  return result;
}

std::int32_t PickList(Kit& kit, const PickItemText& itemText, std::int32_t first, std::int32_t last,
                      std::int32_t start) {
  // Passing this variable selects the overload for characters, so the call does not come back
  // here.
  const PickItemCharacters characters = [&itemText](std::int32_t item) { return cp437Characters(itemText(item)); };
  return PickList(kit, characters, first, last, start);
}

}  // namespace seitwerk
