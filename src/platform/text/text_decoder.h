// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source text as the CP437 bytes that the parts still working on CP437 take, one
// byte a character: the SourceDecoder's characters, each as appendCp437Text gives it;
// a text read as CP437 gets its own bytes back (appendCp437Character).
// The same interface as SourceDecoder, whose rules (detection, the end mark,
// overstrike) it follows.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/source_decoder.h"
#include "platform/text/source_encoding.h"

namespace seitwerk {

class TextDecoder {
 public:
  static constexpr std::size_t kDetectionWindow = SourceDecoder::kDetectionWindow;

  explicit TextDecoder(SourceEncoding encoding) : decoder_(encoding) {}

  // Appends the CP437 form of the next bytes of the text to out.
  void decode(std::string_view bytes, std::string& out);
  // The text has ended: whatever is held goes out.
  void finish(std::string& out);

  SourceEncoding encoding() const { return decoder_.encoding(); }
  bool ended() const { return decoder_.ended(); }
  bool textAfterEnd() const { return decoder_.textAfterEnd(); }

 private:
  SourceDecoder decoder_;
  std::string characters_;  // reused between chunks
};

// Appends the CP437 form of well-formed UTF-8 text: with ownCharacters, each
// character's own byte only (a text read from CP437).
void appendCp437Form(std::string_view utf8, std::string& out, bool ownCharacters = false);

// A whole text at once.
std::string decodeText(std::string_view bytes, SourceEncoding encoding);

}  // namespace seitwerk
