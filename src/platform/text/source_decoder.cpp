// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/source_decoder.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char kEndMark = 26;
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool isC1(char32_t cp) { return cp >= 0x80 && cp < 0xA0; }
bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The length of the run at the start of the bytes that reads alike in every set: ASCII
// up to a byte from 128 on or an end mark.
std::size_t asciiRun(std::string_view bytes) {
  const auto first = std::find_if(bytes.begin(), bytes.end(), [](char c) { return isHigh(c) || c == kEndMark; });
  return static_cast<std::size_t>(first - bytes.begin());
}

bool endsAtMark(SourceEncoding encoding) {
  return encoding == SourceEncoding::Cp437 || encoding == SourceEncoding::Cp850;
}

}  // namespace

SourceDecoder::SourceDecoder(SourceEncoding encoding, SourceReading reading)
    : encoding_(encoding),
      overstrike_(reading.overstrike),
      readsEscapes_(reading.escapes == EscapeReading::Styles) {}

void SourceDecoder::decode(std::string_view bytes, std::string& out) {
  converted_.clear();
  if (encoding_ == SourceEncoding::Auto) detect(bytes);
  if (encoding_ != SourceEncoding::Auto) convert(bytes);
  handOn(out, ended_);
}

void SourceDecoder::handOn(std::string& out, bool ends) {
  std::string& struck = readsEscapes_ ? struck_ : out;
  if (readsEscapes_) struck.clear();
  overstrike_.apply(converted_, struck);
  if (ends) overstrike_.finish(struck);
  if (!readsEscapes_) return;
  escapes_.apply(struck, out);
  if (ends) escapes_.finish(out);
}

void SourceDecoder::finish(std::string& out) {
  converted_.clear();
  if (encoding_ == SourceEncoding::Auto) decide(true);
  if (!cut_.empty()) converted_.push_back('?');  // the text ends inside a sequence
  cut_.clear();
  handOn(out, true);
}

// Auto: passes the leading ASCII, gathers the window, and decides once it is full or
// begins with a UTF-16 byte-order mark; what the window has no room for is left in bytes.
void SourceDecoder::detect(std::string_view& bytes) {
  if (window_.empty()) {
    const std::size_t ascii = asciiRun(bytes);
    if (ascii > 0) atStart_ = false;
    converted_.append(bytes.substr(0, ascii));
    bytes.remove_prefix(ascii);
  }
  const std::size_t room = kDetectionWindow - window_.size();
  window_.append(bytes.substr(0, room));
  bytes.remove_prefix(std::min(room, bytes.size()));
  const bool marked = atStart_ && (window_.starts_with(kUtf16LeMark) || window_.starts_with(kUtf16BeMark));
  if (window_.size() == kDetectionWindow || marked) decide(false);
}

// Converts the window, in the encoding it decides on, onto converted_. An empty
// window (an ASCII text) is CP437: the same characters either way; so is a window of
// ASCII from an end mark on, a DOS text's. A sequence cut by the window's end counts as
// well-formed, one cut by the text's end does not.
void SourceDecoder::decide(bool textEnded) {
  if (atStart_ && window_.starts_with(kUtf16LeMark))
    encoding_ = SourceEncoding::Utf16Le;
  else if (atStart_ && window_.starts_with(kUtf16BeMark))
    encoding_ = SourceEncoding::Utf16Be;
  else {
    const bool utf8 = std::any_of(window_.begin(), window_.end(), isHigh) && isValidUtf8(window_, !textEnded);
    encoding_ = utf8 ? SourceEncoding::Utf8 : SourceEncoding::Cp437;
  }
  convert(window_);
  window_.clear();
  window_.shrink_to_fit();
}

void SourceDecoder::convert(std::string_view bytes) {
  bytes = beforeEnd(bytes);
  switch (encoding_) {
    case SourceEncoding::Utf8: convertUtf8(bytes); break;
    case SourceEncoding::Utf16Le: convertUtf16(bytes, false); break;
    case SourceEncoding::Utf16Be: convertUtf16(bytes, true); break;
    case SourceEncoding::Latin9: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Latin9)); break;
    case SourceEncoding::Cp1252: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Cp1252)); break;
    case SourceEncoding::Cp850: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Cp850)); break;
    case SourceEncoding::Cp437: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Cp437)); break;
    case SourceEncoding::Auto: break;  // decided before anything is converted
  }
}

void SourceDecoder::convertUtf8(std::string_view bytes) {
  std::string joined;
  if (!cut_.empty()) {
    // A sequence cut by the last chunk's end: it goes on in this one.
    joined = cut_;
    joined.append(bytes);
    cut_.clear();
    bytes = joined;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
      // ASCII runs go out whole.
      std::size_t end = at + 1;
      while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
      converted_.append(bytes.data() + at, end - at);
      at = end;
      atStart_ = false;
      continue;
    }
    const Utf8Step step = decodeUtf8Step(bytes, at);
    if (step.kind == Utf8Step::Kind::Incomplete) {
      cut_.assign(bytes.substr(at));
      return;
    }
    if (step.kind == Utf8Step::Kind::Invalid)
      converted_.push_back('?');
    else if (!(atStart_ && step.codePoint == kByteOrderMark))
      emit(step.codePoint);
    atStart_ = false;
    at += step.length;
  }
}

void SourceDecoder::convertUtf16(std::string_view bytes, bool bigEndian) {
  std::string joined = cut_;
  joined.append(bytes);
  cut_.clear();
  const auto unitAt = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(joined[at]), second = static_cast<unsigned char>(joined[at + 1]);
    return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  std::size_t at = 0;
  for (; at + 2 <= joined.size(); at += 2) {
    const char32_t unit = unitAt(at);
    if (isHighSurrogate(unit)) {
      if (at + 4 > joined.size()) break;  // its partner comes with the next chunk
      const char32_t low = unitAt(at + 2);
      if (isLowSurrogate(low)) {
        emit(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
      } else {
        converted_.push_back('?');
      }
    } else if (isLowSurrogate(unit)) {
      converted_.push_back('?');
    } else if (!(atStart_ && unit == kByteOrderMark)) {
      emit(unit);
    }
    atStart_ = false;
  }
  cut_.assign(joined.substr(at));
}

void SourceDecoder::convertSingleBytes(std::string_view bytes, const SingleByteTable& table) {
  for (char c : bytes) {
    const char32_t cp = table[static_cast<unsigned char>(c)];
    if (cp < 0x80)
      converted_.push_back(static_cast<char>(cp));
    else
      emit(cp == kReplacement ? U'?' : cp);
  }
}

void SourceDecoder::emit(char32_t codePoint) {
  if (codePoint < 0x80)
    converted_.push_back(static_cast<char>(codePoint));
  else if (isC1(codePoint))
    converted_.push_back('?');
  else
    appendUtf8(converted_, codePoint);
}

std::string_view SourceDecoder::beforeEnd(std::string_view bytes) {
  std::size_t end = 0;  // where the bytes that are only looked at begin
  if (!ended_) {
    const std::size_t mark = endsAtMark(encoding_) ? bytes.find(kEndMark) : std::string_view::npos;
    if (mark == std::string_view::npos) return bytes;
    ended_ = true;
    end = mark;
  }
  if (bytes.find_first_not_of(kEndMark, end) != std::string_view::npos) textAfterEnd_ = true;
  return bytes.substr(0, end);
}

std::string decodeSource(std::string_view bytes, SourceEncoding encoding, SourceReading reading) {
  SourceDecoder decoder(encoding, reading);
  std::string out;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace seitwerk
