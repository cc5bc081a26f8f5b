// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/page_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seitwerk {
namespace {

using Range = PageList::Range;
// Largest std::int16_t: "30-" gets it as its end, and "32768" no longer parses.
constexpr std::int16_t kEnd = 32767;

TEST(PageList, ReadsPagesClosedAndOpenRanges) {
  struct Case {
    const char* text;
    std::vector<Range> ranges;
  };
  // Ranges keep the order written, so "12,2-3" stays 12 before 2-3; a missing start means page 1,
  // and blanks around numbers and dashes are ignored.
  const Case cases[] = {
      {"9-24", {{9, 24}}},       {"1-4,17", {{1, 4}, {17, 17}}},    {"30-", {{30, kEnd}}},
      {"-5", {{1, 5}}},          {" 3 - 3 , 7 ", {{3, 3}, {7, 7}}}, {"12,2-3", {{12, 12}, {2, 3}}},
      {"32767", {{kEnd, kEnd}}},
  };
  for (const Case& c : cases) {
    const auto list = PageList::parse(c.text);
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(list) << c.text;
    EXPECT_EQ(list->ranges(), c.ranges) << c.text;
  }
}

// A blank does not join digits: "2 3" is refused, not read as 23.
TEST(PageList, RefusesAMalformedList) {
  for (const char* text : {"", " ", ",", "1,", ",1", "1,,2", "-", "0", "0-3", "4-2", "32768", "1-32768", "+3",
                           "3-4-5", "1--2", "a", "1.5", "2 3", "99999999999"})
    EXPECT_FALSE(PageList::parse(text)) << '"' << text << '"';
}

TEST(PageList, HoldsTheListedPagesOnly) {
  const PageList list = *PageList::parse("2-3,9-");
  std::string held;
  for (std::int16_t page = 1; page <= 10; ++page)
    if (list.holds(page)) held += std::to_string(page) + " ";
  EXPECT_EQ(held, "2 3 9 10 ");
  EXPECT_TRUE(list.holds(kEnd));

  // Asks whether pages 1 to n include a listed one: "2-3,9-" begins at 2, so 2 succeeds and 1
  // fails.
  EXPECT_TRUE(list.holdsAPageUpTo(2));
  EXPECT_FALSE(list.holdsAPageUpTo(1));
  EXPECT_FALSE(PageList::parse("30-")->holdsAPageUpTo(29));
  EXPECT_TRUE(PageList::parse("30-")->holdsAPageUpTo(30));

  // A default-constructed list needs no parsing and leaves page 1 in.
  const PageList every;
  EXPECT_TRUE(every.holds(1));
  EXPECT_TRUE(every.holdsAPageUpTo(4));
  EXPECT_FALSE(every.holdsAPageUpTo(0)) << "an empty job has no page";
}

}  // namespace
}  // namespace seitwerk
