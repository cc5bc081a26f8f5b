// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry point of the highlighting module, shared by the module and the program that
// loads it. Its name carries the version of the interfaces in
// platform/syntax/syntax_highlighting.h, so that a module of another build is refused
// instead of called.
//
//   SyntaxHighlighting* SEITWERK_SYNTAX_MODULE_ENTRY(std::string* message)
// gives the highlighting (the caller owns it), or null with the German console text of
// why not (the library's definitions cannot be read) in *message.
//
// The module does not name the library among the ones it needs: the loader opens the
// library first, by its soname and for every module after it, so that a missing one is
// told with the package that brings it, and the program's package only recommends it.

#define SEITWERK_SYNTAX_MODULE_ENTRY seitwerk_syntax_highlighting_1
#define SEITWERK_SYNTAX_MODULE_ENTRY_NAME "seitwerk_syntax_highlighting_1"
// The module's file name, beside the program in the build tree and in the program's
// library directory once installed.
#define SEITWERK_SYNTAX_MODULE_FILE "seitwerk-syntax.so"
// The library the module is built on, and the Debian packages that bring it (Debian 12,
// and from 13 on).
#define SEITWERK_SYNTAX_LIBRARY "libsource-highlight.so.4"
#define SEITWERK_SYNTAX_LIBRARY_PACKAGE "libsource-highlight4v5"
#define SEITWERK_SYNTAX_LIBRARY_PACKAGE_NEXT "libsource-highlight4t64"
