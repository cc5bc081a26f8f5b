// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's field entry: SayGet shows a prompt and an entry field for a variable and
// adds the field to the pending ones; PICTURE gives the field defined last a picture;
// ReadGets lets the operator edit the pending fields, stores every field's value in
// its variable (whatever ended the read) and leaves an exit code. The prompt is shown
// in the standard colour, the field in the enhanced colour, its value right-aligned.
//
// Keys in a field: characters overwrite at the cursor, Left and Right move (Left at the
// first position leaves the field backward, Right past the end forward), Home and End,
// Backspace and Del. Enter, Tab and Down go to the next field, Up and Shift+Tab to the
// previous one. With the field bell on, typing the last position's character sounds
// the bell; the cursor stays there and the field does not end by itself.
//
// Picture "@K": when the first key in a field is a character to be entered, the old
// contents are cleared before it is taken.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/kit.h"

namespace seitwerk {

namespace gets_exit {
constexpr int Completed = 0;  // forward past the last field, Ctrl+W, Ctrl+End
constexpr int CtrlQ = 1;
constexpr int Escape = 2;  // only with SetEscape
constexpr int PageDown = -1;
constexpr int Backward = -2;  // PgUp, or backward out of the first field
}  // namespace gets_exit

class FieldEntry {
 public:
  explicit FieldEntry(Kit& kit) : kit_(kit) {}

  // A signed 16-bit field of that width; decimals are accepted but whole numbers take
  // none. The field starts right after the prompt.
  void SayGet(int column, int row, std::string_view prompt, std::int16_t& variable, int width, int decimals);
  void PICTURE(std::string_view picture);
  // Edits the pending fields, stores their values, clears them and returns the exit
  // code (also kept in exitCode()).
  int ReadGets();
  int exitCode() const { return exitCode_; }

 private:
  struct Field {
    int column;
    int row;
    int width;
    std::int16_t* variable;
    bool clearOnFirstKey = false;
    bool edited = false;  // an untouched field keeps its value, also one too wide to show
    std::string text;     // what the field shows while it is edited
  };
  enum class Leave { Stay, Next, Previous, End };

  Leave editField(Field& field, int& exitCode);
  void showField(const Field& field, int cursor);
  void storeValue(Field& field);

  Kit& kit_;
  std::vector<Field> fields_;
  int exitCode_ = 0;
};

// The value of a field's text: blanks around it, an optional sign, the digits up to the
// first other character; clamped to the 16-bit range.
std::int16_t fieldNumber(std::string_view text);

}  // namespace seitwerk
