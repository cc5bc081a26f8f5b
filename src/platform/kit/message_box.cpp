// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/message_box.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/cell_text.h"
#include "platform/text/screen_text.h"

namespace seitwerk {

namespace {

// Turns one string into a framed box, waits for a key and puts the screen back. MessageBox takes
// the option words out, splits the rest and converts it from CP437; MessageBoxOfCharacters only
// splits. Both hand their lines to showBox, which measures, saves, draws, waits in
// waitForClosingKey and then undoes its changes. SetMessageBox merely stores settings that showBox
// reads on each call, so it has to run before the box it is meant for.
constexpr int kPollMs = 50;

// Changes ASCII letters only, one byte for one, so a position found in the copy is valid in the
// original. takeWord and takeTimeout depend on that when they erase.
std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Takes the first occurrence of an option word out of the text; true when it was there.
bool takeWord(std::string& text, std::string_view word) {
  const std::size_t at = upperCase(text).find(word);
  if (at == std::string::npos) return false;
  text.erase(at, word.size());
  return true;
}

// "TIMEOUT=n": takes the word and its digits out and gives n (seconds).
std::optional<int> takeTimeout(std::string& text) {
  static constexpr std::string_view kWord = "TIMEOUT=";
  const std::size_t at = upperCase(text).find(kWord);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = at + kWord.size();
  int seconds = 0;
  // The limit is tested before each digit, so the value stays below 1000000 and cannot overflow an
  // int. The cast keeps bytes above 0x7F from reaching isdigit as negative numbers.
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && seconds < 100000)
    seconds = seconds * 10 + (text[end++] - '0');
  text.erase(at, end - at);
  // Without digits this is 0, not an absent value: the deadline has then already come and the box
  // closes without reading a key.
  return seconds;
}

std::vector<std::string> splitLines(const std::string& text) {
  // Starting with one empty line keeps back() valid. Empty text gives one empty line, "a;;b" gives
  // three.
  std::vector<std::string> lines{""};
  for (char c : text) {
    if (c == ';')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  return lines;
}

bool closes(Key key, std::string_view closeKeys) {
  if (key == keys::Resize) return false;  // no key at all: the display changed its size
  // The match is exact, so "Yy" is needed to accept both cases. A key without a character has ch 0
  // and closes only when the set is empty.
  return closeKeys.empty() || (key.ch != 0 && closeKeys.find(static_cast<char>(key.ch)) != std::string_view::npos);
}

// Reads keys until one closes the box; a zero key when the time runs out first.
Key waitForClosingKey(Kit& kit, std::string_view closeKeys, std::optional<int> timeoutSeconds) {
  if (!timeoutSeconds) {
    for (;;) {
      const Key key = kit.keyboard().readKey();
      if (closes(key, closeKeys)) return key;
    }
  }
  // Fixed once, so keys that do not close the box do not prolong the wait.
  const std::int64_t deadline = kit.clock().milliseconds() + std::int64_t{*timeoutSeconds} * 1000;
  while (kit.clock().milliseconds() < deadline) {
    // Asked first so that readKey is not entered with nothing to read, which could hold the loop
    // past its deadline.
    if (kit.keyboard().keyWaiting()) {
      const Key key = kit.keyboard().readKey();
      if (closes(key, closeKeys)) return key;
    } else {
      kit.clock().sleep(kPollMs);
    }
  }
  return Key{};
}

// The box of the lines, as wide as the longest in cells.
Key showBox(Kit& kit, const std::vector<std::u32string>& lines, bool centred, std::string_view closeKeys,
            std::optional<int> timeoutSeconds) {
  const KitSettings& settings = kit.settings();
  TextScreen& screen = kit.screen();

  // The box never leaves the screen: a blank and the frame on each side of the text.
  const int maxTextWidth = screen.columns() - 4;
  std::size_t longest = 0;
  for (const std::u32string& line : lines) longest = std::max(longest, cellCount(line));
  const int textWidth = std::min(static_cast<int>(longest), maxTextWidth);
  const int width = textWidth + 4;
  const int height = static_cast<int>(lines.size()) + 2;
  // Columns count from 1: 20 cells of text on 80 columns give width 24, left 29 and right 52, with
  // 28 columns free on each side.
  const int left = (screen.columns() - width) / 2 + 1;
  const int right = left + width - 1;
  // Three lines on 25 rows give height 5 and top row 11. The lower limit of 1 serves a box taller
  // than the screen.
  const int placed = settings.messageBoxTop > 0 ? settings.messageBoxTop
                                                : std::max(1, (screen.rows() - height) / 2 + 1);
  const int shadowRows = (settings.messageBoxStyle & box_style::Shadow) ? 1 : 0;
  // The shadow's row counts in the span to be lifted; bottom is worked out afterwards so that it
  // moves along.
  const int top = placed - kit.rowsToLift(placed, placed + height - 1 + shadowRows);
  const int bottom = top + height - 1;

  const int cursorColumn = screen.cursorColumn();
  const int cursorRow = screen.cursorRow();
  const bool cursorVisible = screen.cursorVisible();
  kit.PushWindow(left, top, right + 2, bottom + 1);  // the box and its shadow
  kit.PushColors();

  const ColorPair frame = settings.messageBoxFrame;
  const ColorPair inside = settings.messageBoxText;
  kit.SetColors(frame.fg, frame.bg, kit.colors().enhanced.fg, kit.colors().enhanced.bg);
  kit.DrawBox(left, top, right, bottom, settings.messageBoxStyle, settings.messageBoxTitle);
  kit.SetColors(inside.fg, inside.bg, kit.colors().enhanced.fg, kit.colors().enhanced.bg);
  for (int row = top + 1; row < bottom; ++row) kit.ColorArea(left + 1, row, width - 2, inside.fg, inside.bg);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::u32string shown = fittedToCells(lines[i], static_cast<std::size_t>(textWidth));
    // An odd cell goes to the right: 13 cells in a width of 20 are indented by 3.
    const int indent = centred ? (textWidth - static_cast<int>(cellCount(shown))) / 2 : 0;
    kit.Say(left + 2 + indent, top + 1 + static_cast<int>(i), shown);
  }
  kit.CursorOff();

  const Key key = waitForClosingKey(kit, closeKeys, timeoutSeconds);

  kit.PopColors();
  kit.PopWindow();
  screen.setCursor(cursorColumn, cursorRow);
  screen.setCursorVisible(cursorVisible);
  screen.changed();
  return key;
}

}  // namespace

void SetMessageBox(Kit& kit, int topRow, int style, std::string_view title) {
  KitSettings& settings = kit.settings();
  settings.messageBoxTop = topRow;
  settings.messageBoxStyle = style;
  settings.messageBoxTitle = std::string(title);
}

Key MessageBox(Kit& kit, std::string_view text, std::string_view closeKeys) {
  std::string body(text);
  // Options go before splitting and measuring, or they would widen the box. Only the word itself
  // goes: "Done;CENTERTEXT" still makes two lines, the second empty.
  const bool centred = takeWord(body, "CENTERTEXT");
  const std::optional<int> timeoutSeconds = takeTimeout(body);
  std::vector<std::u32string> lines;
  for (const std::string& line : splitLines(body)) lines.push_back(cp437Characters(line));
  return showBox(kit, lines, centred, closeKeys, timeoutSeconds);
}

Key MessageBoxOfCharacters(Kit& kit, std::u32string_view text, std::string_view closeKeys) {
  std::vector<std::u32string> lines{U""};
  for (const char32_t character : text) {
    if (character == U';')
      lines.emplace_back();
    else
      lines.back().push_back(character);
  }
  return showBox(kit, lines, true, closeKeys, std::nullopt);
}

}  // namespace seitwerk
