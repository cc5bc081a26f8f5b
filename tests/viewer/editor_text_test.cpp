// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "platform/text/utf8.h"
#include "support/temporary_directory.h"

namespace seitwerk {
namespace {

using testing::TemporaryDirectory;
using Lines = std::vector<std::string>;

// The lines as the CP437 bytes that their characters stand for.
Lines cp437Of(const EditorText& text) {
  Lines lines;
  for (const EditorLine& line : text.lines) {
    std::string utf8;
    // Each character goes through UTF-8 into its CP437 byte, so a test can state a whole line as a
    // plain byte string: ü comes out as \x81 whatever encoding the text was loaded from.
    for (const char32_t character : charactersOf(line)) appendUtf8(utf8, character);
    lines.push_back(cp437(utf8));
  }
  return lines;
}

struct LoadTest : ::testing::Test {
  // With the default encoding each byte of the argument is one character, so only the tests about
  // other character sets need to name one. The limit counts lines, not bytes.
  EditorText load(const std::string& bytes, std::size_t limit = 1024,
                  SourceEncoding encoding = SourceEncoding::Cp437) {
    dir.write("text.txt", bytes);
    return loadEditorText(dir.file("text.txt"), limit, encoding);
  }
  // The test framework builds a new fixture for each test, so the files of one test are not seen
  // by the next.
  TemporaryDirectory dir;
};

// In the second case the first CR ends "a", CR LF ends an empty line, LF ends "b", the lone CR
// ends another empty line and the last CR ends "c". A line end at the close of the text opens no
// further line. The tab after "a" fills seven cells, up to column 8.
TEST_F(LoadTest, LinesEndAtCrLfLfAndCrAloneAndCharacter26EndsADosText) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\r\nb\n\rc\r", {"a", "", "b", "", "c"}},
      {"one\rtwo\rthree\r", {"one", "two", "three"}},
      {"kept\x1Agone\r\n", {"kept"}},
      {"a\tb\r\n", {"a       b"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437Of(load(c.bytes)), c.lines) << ::testing::PrintToString(c.bytes);
  // In a UTF-8 text, character 26 is a control code in its line.
  EXPECT_EQ(cp437Of(load("kept\x1A\xC3\xA4\r\nnext", 1024, SourceEncoding::Utf8)), (Lines{"kept\x1A\x84", "next"}));
  // A CR LF whose LF opens the next chunk of the read is one line end.
  const std::string head(65535, 'x');
  // Taken as two line ends, the CR and the LF would put an empty line before "next".
  EXPECT_EQ(cp437Of(load(head + "\r\nnext")), (Lines{head.substr(0, kMaxLineCells), "next"}));
}

TEST_F(LoadTest, ALongLineIsCutAndTheRestOfItSkipped) {
  // The tab starts three cells before the limit and gets just those three, which leaves no cell
  // for the letters after it.
  const std::string longLine = std::string(kMaxLineCells - 3, 'a') + "\tbcdef" + std::string(100000, 'z');
  const EditorText text = load(longLine + "\nnext\n");
  EXPECT_EQ(cp437Of(text), (Lines{std::string(kMaxLineCells - 3, 'a') + "   ", "next"}));
  // Cutting a line does not make the text incomplete; only text left after the last line read
  // does.
  EXPECT_TRUE(text.complete);
}

TEST_F(LoadTest, ReadsUpToTheLineLimitAndSaysWhenTextIsLeft) {
  EXPECT_TRUE(load("1\r\n2\r\n3\r\n", 3).complete);  // the LF of the last line end is no further text
  EXPECT_TRUE(load("1\r2\r3\r", 3).complete);
  const EditorText more = load("1\r\n2\r\n3\r\n4", 3);
  EXPECT_EQ(cp437Of(more), (Lines{"1", "2", "3"}));
  EXPECT_FALSE(more.complete);
}

TEST_F(LoadTest, AFileOfEndlessLinesIsReadOnlyToTheReadLimit) {
  dir.write("sparse.txt", "");
  // Extending the file by truncate stores no data, so the test needs no such disk space. The line
  // limit cannot stop this read, since no line ever ends.
  ASSERT_EQ(::truncate(dir.file("sparse.txt").c_str(), 1L << 40), 0);  // 1 TiB of NUL bytes, no line end
  const EditorText text = loadEditorText(dir.file("sparse.txt"), 1024, SourceEncoding::Auto);
  ASSERT_EQ(text.lines.size(), 1u);
  EXPECT_TRUE(text.lines[0] == EditorLine(kMaxLineCells, Glyph{U'\0', {}}));
  EXPECT_FALSE(text.complete);
}

TEST_F(LoadTest, TheTextIsDecodedFromItsCharacterSet) {
  // The backspace pairs are overstrikes: N, backspace, N prints one N twice in the same place and
  // must give one character. The literals are split before "e" because it would otherwise be read
  // as a further hex digit.
  EXPECT_EQ(cp437Of(load("Gr\xC3\xBC\xC3\x9F"
                         "e\r\nN\bNA\bAM\bME\bE\r\n",
                         1024, SourceEncoding::Auto)),
            (Lines{"Gr\x81\xE1"
                   "e",
                   "NAME"}));
  EXPECT_EQ(cp437Of(load("Gr\xFC\xDF"
                         "e\n",
                         1024, SourceEncoding::Latin9)),
            Lines{"Gr\x81\xE1"
                  "e"});
  // An encoding that is named is not second-guessed: the two bytes would be a valid UTF-8 ü, yet
  // they stay two CP437 characters.
  EXPECT_EQ(cp437Of(load("Gr\xC3\xBC\n", 1024, SourceEncoding::Cp437)), Lines{"Gr\xC3\xBC"});
}

// A CP437 text's lines hold its characters, its control codes as themselves.
TEST_F(LoadTest, TheLinesHoldTheCharactersOfTheDecodedText) {
  // The NUL is appended as a string of its own because a literal converted to a string would end
  // at it.
  EXPECT_EQ(load("Gr\x81\xE1"
                 "e \x01\xC9\xCD\x7F\xFF" +
                 std::string(1, '\0') + "\r\n")
                .lines,
            (std::vector<EditorLine>{cellText(U"Grüße \u0001╔═\u007F\u00A0" + std::u32string(1, U'\0'))}));
}

// Every set the printing reads, to the same characters; a wide character in two cells,
// a combining mark over its character.
TEST_F(LoadTest, EachCharacterSetGivesItsCharactersInTheirCells) {
  const EditorLine expected = cellText(U"€ Жж Ωω");
  // The UTF-16 texts contain NUL bytes, so their length is given: a byte order mark and eight
  // characters of two bytes each make 18.
  const struct {
    std::string bytes;
    SourceEncoding encoding;
  } cases[] = {
      {"\xE2\x82\xAC \xD0\x96\xD0\xB6 \xCE\xA9\xCF\x89\n", SourceEncoding::Auto},
      {"\xE2\x82\xAC \xD0\x96\xD0\xB6 \xCE\xA9\xCF\x89\n", SourceEncoding::Utf8},
      {std::string("\xFF\xFE\xAC\x20 \0\x16\x04\x36\x04 \0\xA9\x03\xC9\x03\n\0", 18), SourceEncoding::Auto},
      {std::string("\xFE\xFF\x20\xAC\0 \x04\x16\x04\x36\0 \x03\xA9\x03\xC9\0\n", 18), SourceEncoding::Auto},
  };
  for (const auto& c : cases) EXPECT_EQ(load(c.bytes, 1024, c.encoding).lines, std::vector<EditorLine>{expected});
  EXPECT_EQ(load("\xA4 \xBC\xBD\n", 1024, SourceEncoding::Latin9).lines, std::vector<EditorLine>{cellText(U"€ Œœ")});
  EXPECT_EQ(load("\x80 \x84\x93\n", 1024, SourceEncoding::Cp1252).lines, std::vector<EditorLine>{cellText(U"€ „“")});

  // The tab starts at cell 5 and adds three blanks to reach 8, where x stands. Counting code
  // points instead would start it at 4 and add four.
  const EditorLine cjk = load("日本e\u0301\tx\n", 1024, SourceEncoding::Utf8).lines.at(0);
  EXPECT_EQ(cjk, (EditorLine{{U'日', {}},
                             {kRightHalf, {}},
                             {U'本', {}},
                             {kRightHalf, {}},
                             {U'e', {U'\u0301', 0}},
                             {},
                             {},
                             {},
                             {U'x', {}}}))
      << "the tab counts the cells: 日本é takes five";
}

TEST_F(LoadTest, AWideCharacterThatTheLineLimitWouldCutIsLeftOut) {
  const std::string text = std::string(kMaxLineCells - 1, 'a') + "日z\nnext\n";
  const EditorText loaded = load(text, 1024, SourceEncoding::Utf8);
  ASSERT_EQ(loaded.lines.size(), 2u);
  // One cell is left and 日 needs two, so a blank takes it. The z after it does not move up into
  // the gap.
  EXPECT_EQ(loaded.lines[0].size(), kMaxLineCells);
  EXPECT_EQ(loaded.lines[0].back(), Glyph{});
}

TEST_F(LoadTest, WhatIsNoRegularFileReadsAsAnEmptyText) {
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: an open that waited would hang
  // The dot stands for the directory itself. All three count as complete, since no text is left
  // unread.
  for (const char* name : {"fifo", "missing.txt", "."}) {
    const EditorText text = loadEditorText(dir.file(name), 1024, SourceEncoding::Auto);
    EXPECT_TRUE(text.lines.empty()) << name;
    EXPECT_TRUE(text.complete) << name;
  }
}

}  // namespace
}  // namespace seitwerk
