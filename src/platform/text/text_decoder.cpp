// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_decoder.h"

#include <algorithm>

#include "platform/text/cp437_text.h"
#include "platform/text/utf8.h"

namespace seitwerk {

// Converts in two steps: the SourceDecoder writes UTF-8 into characters_, emptied at each call,
// and appendCp437Form appends its CP437 form to out. The encoding is asked for only after the
// decoder has run, because an Auto text may be decided on during that very call.
void TextDecoder::decode(std::string_view bytes, std::string& out) {
  characters_.clear();
  decoder_.decode(bytes, characters_);
  appendCp437Form(characters_, out, decoder_.encoding() == SourceEncoding::Cp437);
}

void TextDecoder::finish(std::string& out) {
  characters_.clear();
  decoder_.finish(characters_);
  appendCp437Form(characters_, out, decoder_.encoding() == SourceEncoding::Cp437);
}

void appendCp437Form(std::string_view utf8, std::string& out, bool ownCharacters) {
  for (std::size_t at = 0; at < utf8.size();) {
    const auto isHigh = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    // ASCII runs go out whole.
    const auto high = std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(at), utf8.end(), isHigh);
    const auto end = static_cast<std::size_t>(high - utf8.begin());
    out.append(utf8.substr(at, end - at));
    at = end;
    if (at == utf8.size()) break;
    // A step that is not a whole character, ill-formed or cut by the end, gives one '?' for all
    // its bytes. Its length is at least 1, so the loop moves on.
    const Utf8Step step = decodeUtf8Step(utf8, at);
    const char32_t cp = step.kind == Utf8Step::Kind::Character ? step.codePoint : U'?';
    if (ownCharacters)
      appendCp437Character(out, cp);
    else
      appendCp437Text(out, cp);
    at += step.length;
  }
}

std::string decodeText(std::string_view bytes, SourceEncoding encoding) {
  TextDecoder decoder(encoding);
  std::string out;
  decoder.decode(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace seitwerk
