// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character sets a source text may be written in (SEITWERK_ZEICHEN, --zeichen).

namespace seitwerk {

enum class SourceEncoding {
  Auto,  // UTF-8 when the text reads as UTF-8, else CP437 (the rule: TextDecoder)
  Utf8,
  Latin9,  // ISO 8859-15: Latin-1 with the euro sign
  Cp850,
  Cp437,  // the screen's and the printer's own set: bytes pass as they are
};

}  // namespace seitwerk
