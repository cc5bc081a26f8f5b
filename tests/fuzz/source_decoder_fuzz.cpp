// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding of a source into Unicode, in every encoding: fed in pieces of any sizes
// it gives what the whole text at once gives; the characters are well-formed UTF-8
// without a C1 control code, no more of them than bytes, and no control code that the
// text did not hold; auto gives what UTF-8, UTF-16 or CP437 give; CP437 without a
// backspace passes unchanged through the characters and back up to its end mark (26),
// and UTF-8 says no end. Input: the encoding, a flag byte, two piece sizes, then the text. When the
// flag's low three bits are 001, the text is put behind an umlaut and nearly a whole
// detection window of ASCII (the flag's next bits say how nearly), so that the window
// ends inside the fuzzer's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/cp437.h"
#include "platform/text/source_decoder.h"
#include "platform/text/source_encoding.h"
#include "platform/text/utf8.h"

namespace {

using seitwerk::SourceEncoding;

template <typename Decoder>
std::string decodeInPieces(std::string_view text, SourceEncoding encoding, std::size_t small, std::size_t large) {
  Decoder decoder(encoding);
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

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

bool holdsC1(std::string_view utf8) {
  for (std::size_t at = 0; at + 1 < utf8.size(); ++at)
    if (utf8[at] == '\xC2' && static_cast<unsigned char>(utf8[at + 1]) < 0xA0) return true;
  return false;
}

void checkCharacters(std::string_view text, SourceEncoding encoding, std::size_t small, std::size_t large) {
  const std::string whole = seitwerk::decodeSource(text, encoding);
  if (decodeInPieces<seitwerk::SourceDecoder>(text, encoding, small, large) != whole) std::abort();
  if (!seitwerk::isValidUtf8(whole) || holdsC1(whole)) std::abort();
  if (characterCount(whole) > text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  constexpr SourceEncoding kEncodings[] = {SourceEncoding::Auto,   SourceEncoding::Utf8,  SourceEncoding::Latin9,
                                           SourceEncoding::Cp1252, SourceEncoding::Cp850, SourceEncoding::Cp437};
  const SourceEncoding encoding = kEncodings[data[0] % 6];
  std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  if ((data[1] & 7) == 1) {
    const std::size_t ascii = seitwerk::SourceDecoder::kDetectionWindow - 2 - (data[1] >> 3) % 8;
    text = "\xC3\xA4" + std::string(ascii, 'x') + text;
  }
  const std::size_t small = 1 + data[2] % 16;
  // Behind the window's ASCII the large pieces are large, lest a run crawl.
  const std::size_t large = 1 + std::size_t(data[3]) * 301 + ((data[1] & 7) == 1 ? 8192 : 0);

  checkCharacters(text, encoding, small, large);
  const std::string whole = seitwerk::decodeSource(text, encoding);
  for (const char c : whole) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && text.find(c) == std::string::npos) std::abort();
  }
  if (encoding == SourceEncoding::Auto && whole != seitwerk::decodeSource(text, SourceEncoding::Utf8) &&
      whole != seitwerk::decodeSource(text, SourceEncoding::Cp437) &&
      whole != seitwerk::decodeSource(text, SourceEncoding::Utf16Le) &&
      whole != seitwerk::decodeSource(text, SourceEncoding::Utf16Be))
    std::abort();
  if (encoding == SourceEncoding::Cp437 && text.find('\b') == std::string::npos &&
      seitwerk::cp437(whole) != text.substr(0, text.find('\x1a')))
    std::abort();
  seitwerk::SourceDecoder utf8(SourceEncoding::Utf8);
  std::string ignored;
  utf8.decode(text, ignored);
  if (utf8.ended()) std::abort();
  return 0;
}
