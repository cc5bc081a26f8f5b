// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/source_encoding_choice.h"

#include "shell/choices/setting_words.h"

namespace seitwerk {

// Maps the word's index to an encoding through a table in the order of kCharacters; Latin9 stands
// twice, at 2 and 3, so that latin1 and latin9 read alike.
SourceEncoding chooseSourceEncoding(const Environment& environment) {
  constexpr SourceEncoding kEncodings[] = {SourceEncoding::Auto,   SourceEncoding::Utf8,   SourceEncoding::Latin9,
                                           SourceEncoding::Latin9, SourceEncoding::Cp1252, SourceEncoding::Cp850,
                                           SourceEncoding::Cp437};
  return kEncodings[readWord(environment, setting_words::kCharacters)];
}

}  // namespace seitwerk
