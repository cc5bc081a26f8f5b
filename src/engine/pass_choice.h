// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which passes of a two-pass run go to the printer. A job printed one pass at a time
// (the operator turns the stack between two calls of the program) prints each pass as
// a run of its own; a one-pass run has only a first pass.

namespace seitwerk {

enum class PassChoice { Both, FirstOnly, SecondOnly };

// Whether the pass (0 the first) goes to the printer.
constexpr bool printsPass(PassChoice passes, unsigned pass) {
  return passes == PassChoice::Both || (passes == PassChoice::FirstOnly) == (pass == 0);
}

}  // namespace seitwerk
