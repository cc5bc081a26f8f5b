// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Times KDE's KSyntaxHighlighting (the engine of Kate, libkf5syntaxhighlighting5) on a
// text, line by line as the print would ask for it, so that syntax_bench can set it
// beside the module on GNU Source-highlight. Built where the library's headers were
// found; elsewhere every answer is none.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace seitwerk::bench {

struct KSyntaxPass {
  double seconds = 0;
  std::size_t highlighted = 0;  // bytes in runs of a format other than the plain text's
};

// The number of languages the library's repository holds; none without the library.
std::optional<std::size_t> ksyntaxLanguages();

// Highlights the text in the language the library names so ("C", "Python"), in as many
// threads, each with its own repository and highlighter on its share of the lines
// (each share begins in the language's first state); none without the library or the
// language.
std::optional<KSyntaxPass> ksyntaxHighlightAll(const std::string& language, std::string_view text, int threads);

}  // namespace seitwerk::bench
