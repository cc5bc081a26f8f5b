// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sentence that tells the operator of the characters a printer could not print:
// how many, and the first few of them. The command line says it on standard error, the
// menu in a message box at the end of the run.

#include <cstddef>
#include <string>

namespace seitwerk {

inline constexpr std::size_t kNamedUnprintable = 5;

// "3 Zeichen sind auf diesem Drucker nicht druckbar (€ ∑ 日)" in UTF-8, the first
// kNamedUnprintable different characters named in their order; empty for none.
std::string unprintableSentence(const std::u32string& unprintable);

}  // namespace seitwerk
