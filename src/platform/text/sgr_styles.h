// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour sequences of a terminal's text (`git diff --color`, `ls --color`) as the
// styles of its characters: Select Graphic Rendition, ESC [ parameters m, sets bold
// (1), italic (3), underline (4), takes them off (22, 23, 24; 0 or none: all), and sets
// the colour: the 8 colours (30 to 37) and their bright forms (90 to 97), one of 256
// (38;5;N), or any (38;2;R;G;B), 39 the text's own. The background (40 to 49, 100 to 107)
// and the rest are passed over. Each sequence goes; every other escape sequence stays
// as it is, its bytes characters of the text.
// The styles go out as style marks (text_style.h) in front of the characters they
// style, and together with those of the overstrike that come in as marks; a line end
// is plain, and the style in force is set again behind it.
// Works on well-formed UTF-8, chunk by chunk, each chunk whole characters and marks: a
// sequence that a chunk's end cuts waits for the next chunk or finish().

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text_style.h"

namespace seitwerk {

class SgrStyles {
 public:
  void apply(std::string_view text, std::string& out);
  void finish(std::string& out);

  // The most bytes a sequence may have; a longer one is no colour sequence.
  static constexpr std::size_t kLongestSequence = 64;

 private:
  // The text up to the next escape or mark, in the style in force.
  void give(std::string_view text, std::string& out);
  // Takes the next byte into the sequence begun; false when the byte ends it as no
  // colour sequence (the byte then is text again).
  bool continueSequence(char byte, std::string& out);
  void takeParameters(std::string_view parameters);
  TextStyle style() const;

  std::string sequence_;  // an escape sequence begun; empty: none
  TextStyle colours_;     // as the sequences set it
  TextStyle struck_;      // as the marks that come in set it
  TextStyle given_;       // the style the text given out is in
};

// The colour of the 256 that SGR 38;5;N names, as 0xRRGGBB (xterm's).
std::uint32_t terminalColour(int index);

}  // namespace seitwerk
