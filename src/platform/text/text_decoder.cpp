// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_decoder.h"

#include <algorithm>

#include "platform/text/cp437_text.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char kEndMark = 26;

bool isHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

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

TextDecoder::TextDecoder(SourceEncoding encoding) : encoding_(encoding) {}

void TextDecoder::decode(std::string_view bytes, std::string& out) {
  converted_.clear();
  if (encoding_ == SourceEncoding::Auto) {
    if (window_.empty()) {
      const std::size_t ascii = asciiRun(bytes);
      if (ascii > 0) atStart_ = false;
      converted_.append(bytes.substr(0, ascii));
      bytes.remove_prefix(ascii);
    }
    const std::size_t room = kDetectionWindow - window_.size();
    window_.append(bytes.substr(0, room));
    bytes.remove_prefix(std::min(room, bytes.size()));
    if (window_.size() == kDetectionWindow) decide(false);
  }
  if (encoding_ != SourceEncoding::Auto) convert(bytes);
  overstrike_.apply(converted_, out);
  if (ended_) overstrike_.finish(out);
}

void TextDecoder::finish(std::string& out) {
  converted_.clear();
  if (encoding_ == SourceEncoding::Auto) decide(true);
  if (!cut_.empty()) converted_.push_back('?');  // the text ends inside a sequence
  cut_.clear();
  overstrike_.apply(converted_, out);
  overstrike_.finish(out);
}

// Converts the window, in the encoding it decides on, onto converted_. An empty
// window (an ASCII text) is CP437: the same bytes either way; so is a window of ASCII
// from an end mark on, a DOS text's. A sequence cut by the window's end counts as
// well-formed, one cut by the text's end does not.
void TextDecoder::decide(bool textEnded) {
  const bool utf8 = std::any_of(window_.begin(), window_.end(), isHigh) && isValidUtf8(window_, !textEnded);
  encoding_ = utf8 ? SourceEncoding::Utf8 : SourceEncoding::Cp437;
  convert(window_);
  window_.clear();
  window_.shrink_to_fit();
}

void TextDecoder::convert(std::string_view bytes) {
  bytes = beforeEnd(bytes);
  switch (encoding_) {
    case SourceEncoding::Utf8: convertUtf8(bytes); break;
    case SourceEncoding::Latin9: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Latin9)); break;
    case SourceEncoding::Cp850: convertSingleBytes(bytes, singleByteTable(SingleByteCharset::Cp850)); break;
    case SourceEncoding::Cp437:
    case SourceEncoding::Auto: converted_.append(bytes); break;
  }
}

void TextDecoder::convertUtf8(std::string_view bytes) {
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
      appendCp437Text(converted_, step.codePoint);
    atStart_ = false;
    at += step.length;
  }
}

void TextDecoder::convertSingleBytes(std::string_view bytes, const SingleByteTable& table) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      converted_.push_back(c);
    else
      appendCp437Text(converted_, table[byte]);
  }
}

std::string_view TextDecoder::beforeEnd(std::string_view bytes) {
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

std::string decodeText(std::string_view bytes, SourceEncoding encoding) {
  TextDecoder decoder(encoding);
  std::string out;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace seitwerk
