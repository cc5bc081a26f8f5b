// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Overstrike as typewriters and man pages write it: a character, a backspace and a
// character become the second character, as `col -b` leaves them. Read as emphasis, as
// less(1) reads it, a character struck over itself ("N BS N") is bold, one struck over
// an underscore ("_ BS x") underlined, and "_ BS x BS x" both; the style goes out as
// style marks (text_style.h), a line end always plain. Any other overstrike, and every
// one read plain, is the second character alone. "N BS N BS N" is one N. A backspace
// with no character before it (at the start of a line, after another control code)
// stays as it is.
// Works on well-formed UTF-8 without marks, chunk by chunk, each chunk whole
// characters: the last character of a chunk is held back until the next chunk or
// finish() shows whether a backspace follows it.

#include <string>
#include <string_view>

#include "platform/text/source_reading.h"
#include "platform/text/text_style.h"

namespace seitwerk {

class OverstrikeFilter {
 public:
  explicit OverstrikeFilter(OverstrikeReading reading = OverstrikeReading::Plain) : reading_(reading) {}

  void apply(std::string_view text, std::string& out);
  void finish(std::string& out);

 private:
  void step(std::string_view character, std::string& out);
  void hold(std::string_view character, const TextStyle& style);
  // The style of `over` struck over the held character.
  TextStyle struck(std::string_view over) const;
  void giveHeld(std::string& out);
  void give(std::string& out, std::string_view text, const TextStyle& style);

  OverstrikeReading reading_;
  std::string held_;         // the last character, not yet given out; empty: none
  TextStyle heldStyle_;      // its style
  bool overstruck_ = false;  // held_ was followed by a backspace
  TextStyle given_;          // the style of the text given out so far
};

}  // namespace seitwerk
