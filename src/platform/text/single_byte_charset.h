// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An 8-bit character set as a table from byte to code point, built when it is first
// asked for (so a run loads the conversion of the sets it reads alone) through the
// system's iconv (glibc's gconv modules): ISO 8859-15, Windows-1252 and CP850; CP437
// from the screen's own table.

#include <array>
#include <cstdint>

namespace seitwerk {

using SingleByteTable = std::array<char32_t, 256>;

enum class SingleByteCharset { Latin9, Cp1252, Cp850, Cp437 };

// Bytes below 128 are ASCII, in CP437 as well: its glyphs for the control codes, the
// pilcrow and the section sign at 20 and 21 among them, are the outputs' affair, so
// that ASCII reads alike in every set. A byte the set leaves undefined, or every byte from 128 on when iconv lacks the set,
// maps to U+FFFD.
const SingleByteTable& singleByteTable(SingleByteCharset charset);

}  // namespace seitwerk
