// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Syntax highlighting of a source text, line by line: each line's runs of keywords,
// comments, strings and the rest, with the look the highlighting library's style gives
// each class (keywords bold and comments italic whatever the style says).
//
// The highlighting itself (GNU Source-highlight) lives in a module of its own that is
// loaded only when a run asks for it (loadSyntaxHighlighting in
// platform/syntax/syntax_module_loader.h); these interfaces are all the rest of the
// program sees of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

// The classes a run can be of; a library's finer ones fall into the nearest.
enum class SyntaxClass { Keyword, Comment, String, Number, Type, Preprocessor, Symbol, Function, Other };

struct SyntaxColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const SyntaxColour&) const = default;
};

// How a run prints. The colour is for an output that prints colour.
struct SyntaxLook {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<SyntaxColour> colour;
  bool operator==(const SyntaxLook&) const = default;
};

// One highlighted run of a line: bytes [begin, begin + length) of its UTF-8, beginning
// and ending between characters. The bytes between runs are plain text.
struct SyntaxRun {
  std::size_t begin = 0;
  std::size_t length = 0;
  SyntaxClass kind = SyntaxClass::Other;
  SyntaxLook look;
  bool operator==(const SyntaxRun&) const = default;
};

// The lines of one source, in their order: a comment or a string still open at a line's
// end goes on in the next.
class LineHighlighter {
 public:
  virtual ~LineHighlighter() = default;
  // The runs of the line (without its line end), in their order.
  virtual std::vector<SyntaxRun> highlightLine(std::string_view line) = 0;
};

// What the module gives: the languages the library knows, and highlighters for them. It
// outlives every highlighter it makes. A language is named by its definition, as the
// library names it ("c.lang").
class SyntaxHighlighting {
 public:
  virtual ~SyntaxHighlighting() = default;
  // The names a language can be given by ("c", "cpp", "py", "python", ...), sorted.
  virtual std::vector<std::string> languageNames() const = 0;
  // The definition of the language of that name, as languageNames() spells it; empty
  // for a name that is none.
  virtual std::string definitionNamed(const std::string& name) const = 0;
  // The definition for a source: from the file's name (its extension, or the whole name
  // such as "Makefile"), else from its first line (a "#!" line, an Emacs mode line
  // "-*- mode: python -*-"); empty when neither tells.
  virtual std::string definitionFor(const std::string& fileName, std::string_view firstLine) const = 0;
  // A highlighter for one source in the language of that definition.
  virtual std::unique_ptr<LineHighlighter> highlighter(const std::string& definition) const = 0;
};

}  // namespace seitwerk
