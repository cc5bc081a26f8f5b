// SPDX-License-Identifier: GPL-3.0-or-later
// The highlighting module: a shared object of its own, so that GNU Source-highlight is
// mapped only into a program that highlights. Its one entry point reads the library's
// definitions and hands out the highlighting; the program loads it in
// loadSyntaxHighlighting().

#include <exception>
#include <string>

#include "platform/syntax/source_highlight_syntax.h"
#include "platform/syntax/syntax_module_entry.h"
#include "platform/text/translation.h"

extern "C" __attribute__((visibility("default"))) seitwerk::SyntaxHighlighting* SEITWERK_SYNTAX_MODULE_ENTRY(
    std::string* message) {
  try {
    return new seitwerk::SourceHighlightSyntax();
  } catch (const std::exception& failed) {
    *message = std::string(seitwerk::tr("seitwerk: Die Sprachdefinitionen von Source-highlight können nicht gelesen "
                                        "werden: ")) +
               failed.what() + "\n";
  }
  return nullptr;
}
