// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/side_reader.h"

#include <cstdlib>

namespace seitwerk {

namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kFormFeed = 0x0C;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEscape = 0x1B;
// From ¶ (0x14) on, PC-8 prints every code as its glyph but ESC; below it are the
// control codes that a PCL printer obeys or passes over.
constexpr unsigned char kFirstGlyph = 0x14;
// A value field longer than this is no printer command.
constexpr std::size_t kLongestValue = 32;

bool isGlyph(unsigned char byte) { return byte >= kFirstGlyph && byte != kEscape; }
bool isParameterized(unsigned char byte) { return byte >= 0x21 && byte <= 0x2F; }
bool isTwoByteCommand(unsigned char byte) { return byte >= 0x30 && byte <= 0x7E; }
bool isGroupOrParameter(unsigned char byte) { return byte >= 0x60 && byte <= 0x7E; }
bool isTermination(unsigned char byte) { return byte >= 0x40 && byte <= 0x5E; }
bool isValue(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.';
}

}  // namespace

SideReader::SideReader(SideDone sideDone, Breaks breaks) : sideDone_(std::move(sideDone)), breaks_(breaks) {
  side_.reserve(static_cast<std::size_t>(breaks_.rows));
}

void SideReader::take(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (state_ == State::Text) {  // a run of glyphs goes into the row at once
      std::size_t end = at;
      while (end < bytes.size() && isGlyph(static_cast<unsigned char>(bytes[end]))) ++end;
      if (end > at) {
        row_.append(bytes.data() + at, end - at);
        at = end;
        continue;
      }
    }
    takeByte(static_cast<unsigned char>(bytes[at++]));
  }
}

void SideReader::endJob() {
  state_ = State::Text;
  if (!row_.empty()) endRow();
  if (!side_.empty()) endSide();
}

void SideReader::takeByte(unsigned char byte) {
  switch (state_) {
    case State::Text: takeText(byte); return;
    case State::CarriageReturn:
      state_ = State::Text;
      if (byte == kLineFeed) {
        endRow();
        return;
      }
      takeText(byte);  // a CR on its own is dropped
      return;
    case State::Data:
      if (byte == kCarriageReturn) {  // a row end is never data: it ends the data early
        state_ = State::CarriageReturn;
        return;
      }
      if (transparent_) row_.push_back(static_cast<char>(byte));
      if (--dataLeft_ <= 0) state_ = State::Text;
      return;
    default: takeEscape(byte); return;
  }
}

void SideReader::takeText(unsigned char byte) {
  if (isGlyph(byte)) {
    row_.push_back(static_cast<char>(byte));
  } else if (byte == kCarriageReturn) {
    state_ = State::CarriageReturn;
  } else if (byte == kEscape) {
    state_ = State::Escape;
  } else if (byte == kFormFeed && breaks_.formFeeds) {
    if (!row_.empty()) endRow();
    if (!side_.empty()) endSide();
  }
}

// PCL's syntax: ESC and one byte of 0x30 to 0x7E; or ESC, a parameterized byte, a group
// byte, then values each closed by a parameter byte, lower case when another follows and
// upper case for the last. A byte that fits nowhere ends the sequence and is read as text.
void SideReader::takeEscape(unsigned char byte) {
  if (state_ == State::Escape) {
    if (isParameterized(byte)) {
      parameterized_ = static_cast<char>(byte);
      group_ = 0;
      value_.clear();
      state_ = State::EscapeGroup;
    } else if (isTwoByteCommand(byte)) {
      state_ = State::Text;
    } else {
      state_ = State::Text;
      takeText(byte);
    }
    return;
  }
  if (state_ == State::EscapeGroup) {
    state_ = State::EscapeValue;
    if (isGroupOrParameter(byte)) {
      group_ = static_cast<char>(byte);
      return;
    }
  }
  if (isValue(byte) && value_.size() < kLongestValue) {
    value_.push_back(static_cast<char>(byte));
    return;
  }
  if (isGroupOrParameter(byte)) {
    value_.clear();
    return;
  }
  state_ = State::Text;
  if (!isTermination(byte)) {
    takeText(byte);
    return;
  }
  // Commands followed by that many bytes of data: fonts and raster, dropped, and
  // transparent print data, whose every byte the printer prints as its glyph.
  transparent_ = parameterized_ == '&' && group_ == 'p' && byte == 'X';
  const long count = value_.empty() ? 0 : std::strtol(value_.c_str(), nullptr, 10);
  if ((transparent_ || byte == 'W') && count > 0) {
    dataLeft_ = count;
    state_ = State::Data;
  }
}

void SideReader::endRow() {
  side_.push_back(std::move(row_));
  row_.clear();
  if (static_cast<int>(side_.size()) == breaks_.rows) endSide();
}

void SideReader::endSide() {
  sideDone_(side_);
  side_.clear();
}

}  // namespace seitwerk
