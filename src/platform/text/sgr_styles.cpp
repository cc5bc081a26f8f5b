// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/sgr_styles.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace seitwerk {

namespace {

constexpr char kEscape = '\x1B';
constexpr char kIntroducer = '[';
constexpr char kFinal = 'm';

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
// A colon parts numbers just as a semicolon does, so 38:5:208 reads like 38;5;208. Any other byte
// before the final one makes the sequence ordinary text.
bool isParameter(char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }

// The 16 colours of xterm: the 8, then their bright forms.
constexpr std::uint32_t kSixteen[] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                      0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// An empty field counts as 0 and there is always at least one value: "1;;4" gives 1, 0, 4, and no
// parameters at all give a single 0, which resets the style.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values;
  for (;;) {
    const std::size_t end = std::min(parameters.find_first_of(";:"), parameters.size());
    int value = 0;
    std::from_chars(parameters.data(), parameters.data() + end, value);  // none, or too long: 0
    values.push_back(value);
    if (end == parameters.size()) return values;
    parameters.remove_prefix(end + 1);
  }
}

// Held to one byte, so that a value such as 300 cannot spill into the neighbouring channel when
// shifted.
std::uint32_t channel(int value) { return static_cast<std::uint32_t>(std::clamp(value, 0, 255)); }

}  // namespace

std::uint32_t terminalColour(int index) {
  if (index < 16) return kSixteen[std::max(index, 0)];
  if (index < 232) {
    constexpr std::uint32_t kLevels[] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    // Three base-6 digits, red first. Index 208 gives cube 192, digits 5, 2 and 0, levels 255, 135
    // and 0: 0xFF8700.
    return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
  }
  // The greys run from 8 at index 232 to 238 at index 255; a larger index is held at 255.
  const auto grey = static_cast<std::uint32_t>(8 + 10 * (std::min(index, 255) - 232));
  return grey << 16 | grey << 8 | grey;
}

void SgrStyles::apply(std::string_view text, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!sequence_.empty()) {
      // A refused byte is not stepped over. The sequence is empty by then, so the next round reads
      // the byte as text, a mark or a new escape.
      if (continueSequence(text[at], out)) ++at;
      continue;
    }
    if (text[at] == kEscape) {
      sequence_.push_back(kEscape);
      ++at;
      continue;
    }
    if (const std::size_t mark = styleMarkLength(text, at)) {
      // The mark itself is not copied: it replaces the struck style, and give() writes a mark for
      // the combined style when text follows.
      struck_ = styleOfMark(text.substr(at, mark));
      at += mark;
      continue;
    }
    // The text up to the next escape or mark goes out whole.
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != kEscape && styleMarkLength(text, end) == 0) ++end;
    give(text.substr(at, end - at), out);
    at = end;
  }
}

bool SgrStyles::continueSequence(char byte, std::string& out) {
  // A sequence of one byte is the escape alone; a longer one also holds the bracket.
  const bool introduced = sequence_.size() > 1;
  if (!introduced && byte == kIntroducer) {
    sequence_.push_back(byte);
    return true;
  }
  if (introduced && byte == kFinal) {
    // The parameters are a view into sequence_, so it may be cleared only after they are read.
    takeParameters(std::string_view(sequence_).substr(2));
    sequence_.clear();
    return true;
  }
  // The limit also bounds what is held across chunks when no final byte ever comes.
  if (introduced && isParameter(byte) && sequence_.size() < kLongestSequence) {
    sequence_.push_back(byte);
    return true;
  }
  // No colour sequence: its bytes are text, and the byte is looked at again.
  const std::string text = std::move(sequence_);
  // A moved-from string need not be empty, and apply() takes a non-empty one for a sequence still
  // open.
  sequence_.clear();
  give(text, out);
  return false;
}

void SgrStyles::takeParameters(std::string_view parameters) {
  const std::vector<int> values = numbers(parameters);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int value = values[k];
    // How many values come after this one, checked before any of them is read.
    const auto following = values.size() - k - 1;
    if (value == 0) {
      colours_ = TextStyle{};
    } else if (value == 1) {
      colours_.bold = true;
    } else if (value == 3) {
      colours_.italic = true;
    } else if (value == 4) {
      colours_.underline = true;
    } else if (value == 22) {
      colours_.bold = false;
    } else if (value == 23) {
      colours_.italic = false;
    } else if (value == 24) {
      colours_.underline = false;
    } else if (value >= 30 && value <= 37) {
      colours_.colour = terminalColour(value - 30);
    } else if (value >= 90 && value <= 97) {
      colours_.colour = terminalColour(value - 90 + 8);
    } else if (value == 39) {
      colours_.colour.reset();
    } else if (value == 38 || value == 48) {
      // A colour of 256 or any: its own parameters follow; the background's are passed over.
      std::optional<std::uint32_t> colour;
      if (following >= 2 && values[k + 1] == 5) {
        colour = terminalColour(std::clamp(values[k + 2], 0, 255));
        // Steps over the colour's own numbers. Otherwise the 1 in 38;5;1 would be taken for bold.
        k += 2;
      } else if (following >= 4 && values[k + 1] == 2) {
        colour = channel(values[k + 2]) << 16 | channel(values[k + 3]) << 8 | channel(values[k + 4]);
        k += 4;
      } else {
        k = values.size();  // a colour that does not say which: the rest is not understood
      }
      if (value == 38 && colour) colours_.colour = colour;
    }
  }
}

// Struck emphasis is added to that of the sequences, so a 22 does not take off bold that came in
// as a mark. The colour comes from the sequences alone.
TextStyle SgrStyles::style() const {
  TextStyle style = colours_;
  style.bold = style.bold || struck_.bold;
  style.underline = style.underline || struck_.underline;
  style.italic = style.italic || struck_.italic;
  return style;
}

void SgrStyles::give(std::string_view text, std::string& out) {
  if (text.empty()) return;
  const TextStyle style = this->style();
  // Plain text can go out whole, line ends included, because no style has to be set again behind
  // them.
  if (style.plain()) {
    if (!given_.plain()) appendStyleMark(out, style);
    given_ = style;
    out.append(text);
    return;
  }
  // A line begins plain: the style is set in front of each line's first character.
  while (!text.empty()) {
    const std::size_t ends =
        std::min(static_cast<std::size_t>(std::find_if(text.begin(), text.end(), isLineEnd) - text.begin()),
                 text.size());
    if (ends > 0) {
      // A mark is written only where the style changes, so pieces of one line in the same style
      // share one.
      if (given_ != style) appendStyleMark(out, style);
      given_ = style;
      out.append(text.substr(0, ends));
      text.remove_prefix(ends);
    }
    const std::size_t ending =
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), isLineEnd) - text.begin());
    if (ending > 0) {
      out.append(text.substr(0, ending));
      text.remove_prefix(ending);
      // No mark is written here, as the line end itself returns to plain. Bold "ab", a line end
      // and "cd" thus get a mark before "ab" and another before "cd".
      given_ = TextStyle{};
    }
  }
}

void SgrStyles::finish(std::string& out) {
  const std::string text = std::move(sequence_);
  sequence_.clear();
  // An unfinished sequence is text after all and goes out in the style in force, so this must come
  // before the styles are reset for the next text.
  give(text, out);
  colours_ = struck_ = given_ = TextStyle{};
}

}  // namespace seitwerk
