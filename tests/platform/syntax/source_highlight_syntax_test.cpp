// SPDX-License-Identifier: GPL-3.0-or-later
// GNU Source-highlight as the module uses it: the classes and looks of a C and a Python
// line, comments and strings that go on over lines, whole characters, and the language
// a source is taken to be in.

#include "platform/syntax/source_highlight_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace seitwerk {
namespace {

// The class of the run that holds the whole of `word` (its first occurrence) in the
// line; none when the word is plain or split over runs.
std::optional<SyntaxClass> classOf(const std::vector<SyntaxRun>& runs, std::string_view line,
                                   std::string_view word) {
  const std::size_t at = line.find(word);
  // A word missing from the line throws, since returning nullopt would let a mistyped word pass
  // for a plain one.
  if (at == std::string_view::npos) throw std::logic_error("no such word");
  // In the C line of the first table `42` stands at 24, so a run holds it if it begins at 24 or
  // before and reaches 26 or beyond.
  for (const SyntaxRun& run : runs)
    if (run.begin <= at && at + word.size() <= run.begin + run.length) return run.kind;
  return std::nullopt;
}

// Returns a reference into `runs`, so the vector must outlive its use; a temporary one would leave
// it dangling. Where classOf answers nullopt for an uncovered word, this throws, because the
// callers need a look to compare.
const SyntaxRun& runHolding(const std::vector<SyntaxRun>& runs, std::string_view line, std::string_view word) {
  const std::size_t at = line.find(word);
  const auto found = std::find_if(runs.begin(), runs.end(), [&](const SyntaxRun& run) {
    return run.begin <= at && at + word.size() <= run.begin + run.length;
  });
  if (found == runs.end()) throw std::logic_error("no run holds the word");
  return *found;
}

// One SourceHighlightSyntax serves the whole suite, made before its first test and deleted after
// its last. What one test looks up may still be there for the next, so a test cannot count on a
// fresh object.
class SourceHighlight : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { syntax = new SourceHighlightSyntax(); }
  static void TearDownTestSuite() {
    delete syntax;
    syntax = nullptr;
  }
  static SourceHighlightSyntax* syntax;
};
SourceHighlightSyntax* SourceHighlight::syntax = nullptr;

TEST_F(SourceHighlight, EachLineOfCAndPythonGetsItsClassesInTurn) {
  struct Word {
    std::string_view word;
    // nullopt expects that no single run holds the word.
    std::optional<SyntaxClass> kind;
  };
  struct Line {
    std::string_view text;
    std::vector<Word> words;
  };
  struct Source {
    std::string definition;
    std::vector<Line> lines;
  };
  // Some words are there for what they must not become: `return` in quotes is a string and no
  // keyword, and the apostrophe in the Python comment must not open a string, or `s` on the next
  // line would not be plain.
  const Source sources[] = {
      {"c.lang",
       {{"#include <stdio.h>", {{"#include", SyntaxClass::Preprocessor}}},
        {"int main(void) { return 42; } // done",
         {{"int", SyntaxClass::Type},
          {"return", SyntaxClass::Keyword},
          {"42", SyntaxClass::Number},
          {"// done", SyntaxClass::Comment}}},
        {"  /* a comment that", {{"/* a comment that", SyntaxClass::Comment}}},
        {"     goes on */ while (x) puts(\"return\");",
         {{"goes on */", SyntaxClass::Comment},
          {"while", SyntaxClass::Keyword},
          {"x", std::nullopt},
          {"\"return\"", SyntaxClass::String}}}}},
      {"python.lang",
       {{"def area(r):  # the circle's", {{"def", SyntaxClass::Keyword}, {"# the circle's", SyntaxClass::Comment}}},
        {"    s = '''open", {{"s", std::nullopt}, {"'''open", SyntaxClass::String}}},
        {"still open''' if r else None",
         {{"still open'''", SyntaxClass::String}, {"if", SyntaxClass::Keyword}, {"else", SyntaxClass::Keyword}}}}},
  };
  for (const Source& source : sources) {
    const std::unique_ptr<LineHighlighter> lines = syntax->highlighter(source.definition);
    for (const Line& line : source.lines) {
      const std::vector<SyntaxRun> runs = lines->highlightLine(line.text);
      for (const Word& word : line.words)
        EXPECT_EQ(classOf(runs, line.text, word.word), word.kind)
            << source.definition << ": " << word.word << " in " << line.text;
    }
  }
}

TEST_F(SourceHighlight, KeywordsAreBoldCommentsItalicAndTheColoursAreTheLibrarys) {
  const std::string line = "return \"s\"; /* c */";
  // The highlighter is a temporary and gone after this statement; the runs are kept in a vector of
  // their own.
  const std::vector<SyntaxRun> runs = syntax->highlighter("c.lang")->highlightLine(line);
  // The first flag of a look is bold and the second italic: the keyword sets the one, the comment
  // the other, the string neither.
  EXPECT_EQ(runHolding(runs, line, "return").look, (SyntaxLook{true, false, false, SyntaxColour{0x00, 0x00, 0xFF}}));
  EXPECT_EQ(runHolding(runs, line, "\"s\"").look, (SyntaxLook{false, false, false, SyntaxColour{0xFF, 0x00, 0x00}}));
  EXPECT_EQ(runHolding(runs, line, "/* c */").look,
            (SyntaxLook{false, true, false, SyntaxColour{0x9A, 0x19, 0x00}}));
  // Starts at 1 to compare each run with the one before it. A gap between two runs is allowed, an
  // overlap is not.
  for (std::size_t k = 1; k < runs.size(); ++k)
    EXPECT_LE(runs[k - 1].begin + runs[k - 1].length, runs[k].begin) << "runs in order, apart";
}

TEST_F(SourceHighlight, RunsBeginAndEndBetweenCharacters) {
  // The literal is broken before the `e` of Größe because a hex escape takes in all hex digits
  // that follow: \x9Fe would be read as one number.
  const std::string line =
      "s\xC3\xBC\xC3\x9F = \"Gr\xC3\xBC\xC3\x9F"
      "e\" + \xE2\x82\xAC; // \xC3\xA4";
  const std::vector<SyntaxRun> runs = syntax->highlighter("c.lang")->highlightLine(line);
  // With no runs the loop below would check nothing and pass.
  ASSERT_FALSE(runs.empty());
  for (const SyntaxRun& run : runs) {
    // Must hold before the edges are looked at, since they index into the line.
    ASSERT_LE(run.begin + run.length, line.size());
    // The later bytes of a UTF-8 character have 10 as their top two bits. In ü, C3 BC, an edge
    // before C3 passes (C3 & C0 is C0) and one before BC fails (BC & C0 is 80). An edge at the
    // line's end has no byte to test and is let through first.
    for (const std::size_t edge : {run.begin, run.begin + run.length})
      EXPECT_TRUE(edge == line.size() || (static_cast<unsigned char>(line[edge]) & 0xC0) != 0x80)
          << "a run's edge at " << edge << " inside a character";
  }
  EXPECT_EQ(classOf(runs, line,
                    "\"Gr\xC3\xBC\xC3\x9F"
                    "e\""),
            SyntaxClass::String);
}

TEST_F(SourceHighlight, TheLanguageComesFromTheNameElseTheFirstLine) {
  struct Case {
    std::string fileName;
    std::string firstLine;
    std::string definition;
  };
  // The first case sets name against first line: prog.c stays C in spite of its python3 line.
  // Without a telling name the interpreter counts, found behind env and with options after it, or
  // an editor's mode line. An empty result means that no language was recognised.
  const Case cases[] = {
      {"src/prog.c", "#!/usr/bin/env python3", "c.lang"},
      {"lib/tool.py", "", "python.lang"},
      {"include/list.h", "", "cpp.lang"},
      {"Makefile", "all:", "makefile.lang"},
      {"bin/tool", "#!/usr/bin/env python3", "python.lang"},
      {"bin/run", "#!/bin/sh -e", "sh.lang"},
      {"", "#!/usr/bin/perl -w", "perl.lang"},
      {"notes", "/* -*- mode: C++ -*- */", "cpp.lang"},
      {"README", "Hello", ""},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(syntax->definitionFor(c.fileName, c.firstLine), c.definition) << c.fileName << " / " << c.firstLine;
}

TEST_F(SourceHighlight, ALanguageIsNamedAsTheLibraryNamesIt) {
  EXPECT_EQ(syntax->definitionNamed("c"), "c.lang");
  EXPECT_EQ(syntax->definitionNamed("py"), "python.lang");
  EXPECT_EQ(syntax->definitionNamed("python"), "python.lang");
  EXPECT_EQ(syntax->definitionNamed("klingon"), "");
  EXPECT_EQ(syntax->definitionNamed(""), "");
  // Asked for after the failed lookups above, so that an entry they left behind would show in the
  // list.
  const std::vector<std::string> names = syntax->languageNames();
  EXPECT_EQ(std::find(names.begin(), names.end(), "klingon"), names.end()) << "a name looked up stays unknown";
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name : {"c", "cpp", "python", "sh", "java"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_GT(names.size(), 100u);
}

}  // namespace
}  // namespace seitwerk
