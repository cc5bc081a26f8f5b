// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The highlighting module (GNU Source-highlight and its language definitions), loaded
// when a run asks for syntax highlighting and only then: a program that prints plain
// text never maps that library. The module is looked for in the program's library
// directory (lib/seitwerk beside the program's bin/), beside the program (the build
// tree), and in the build tree the program was built in.

#include <memory>
#include <string>
#include <vector>

#include "platform/syntax/syntax_highlighting.h"
#include "platform/syntax/syntax_module_entry.h"

namespace seitwerk {

// The module's places, in the order they are tried.
std::vector<std::string> syntaxModuleCandidates();

// Opens the library (by its soname unless another is given), then the module from the
// first of the places that holds it, and hands out its highlighting, which keeps both
// loaded. Throws ProgramEnd (status 2) with a German message when the module or the
// library is missing (naming the Debian package that brings it) or cannot be loaded, or
// the language definitions cannot be read.
std::shared_ptr<SyntaxHighlighting> loadSyntaxHighlighting(
    const std::vector<std::string>& places = syntaxModuleCandidates(),
    const std::string& library = SEITWERK_SYNTAX_LIBRARY);

}  // namespace seitwerk
