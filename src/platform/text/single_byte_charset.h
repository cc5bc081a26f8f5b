// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An 8-bit character set as a table from byte to code point, built once through the
// system's iconv (glibc's gconv modules): ISO 8859-15 and CP850.

#include <array>
#include <cstdint>

namespace seitwerk {

using SingleByteTable = std::array<char32_t, 256>;

enum class SingleByteCharset { Latin9, Cp850 };

// Bytes below 128 are ASCII. A byte the set leaves undefined, or every byte from 128
// on when iconv lacks the set, maps to U+FFFD, which the conversion shows as '?'.
const SingleByteTable& singleByteTable(SingleByteCharset charset);

}  // namespace seitwerk
