// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Overstrike as typewriters and man pages write it: a character, a backspace and a
// character become the second character, as `col -b` leaves them ("N BS N", bold, is
// N; "_ BS x", underlined, is x; "N BS N BS N" is N). A backspace with no character
// before it (at the start of a line, after another control code) stays as it is.
// Works on well-formed UTF-8, chunk by chunk, each chunk whole characters: the last
// character of a chunk is held back until the next chunk or finish() shows whether a
// backspace follows it.

#include <string>
#include <string_view>

namespace seitwerk {

class OverstrikeFilter {
 public:
  void apply(std::string_view text, std::string& out);
  void finish(std::string& out);

 private:
  void step(std::string_view character, std::string& out);
  void hold(std::string_view character);

  std::string held_;         // the last character, not yet given out; empty: none
  bool overstruck_ = false;  // held_ was followed by a backspace
};

}  // namespace seitwerk
