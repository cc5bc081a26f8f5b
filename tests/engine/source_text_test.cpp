// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text/text_style.h"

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

// A source of the given text.
class TextInput : public SourceInput {
 public:
  explicit TextInput(std::string text) : text_(std::move(text)) {}
  int open(const std::string&) override { return 0; }
  std::size_t read(char* data, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size() - at_);
    text_.copy(data, count, at_);
    at_ += count;
    return count;
  }
  void close() override {}

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// Style marks are no characters of a line: they count for none of its 160, and a line
// cut at its limit is cut for its characters alone.
TEST(SourceText, StyleMarksCountForNoneOfALinesCharacters) {
  const std::string bold = styleMark(TextStyle{true, false, false, {}}), plain = styleMark({});
  std::string marked;
  for (int k = 0; k < 80; ++k) marked.append(bold).append("a").append(plain).append("b");
  struct Case {
    const char* name;
    std::string source;
    std::string line;
    bool cut;
  };
  const Case cases[] = {
      {"160 marked characters", marked + "\r\n", marked, false},
      {"a mark behind the limit", marked + bold + "\r\n", marked + bold, false},
      {"a character behind it", marked + bold + "x\r\n", marked + bold, true},
      {"marks alone behind the limit", marked + " " + plain + " \r\n", marked, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextInput input(c.source);
    SourceText text(input);
    std::string line;
    text.readLine(line);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(text.lastLineCut(), c.cut);
  }
}

}  // namespace
}  // namespace seitwerk
