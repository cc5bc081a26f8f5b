// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The source text (UTF-8) as the formatter reads it: lines of at most 160 characters,
// or lines of any length in pieces, each cut between characters. A line ends at CR, at LF, or at CR LF (an LF directly after
// a CR belongs to that line end); characters past the limit are skipped up to the line
// end, or, read in pieces, wait for the next read. The input's end ends the text (a DOS
// text's end mark, character 26, ends its decoding); a line read after the end is empty.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/source_input.h"
#include "platform/text/text_style.h"

namespace seitwerk {

// The first byte in [begin, end) whose code is below `limit` (at most 128), or end.
// Text is mostly printable: eight bytes at a time are tested for one below the limit.
inline const char* findByteBelow(const char* begin, const char* end, unsigned char limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t limits = kOnes * limit;
  while (end - begin >= 8) {
    std::uint64_t word;
    std::memcpy(&word, begin, sizeof word);
    // A byte below the limit borrows and keeps its high bit set (a borrow may flag a
    // byte above it too); bytes of 128 and up are masked out by ~word. Only whether
    // the word holds such a byte is used: the byte loop below finds which one.
    if (((word - limits) & ~word & kHighBits) != 0) break;
    begin += 8;
  }
  while (begin != end && static_cast<unsigned char>(*begin) >= limit) ++begin;
  return begin;
}

// The first byte in [begin, end) from 128 on (a part of a UTF-8 sequence), or end.
inline const char* findHighByte(const char* begin, const char* end) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (end - begin >= 8) {
    std::uint64_t word;
    std::memcpy(&word, begin, sizeof word);
    if ((word & kHighBits) != 0) break;
    begin += 8;
  }
  while (begin != end && static_cast<unsigned char>(*begin) < 0x80) ++begin;
  return begin;
}

// Whether [begin, end) holds text that prints: a byte from 20 up that is not a blank
// (the codes below 20 are removed or become blanks) and not in a style mark.
inline bool holdsPrintedText(const char* begin, const char* end) {
  const std::string_view text(begin, static_cast<std::size_t>(end - begin));
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t mark = styleMarkLength(text, at)) {
      at += mark - 1;
      continue;
    }
    if (static_cast<unsigned char>(text[at]) >= 20 && text[at] != ' ') return true;
  }
  return false;
}

class SourceText {
 public:
  static constexpr std::size_t kMaxLineLength = 160;
  enum class Overlong { Skipped, InPieces };

  explicit SourceText(SourceInput& input, std::size_t maxLineLength = kMaxLineLength,
                      Overlong overlong = Overlong::Skipped)
      : input_(input), maxLineLength_(maxLineLength), overlong_(overlong) {}
  SourceText(const SourceText&) = delete;
  SourceText& operator=(const SourceText&) = delete;

  // True once nothing but the end of the text is left.
  bool ended();
  // The next line, or the next piece of one.
  void readLine(std::string& line);
  // Whether the last line read lost printed text past the limit.
  bool lastLineCut() const { return lastLineCut_; }
  // Read in pieces: whether the line of the last piece goes on in the next read.
  bool lineGoesOn() const { return lineGoesOn_; }

 private:
  bool fill();  // false at the physical end

  SourceInput& input_;
  std::size_t maxLineLength_;
  Overlong overlong_;
  std::size_t lineCharacters_ = 0;  // of the line being read
  bool lastLineCut_ = false;
  bool lineGoesOn_ = false;
  std::array<char, 65536> chunk_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace seitwerk
