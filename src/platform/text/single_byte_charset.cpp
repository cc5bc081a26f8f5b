// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/single_byte_charset.h"

#include <iconv.h>

#include <cstring>

#include "platform/text/cp437.h"

namespace seitwerk {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One iconv call a byte, 128 conversions once a run; then a character costs a table
// lookup. iconv over every chunk of the source would give the same characters but
// needs its own care for the bytes it refuses.
SingleByteTable buildTable(const char* iconvName) {
  SingleByteTable table{};
  for (int byte = 0; byte < 128; ++byte) table[static_cast<std::size_t>(byte)] = static_cast<char32_t>(byte);
  for (int byte = 128; byte < 256; ++byte) table[static_cast<std::size_t>(byte)] = kReplacement;
  const iconv_t converter = iconv_open("UTF-32LE", iconvName);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the failure iconv_open returns
  if (converter == reinterpret_cast<iconv_t>(-1)) return table;
  for (int byte = 128; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    unsigned char out[8] = {};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1) &&
        sizeof out - outLeft == 4) {
      table[static_cast<std::size_t>(byte)] = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                                              static_cast<char32_t>(out[2]) << 16 |
                                              static_cast<char32_t>(out[3]) << 24;
    }
  }
  iconv_close(converter);
  return table;
}

// CP437 is the screen's own set, so its table is at hand without iconv.
SingleByteTable buildCp437Table() {
  SingleByteTable table{};
  for (int byte = 0; byte < 256; ++byte)
    table[static_cast<std::size_t>(byte)] = byte < 128 ? static_cast<char32_t>(byte)
                                                       : cp437ToUnicode(static_cast<std::uint8_t>(byte));
  return table;
}

}  // namespace

const SingleByteTable& singleByteTable(SingleByteCharset charset) {
  // Each table is built when its set is first asked for, so that only a source's own
  // set loads its conversion.
  switch (charset) {
    case SingleByteCharset::Latin9: {
      static const SingleByteTable latin9 = buildTable("ISO-8859-15");
      return latin9;
    }
    case SingleByteCharset::Cp1252: {
      static const SingleByteTable cp1252 = buildTable("CP1252");
      return cp1252;
    }
    case SingleByteCharset::Cp850: {
      static const SingleByteTable cp850 = buildTable("IBM850");
      return cp850;
    }
    case SingleByteCharset::Cp437: break;
  }
  static const SingleByteTable cp437 = buildCp437Table();
  return cp437;
}

}  // namespace seitwerk
