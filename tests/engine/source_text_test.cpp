// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_text.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

TEST(FindByteBelow, FindsTheFirstByteBelowTheLimitInAndAcrossWords) {
  struct Case {
    std::string text;
    unsigned char limit;
    std::size_t position;  // text.size() when there is none
  };
  const std::string printable = "abcdefghijklmnopqrstuvwxyz0123456789";
  const Case cases[] = {
      {"", 20, 0},
      {printable, 20, printable.size()},
      {"ab\tcd", 20, 2},
      {printable + "\x13" + "x", 20, printable.size()},
      {printable.substr(0, 7) + "\x01", 20, 7},     // the last byte of the first word
      {printable.substr(0, 8) + "\x01", 20, 8},     // the first byte after it
      {std::string("\x00", 1) + printable, 20, 0},  // NUL
      // Codes from 128 up are not below any limit, however they sit in a word.
      {std::string(17, '\x80') + "\xFF\xE4\x9A" + "\x1A", 27, 20},
      {"\x14\x15\x1B" + printable, 20, 3 + printable.size()},  // 20 and up pass
      {"\x1B\x1C\x1F\x1A", 27, 3},
  };
  for (const Case& c : cases) {
    const char* begin = c.text.data();
    const char* found = findByteBelow(begin, begin + c.text.size(), c.limit);
    EXPECT_EQ(static_cast<std::size_t>(found - begin), c.position) << "limit " << int(c.limit) << " in " << c.text;
  }
}

}  // namespace
}  // namespace seitwerk
