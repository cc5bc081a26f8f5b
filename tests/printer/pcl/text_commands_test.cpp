// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/text_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

// What a PCL printer prints of a line that carries its commands: the text without
// them, the bytes of transparent print data as text, those of other data not at all,
// and a byte that ends a command without being part of it as text.
TEST(WithoutPrinterCommands, LeavesWhatThePrinterPrints) {
  const std::pair<std::string, std::string> cases[] = {
      {"Pfeile \x1B(s3B", "Pfeile "},
      {"a\x1B"
       "Eb",
       "ab"},
      {"\x1B&l0o1O\x1B*p0Xx", "x"},
      {"\x1B&p2X\x1B"
       "Ez",
       "\x1B"
       "Ez"},
      {"\x1B*b3Wabcd", "d"},
      {"\x1B(s3 B", " B"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e\x1B",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"\x1B\x1B"
       "Ex",
       "x"},
  };
  for (const auto& [line, printed] : cases) EXPECT_EQ(withoutPrinterCommands(line), printed) << line;
}

}  // namespace
}  // namespace seitwerk
