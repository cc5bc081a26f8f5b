// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PCL 5 printer makes of a job's bytes, read by GhostPCL's gpcl6 from the shared
// test tools (../shared/tools/gpcl6 from the project's root, or from the root of the
// checkout a worktree belongs to): the pages it prints, and the text of each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seitwerk::testing {

// The interpreter's path; empty when it is nowhere to be found.
std::string pclInterpreter();

// Empty where the interpreter is found; else a message that names it and where it was
// looked for.
std::string pclInterpreterMissing();

// Whether a missing interpreter fails a test instead of skipping it:
// SEITWERK_REQUIRE_PCL_INTERPRETER=1, as CI sets it, so that CI never skips it silently.
bool pclInterpreterRequired();

}  // namespace seitwerk::testing

// Skips a test that needs the interpreter where it is missing (Debian does not package
// it), or fails it where it is required.
#define SEITWERK_NEED_PCL_INTERPRETER()                                                               \
  do {                                                                                                \
    if (const std::string missing = ::seitwerk::testing::pclInterpreterMissing(); !missing.empty()) { \
      if (::seitwerk::testing::pclInterpreterRequired()) FAIL() << missing;                           \
      GTEST_SKIP() << missing;                                                                        \
    }                                                                                                 \
  } while (false)

namespace seitwerk::testing {

// The pages the bytes give on the paper ("A4" or "LETTER"); -1 when they cannot be read.
int pclPageCount(const std::string& bytes, const std::string& paper = "A4");

// The text of every landscape page the bytes give on the paper (A4 or LETTER), its rows
// in print order, each row's characters (UTF-8) without the blanks; empty rows are left
// out.
std::vector<std::vector<std::string>> pclLandscapeText(const std::string& bytes, const std::string& paper = "A4");

}  // namespace seitwerk::testing
