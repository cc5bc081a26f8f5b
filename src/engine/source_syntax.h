// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the sources of a job are highlighted (SEITWERK_SYNTAX): not at all (the default,
// every source as it is), each in the language its name or its first line tells, or
// every one in the language named.

#include <memory>
#include <string>

#include "platform/syntax/syntax_highlighting.h"

namespace seitwerk {

enum class SyntaxMode { Off, Auto, Named };

struct SourceSyntax {
  SyntaxMode mode = SyntaxMode::Off;
  std::string definition;  // Named: the language's definition, as the highlighting names it
  std::shared_ptr<const SyntaxHighlighting> highlighting;  // loaded unless Off
};

}  // namespace seitwerk
