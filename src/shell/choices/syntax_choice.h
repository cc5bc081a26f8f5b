// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sources' syntax highlighting, from SEITWERK_SYNTAX (set by --syntax as well): aus
// (the default, also for unset or empty), auto (each source in the language its name or
// first line tells), or the name of a language as the highlighting library names it
// ("c", "cpp", "python", ...; "C" is C++). For any but aus the highlighting module is
// loaded, from SEITWERK_SYNTAX_MODUL when that names a file (for tests), else from its
// places; a missing module or library is refused with what is missing, a name the
// library does not know with the names it knows, before the printer is opened.

#include "engine/source_syntax.h"
#include "platform/os/environment.h"

namespace seitwerk {

SourceSyntax chooseSyntax(const Environment& environment);

}  // namespace seitwerk
