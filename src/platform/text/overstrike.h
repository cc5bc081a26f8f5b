// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Overstrike as typewriters and man pages write it: a character, a backspace and a
// character become the second character, as `col -b` leaves them ("N BS N", bold, is
// N; "_ BS x", underlined, is x; "N BS N BS N" is N). A backspace with no character
// before it (at the start of a line, after another control code) stays as it is.
// Works on CP437 bytes, chunk by chunk: the last byte of a chunk is held back until
// the next chunk or finish() shows whether a backspace follows it.

#include <string>
#include <string_view>

namespace seitwerk {

class OverstrikeFilter {
 public:
  void apply(std::string_view bytes, std::string& out);
  void finish(std::string& out);

 private:
  void step(char c, std::string& out);

  bool holding_ = false;
  char held_ = 0;            // the last byte, not yet given out
  bool overstruck_ = false;  // held_ was followed by a backspace
};

}  // namespace seitwerk
