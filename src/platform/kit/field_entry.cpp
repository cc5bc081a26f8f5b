// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kit/field_entry.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/text/cp437.h"

namespace seitwerk {

namespace {

// Collects numeric entry fields and runs them as one form. SayGet appends a field with a pointer
// to the caller's variable, which must stay alive until ReadGets is done; PICTURE changes the
// field appended last. ReadGets passes one field after another to editField, whose Leave result
// moves the index or ends the form. Typing changes only the field's text; storeValue converts it
// back through fieldNumber once the form has ended, and then the list is emptied for the next
// form.
constexpr std::uint8_t kCtrlQ = 17;
constexpr std::uint8_t kCtrlW = 23;

bool acceptedInNumber(std::uint8_t ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == ' '; }

std::string rightAlignedText(std::int16_t value, int width) {
  std::string text = rightAligned(value, width);
  // A number wider than its field shows as asterisks instead of cut digits: 12345 in a width of 3
  // becomes "***".
  if (static_cast<int>(text.size()) > width) text = std::string(static_cast<std::size_t>(width), '*');
  return text;
}

}  // namespace

// Blank text gives 0. "  -12 3" skips the blanks, takes the sign and stops at the blank after 12,
// giving -12.
std::int16_t fieldNumber(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  long value = 0;
  // Stopping at 100000 keeps a long row of digits from overflowing, and the value still lies
  // outside the 16-bit range, so the clamp below gives the right limit: "40000" ends as 32767,
  // "-40000" as -32768.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = std::min<long>(value * 10 + (text[at] - '0'), 100000);
  if (negative) value = -value;
  return static_cast<std::int16_t>(std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
}

void FieldEntry::SayGet(int column, int row, std::string_view prompt, std::int16_t& variable, int width,
                        int /*decimals*/) {
  kit_.Say(column, row, prompt);
  try {
    const int fieldColumn = column + static_cast<int>(prompt.size());
    // A width below 1 becomes 1, because editing needs at least one position for the cursor.
    const int fieldWidth = std::max(1, width);
    fields_.push_back({fieldColumn, row == 0 ? 1 : row, fieldWidth, &variable, false, false,
                       rightAlignedText(variable, fieldWidth)});
  } catch (const std::bad_alloc&) {
    kit_.raiseError(217, "[SayGet]");
  }
  // The value -1 draws the field without moving the cursor into it; raiseError does not return, so
  // back() is the field just added.
  showField(fields_.back(), -1);
}

void FieldEntry::PICTURE(std::string_view picture) {
  if (fields_.empty()) return;
  try {
    const std::string options(picture);
    if (options.find("@K") != std::string::npos || options.find("@k") != std::string::npos)
      fields_.back().clearOnFirstKey = true;
  } catch (const std::bad_alloc&) {
    kit_.raiseError(217, "[PICTURE]");
  }
}

// With no pending fields the loop is skipped and the result is Completed.
int FieldEntry::ReadGets() {
  const bool cursorWasVisible = kit_.screen().cursorVisible();
  kit_.CursorOn();
  int exitCode = gets_exit::Completed;
  std::size_t current = 0;
  while (current < fields_.size()) {
    const Leave leave = editField(fields_[current], exitCode);
    if (leave == Leave::End) break;
    if (leave == Leave::Next) {
      if (current + 1 == fields_.size()) {
        exitCode = gets_exit::Completed;
        break;
      }
      ++current;
    } else if (leave == Leave::Previous) {
      if (current == 0) {
        exitCode = gets_exit::Backward;
        break;
      }
      --current;
    }
  }
  // This runs after Escape too, so leaving that way does not undo what was typed. Fields are
  // stored in the order they were defined.
  for (Field& field : fields_) storeValue(field);
  fields_.clear();
  kit_.screen().setCursorVisible(cursorWasVisible);
  kit_.screen().changed();
  exitCode_ = exitCode;
  return exitCode;
}

FieldEntry::Leave FieldEntry::editField(Field& field, int& exitCode) {
  const int last = field.width - 1;
  int cursor = 0;
  bool firstKey = true;
  for (;;) {
    showField(field, cursor);
    const Key key = kit_.keyboard().readKey();
    const bool clearFirst = firstKey && field.clearOnFirstKey;
    // Any key uses up the first-key state, even an ignored Esc or a cursor movement, so a
    // character typed after it overwrites instead of clearing.
    firstKey = false;
    if (key == keys::Esc) {
      if (!kit_.settings().escape) continue;
      exitCode = gets_exit::Escape;
      return Leave::End;
    }
    if (key == keys::Enter || key == keys::Tab || key == keys::Down) return Leave::Next;
    if (key == keys::Up || key == keys::ShiftTab) return Leave::Previous;
    if (key == keys::PgDn) {
      exitCode = gets_exit::PageDown;
      return Leave::End;
    }
    if (key == keys::PgUp) {
      exitCode = gets_exit::Backward;
      return Leave::End;
    }
    if (key == keys::CtrlEnd || key.ch == kCtrlW) {
      exitCode = gets_exit::Completed;
      return Leave::End;
    }
    if (key.ch == kCtrlQ) {
      exitCode = gets_exit::CtrlQ;
      return Leave::End;
    }
    if (key == keys::Left) {
      if (cursor == 0) return Leave::Previous;
      --cursor;
    } else if (key == keys::Right) {
      if (cursor == last) return Leave::Next;
      ++cursor;
    } else if (key == keys::Home) {
      cursor = 0;
    } else if (key == keys::End) {
      const std::size_t end = field.text.find_last_not_of(' ');
      // Goes to the position after the last character, but not beyond the field: in a width of 4,
      // "12  " gives position 2 and "  12" gives 3.
      cursor = end == std::string::npos ? 0 : std::min(last, static_cast<int>(end) + 1);
    } else if (key == keys::Backspace) {
      if (cursor > 0) {
        field.edited = true;
        field.text.erase(static_cast<std::size_t>(--cursor), 1);
        // The blank added at the end makes up for the erased character and keeps the text at the
        // field's width.
        field.text.push_back(' ');
      }
    } else if (key == keys::Del) {
      field.edited = true;
      field.text.erase(static_cast<std::size_t>(cursor), 1);
      field.text.push_back(' ');
    } else if (key.isCharacter() && acceptedInNumber(key.ch)) {
      field.edited = true;
      if (clearFirst) field.text.assign(static_cast<std::size_t>(field.width), ' ');
      field.text[static_cast<std::size_t>(cursor)] = static_cast<char>(key.ch);
      if (cursor == last) {
        if (kit_.settings().fieldBell) {
          // Drawn before the bell because Bell presents the screen and then holds the program; the
          // operator would otherwise hear it before seeing the character.
          showField(field, cursor);
          kit_.Bell();
        }
      } else {
        ++cursor;
      }
    }
  }
}

void FieldEntry::showField(const Field& field, int cursor) {
  TextScreen& screen = kit_.screen();
  const std::uint8_t attr = kit_.colors().enhanced.attr();
  for (int i = 0; i < field.width; ++i)
    screen.put(field.column + i, field.row,
               Cell{cp437ToUnicode(static_cast<std::uint8_t>(field.text[static_cast<std::size_t>(i)])), attr});
  if (cursor >= 0) screen.setCursor(field.column + cursor, field.row);
  screen.changed();
}

void FieldEntry::storeValue(Field& field) {
  // Only an edited text is converted. An untouched field may show asterisks, and reading those
  // back would replace its value with 0.
  if (field.edited) *field.variable = fieldNumber(field.text);
  // The text is built again from the variable, so the screen shows the number as stored: "7   "
  // becomes "   7".
  field.text = rightAlignedText(*field.variable, field.width);
  showField(field, -1);
}

}  // namespace seitwerk
