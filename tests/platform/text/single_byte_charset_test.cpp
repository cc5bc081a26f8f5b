// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/single_byte_charset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace seitwerk {
namespace {

// Whether the system's conversion module of that name is mapped into this process.
bool moduleMapped(const std::string& module) {
  std::ifstream maps("/proc/self/maps");
  const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
  return text.find("/" + module) != std::string::npos;
}

// A set's table loads the conversion of its own set alone: a source in CP437 or UTF-8
// maps no other set's module into the program.
TEST(SingleByteCharset, ATableLoadsTheConversionOfItsOwnSetAlone) {
  if (moduleMapped("IBM850.so") || moduleMapped("CP1252.so")) GTEST_SKIP() << "loaded before this test";
  EXPECT_EQ(singleByteTable(SingleByteCharset::Cp437)[0x81], U'\u00FC');
  EXPECT_FALSE(moduleMapped("IBM850.so"));
  EXPECT_FALSE(moduleMapped("CP1252.so"));
  EXPECT_EQ(singleByteTable(SingleByteCharset::Cp850)[0xD5], U'\u0131');  // dotless i, CP850's own
  EXPECT_FALSE(moduleMapped("CP1252.so"));
}

}  // namespace
}  // namespace seitwerk
