// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character sets a source text may be written in (SEITWERK_ZEICHEN, --zeichen).

namespace seitwerk {

enum class SourceEncoding {
  Auto,  // UTF-16 after its byte-order mark, UTF-8 when the text reads as UTF-8, else CP437 (SourceDecoder)
  Utf8,
  Latin9,  // ISO 8859-15: Latin-1 with the euro sign
  Cp1252,  // Windows-1252: Latin-1 with the euro sign and the typographic quotes at 128 to 159
  Cp850,
  Cp437,    // the screen's and the printer's own set
  Utf16Le,  // only as Auto's decision, from the byte-order mark FF FE
  Utf16Be,  // only as Auto's decision, from the byte-order mark FE FF
};

}  // namespace seitwerk
