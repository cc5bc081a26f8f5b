// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PCL 5 printer makes of a job's bytes, read by GhostPCL's gpcl6 from the shared
// test tools (../shared/tools/gpcl6 from the project's root, or from the root of the
// checkout a worktree belongs to): the pages it prints, and the text of each.

#include <string>
#include <vector>

namespace seitwerk::testing {

// The interpreter's path; empty when it is nowhere to be found.
std::string pclInterpreter();

// The pages the bytes give on the paper ("A4" or "LETTER"); -1 when they cannot be read.
int pclPageCount(const std::string& bytes, const std::string& paper = "A4");

// The text of every landscape page the bytes give on A4, its rows in print order, each
// row's characters (UTF-8) without the blanks; empty rows are left out.
std::vector<std::vector<std::string>> pclLandscapeText(const std::string& bytes);

}  // namespace seitwerk::testing
