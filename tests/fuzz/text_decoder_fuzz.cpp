// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding of a source into CP437, in every encoding: fed in pieces of any sizes it
// gives what the whole text at once gives; it makes up no control code (only the
// section sign and the pilcrow have CP437 bytes below 32: 21 and 20); it never grows
// the text; auto gives what UTF-8 or CP437 give; CP437 without a backspace passes
// unchanged up to its end mark (26), and UTF-8 says no end. Input: the encoding, a flag byte, two piece sizes, then the text. When the
// flag's low three bits are 001, the text is put behind an umlaut and nearly a whole
// detection window of ASCII (the flag's next bits say how nearly), so that the window
// ends inside the fuzzer's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/source_encoding.h"
#include "platform/text/text_decoder.h"

namespace {

using seitwerk::SourceEncoding;

std::string decodeInPieces(std::string_view text, SourceEncoding encoding, std::size_t small, std::size_t large) {
  seitwerk::TextDecoder decoder(encoding);
  std::string out;
  bool useSmall = true;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t piece = std::min(useSmall ? small : large, text.size() - at);
    decoder.decode(text.substr(at, piece), out);
    at += piece;
    useSmall = !useSmall;
  }
  decoder.finish(out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  constexpr SourceEncoding kEncodings[] = {SourceEncoding::Auto, SourceEncoding::Utf8, SourceEncoding::Latin9,
                                           SourceEncoding::Cp850, SourceEncoding::Cp437};
  const SourceEncoding encoding = kEncodings[data[0] % 5];
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  if ((data[1] & 7) == 1) {
    const std::size_t ascii = seitwerk::TextDecoder::kDetectionWindow - 2 - (data[1] >> 3) % 8;
    text = "\xC3\xA4" + std::string(ascii, 'x') + text;
  }
  const std::size_t small = 1 + data[2] % 16;
  // Behind the window's ASCII the large pieces are large, lest a run crawl.
  const std::size_t large = 1 + std::size_t(data[3]) * 301 + ((data[1] & 7) == 1 ? 8192 : 0);

  const std::string whole = seitwerk::decodeText(text, encoding);
  if (decodeInPieces(text, encoding, small, large) != whole) std::abort();
  if (whole.size() > text.size()) std::abort();
  for (const char c : whole) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != 20 && byte != 21 && text.find(c) == std::string::npos) std::abort();
  }
  if (encoding == SourceEncoding::Auto && whole != seitwerk::decodeText(text, SourceEncoding::Utf8) &&
      whole != seitwerk::decodeText(text, SourceEncoding::Cp437))
    std::abort();
  if (encoding == SourceEncoding::Cp437 && text.find('\b') == std::string::npos &&
      whole != text.substr(0, text.find('\x1a')))
    std::abort();
  seitwerk::TextDecoder utf8(SourceEncoding::Utf8);
  std::string ignored;
  utf8.decode(text, ignored);
  if (utf8.ended()) std::abort();
  return 0;
}
