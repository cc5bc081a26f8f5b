// SPDX-License-Identifier: GPL-3.0-or-later
// The sources with their syntax's styles, on the real highlighting library: the marks
// that each line gets, its characters and line ends as they were, each source in its own
// language, and the source untouched where nothing is to be highlighted.

#include "engine/highlighted_source_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/syntax/source_highlight_syntax.h"
#include "platform/text/text_style.h"

namespace seitwerk {
namespace {

// Sources by name, each read at most `step` bytes at a time.
class FilesInput : public SourceInput {
 public:
  FilesInput(std::map<std::string, std::string> files, std::size_t step) : files_(std::move(files)), step_(step) {}
  int open(const std::string& fileName) override {
    // A name not in the map makes `at` throw, so a mistyped name fails its test at once. The text
    // is copied into `text_` and reading begins again at 0, which lets one object serve several
    // opens.
    text_ = files_.at(fileName);
    at_ = 0;
    return 0;
  }
  std::size_t read(char* data, std::size_t size) override {
    // The smallest of the caller's room, the step and the rest is given. Of 10 bytes with step 7
    // and room for 3 come 3, 3, 3, 1 and then 0, and that 0 is what ends a reader's loop.
    const std::size_t count = std::min({size, step_, text_.size() - at_});
    text_.copy(data, count, at_);
    at_ += count;
    return count;
  }
  void close() override {}

 private:
  std::map<std::string, std::string> files_;
  std::size_t step_;
  std::string text_;
  std::size_t at_ = 0;
};

// Each test sends its sources through `styled`, then checks two things apart: the characters, with
// the marks taken out, and the style that a given word came out in. The highlighting library is
// loaded once for the suite and shared by its tests.
class HighlightedSource : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library = std::make_shared<SourceHighlightSyntax>(); }
  static void TearDownTestSuite() { library.reset(); }

  // The source as the highlighting hands it on, read `size` bytes at a time.
  std::string styled(const std::map<std::string, std::string>& files, const std::string& name, SyntaxMode mode,
                     const std::string& definition = "", std::size_t step = 65536, std::size_t size = 4096) {
    JobRequest settings;
    settings.Syntax = {mode, definition, library};
    // `step` bounds what the highlighting gets from its source at a time, `size` what is taken
    // from the highlighting, so the two sides can be cut up independently. The source is declared
    // before the input that reads it and so outlives it.
    FilesInput files_input(files, step);
    HighlightedSourceInput input(files_input, settings);
    EXPECT_EQ(input.open(name), 0);
    std::string out;
    std::vector<char> buffer(size);
    while (const std::size_t got = input.read(buffer.data(), buffer.size())) out.append(buffer.data(), got);
    return out;
  }

  static std::shared_ptr<SourceHighlightSyntax> library;
};
std::shared_ptr<SourceHighlightSyntax> HighlightedSource::library;

// The style of the word's characters in the styled text (they all have the one style).
TextStyle styleOf(const std::string& text, const std::string& word) {
  // The offset is counted in bytes of the text without marks, as `position` is below. Only the
  // first occurrence is looked at, so a test has to pick a word that occurs first where it means
  // it.
  const std::size_t at = withoutStyleMarks(text).find(word);
  // Without this, no character would fall in the range and `front()` would be called on an empty
  // vector.
  if (at == std::string::npos) throw std::logic_error("no such word: " + word);
  StyledCharacters characters(text);
  std::size_t position = 0;
  std::vector<TextStyle> styles;
  while (const auto character = characters.next()) {
    if (position >= at && position < at + word.size()) styles.push_back(character->style);
    position += character->bytes.size();
  }
  EXPECT_TRUE(std::all_of(styles.begin(), styles.end(), [&](const TextStyle& s) { return s == styles.front(); }))
      << word << " in more than one style";
  return styles.front();
}

// The lines of the text, each with its line end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = text.size();
    // CR LF is one line end, a lone CR or LF is one too: "a\r\nb\rc" gives "a\r\n", "b\r" and "c".
    // A last line without an end puts `end` one past the size, where `substr` stops at the text's
    // end and the loop is over.
    end += end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1;
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return lines;
}

constexpr std::uint32_t kKeywordBlue = 0x0000FF, kCommentBrown = 0x9A1900, kTypeGreen = 0x009900,
                        kStringRed = 0xFF0000;

TEST_F(HighlightedSource, OffPassesEverySourceByteForByte) {
  const std::string text = "int x;\r\n\treturn 0; /* c */\f\r\rlast";
  EXPECT_EQ(styled({{"prog.c", text}}, "prog.c", SyntaxMode::Off), text);
  EXPECT_EQ(styled({{"notes", "return 1;\n"}}, "notes", SyntaxMode::Auto), "return 1;\n")
      << "no language told: the source as it is";
}

TEST_F(HighlightedSource, EachLineCarriesTheStylesOfItsRunsAndEndsPlain) {
  // The comment opens on one line and closes on the next, so the highlighting must carry its state
  // over a line end. The three lines end in CR LF, in LF and in nothing.
  const std::string text = "return 0; /* open\r\n  still */ int x;\nchar *s = \"q\";";
  const std::string out = styled({{"prog.c", text}}, "prog.c", SyntaxMode::Named, "c.lang");
  EXPECT_EQ(withoutStyleMarks(out), text) << "the characters and line ends as they were";
  EXPECT_EQ(styleOf(out, "return"), (TextStyle{true, false, false, kKeywordBlue}));
  EXPECT_EQ(styleOf(out, "/* open"), (TextStyle{false, false, true, kCommentBrown}));
  EXPECT_EQ(styleOf(out, "still */"), (TextStyle{false, false, true, kCommentBrown})) << "the comment goes on";
  EXPECT_EQ(styleOf(out, "int"), (TextStyle{false, false, false, kTypeGreen}));
  EXPECT_EQ(styleOf(out, "\"q\""), (TextStyle{false, false, false, kStringRed}));
  EXPECT_TRUE(styleOf(out, " x").plain());
  for (const std::string& line : linesOf(out)) {
    // Each line is judged from a plain start, so the open comment's style has to be ended on its
    // first line and set again on the second.
    EXPECT_TRUE(styleAfter(line, TextStyle{}).plain()) << "ends plain: " << line;
    EXPECT_FALSE(line.ends_with("\r\n") && holdsStyleMark(line.substr(line.size() - 2))) << line;
  }
}

TEST_F(HighlightedSource, AutoTakesEachSourcesLanguageFromItsNameElseItsFirstLine) {
  const std::map<std::string, std::string> files = {
      {"lib/area.py", "def f(): pass  # c\n"},
      {"bin/tool", "#!/bin/sh\nif true; then echo; fi\n"},
      {"", "#!/usr/bin/env python3\nimport os\n"},
      {"notes.txt", "if return\n"},
  };
  EXPECT_TRUE(styleOf(styled(files, "lib/area.py", SyntaxMode::Auto), "def").bold);
  EXPECT_TRUE(styleOf(styled(files, "lib/area.py", SyntaxMode::Auto), "# c").italic);
  EXPECT_TRUE(styleOf(styled(files, "bin/tool", SyntaxMode::Auto), "if").bold);
  EXPECT_TRUE(styleOf(styled(files, "", SyntaxMode::Auto), "import").bold) << "the standard input by its first line";
  EXPECT_EQ(styled(files, "notes.txt", SyntaxMode::Auto), "if return\n");
  // The same source came through unstyled under Auto just above, so the style here can only come
  // from the named language.
  EXPECT_TRUE(styleOf(styled(files, "notes.txt", SyntaxMode::Named, "c.lang"), "return").bold)
      << "a language named is every source's";
}

TEST_F(HighlightedSource, InAnyPiecesTheStyledTextIsTheSame) {
  std::string text;
  // One repeat is 36 bytes, with a comment over a line end, a two-byte character and ends of each
  // kind. The 300 make 10800 bytes, more than the 4096 of one read, so even the run compared
  // against takes several.
  for (int k = 0; k < 300; ++k) text += "x = 1; /* a\r\n b */ return \"s\xC3\xBC\";\r\n\n\r";
  const std::string whole = styled({{"p.c", text}}, "p.c", SyntaxMode::Named, "c.lang");
  EXPECT_EQ(withoutStyleMarks(whole), text);
  // Single bytes part every CR from its LF, the two bytes of the character from each other, and
  // the marks on their way out.
  EXPECT_EQ(styled({{"p.c", text}}, "p.c", SyntaxMode::Named, "c.lang", 1, 1), whole) << "a byte at a time";
  EXPECT_EQ(styled({{"p.c", text}}, "p.c", SyntaxMode::Named, "c.lang", 7, 3), whole);
}

TEST_F(HighlightedSource, ALongLineGoesOnInPiecesBetweenItsCharacters) {
  // The filler repeats characters of two and three bytes and a space, so a cut made by byte count
  // alone could fall inside a character.
  std::string line = "/* ";
  while (line.size() < 3 * HighlightedSourceInput::kLongestPiece) line += "\xC3\xBC\xE2\x82\xAC ";
  line += "*/ return 1;";
  const std::string out = styled({{"p.c", line + "\n"}}, "p.c", SyntaxMode::Named, "c.lang");
  EXPECT_EQ(withoutStyleMarks(out), line + "\n");
  // This word is found only at the comment's end, since every earlier "\xE2\x82\xAC " is followed
  // by another filler character.
  EXPECT_TRUE(styleOf(out, "\xE2\x82\xAC *").italic) << "the comment goes on over the pieces";
  EXPECT_TRUE(styleOf(out, "return").bold);
}

TEST_F(HighlightedSource, ALineWithStylesOfItsOwnKeepsThem) {
  // The line stands inside a comment and holds a keyword, two reasons for the highlighting to
  // style it, yet it must be found in the output with its own marks unchanged.
  const std::string own = styleMark(TextStyle{false, true, false, {}}) + "return" + styleMark({}) + " 1;\n";
  const std::string out = styled({{"p.c", "/* a\n" + own + "b */ return;\n"}}, "p.c", SyntaxMode::Named, "c.lang");
  EXPECT_NE(out.find(own), std::string::npos);
  EXPECT_TRUE(styleOf(out, "b */").italic) << "the highlighting reads on through it";
}

}  // namespace
}  // namespace seitwerk
