// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_text.h"

#include <algorithm>

namespace seitwerk {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool endsLine(char c) { return c == kCarriageReturn || c == kLineFeed; }

// The first line end in [begin, end), or end. The ends are both below 14: the search
// stops only at such bytes, and goes on past tabs and other control characters.
const char* findLineEnd(const char* begin, const char* end) {
  for (;;) {
    begin = findByteBelow(begin, end, kCarriageReturn + 1);
    if (begin == end || endsLine(*begin)) return begin;
    ++begin;
  }
}

}  // namespace

bool SourceText::fill() {
  if (ended_) return false;
  if (position_ < length_) return true;
  position_ = 0;
  length_ = input_.read(chunk_.data(), chunk_.size());
  if (length_ == 0) ended_ = true;
  return !ended_;
}

bool SourceText::ended() { return !fill(); }

void SourceText::readLine(std::string& line) {
  line.clear();
  lastLineCut_ = false;
  lineGoesOn_ = false;
  while (fill()) {
    const char* begin = chunk_.data() + position_;
    const char* end = chunk_.data() + length_;
    const char* stop = findLineEnd(begin, end);
    const std::size_t room = maxLineLength_ - line.size();
    const std::size_t taken = std::min(room, static_cast<std::size_t>(stop - begin));
    line.append(begin, taken);
    if (overlong_ == Overlong::InPieces && begin + taken != stop) {
      position_ += taken;
      lineGoesOn_ = true;
      return;
    }
    if (!lastLineCut_ && holdsPrintedText(begin + taken, stop)) lastLineCut_ = true;
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;

    const char mark = *stop;
    ++position_;
    if (mark == kCarriageReturn && fill() && chunk_[position_] == kLineFeed) ++position_;
    return;
  }
}

}  // namespace seitwerk
