// SPDX-License-Identifier: GPL-3.0-or-later
// Built where KSyntaxHighlighting's headers were not found: nothing to time.
#include "ksyntax_timing.h"

namespace seitwerk::bench {

std::optional<std::size_t> ksyntaxLanguages() { return std::nullopt; }

std::optional<KSyntaxPass> ksyntaxHighlightAll(const std::string&, std::string_view, int) { return std::nullopt; }

}  // namespace seitwerk::bench
