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

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

struct Taken {
  std::size_t bytes;
  std::size_t characters;
};

// The bytes of [begin, end) that hold at most `characters` characters of UTF-8: up to
// the lead byte of the one after them. Bytes that continue a character cut by the
// chunk before belong to it. A style mark is no character: it goes with the
// characters before it.
Taken takeCharacters(const char* begin, const char* end, std::size_t characters) {
  const auto plain = static_cast<std::size_t>(findHighByte(begin, end) - begin);
  if (plain >= characters) return {characters, characters};
  std::size_t count = plain;
  const char* at = begin + plain;
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  while (at != end) {
    if (const std::size_t mark = styleMarkLength(text, static_cast<std::size_t>(at - begin))) {
      at += mark;
      continue;
    }
    if (!isContinuation(*at)) {
      if (count == characters) break;
      ++count;
    }
    ++at;
  }
  return {static_cast<std::size_t>(at - begin), count};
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
  lineCharacters_ = 0;
  lastLineCut_ = false;
  lineGoesOn_ = false;
  while (fill()) {
    const char* begin = chunk_.data() + position_;
    const char* end = chunk_.data() + length_;
    const char* stop = findLineEnd(begin, end);
    const std::size_t room = maxLineLength_ - lineCharacters_;
    const Taken took = takeCharacters(begin, stop, room);
    const std::size_t taken = took.bytes;
    lineCharacters_ += took.characters;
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
