#pragma once
// What a PCL 5 printer makes of a job's bytes, read by GhostPCL's gpcl6 from the shared
// test tools (../shared/tools/gpcl6 from the project's root, or from the root of the
// checkout a worktree belongs to).

#include <string>

namespace seitwerk::testing {

// The interpreter's path; empty when it is nowhere to be found.
std::string pclInterpreter();

// The pages the bytes give on the paper ("A4" or "LETTER"); -1 when they cannot be read.
int pclPageCount(const std::string& bytes, const std::string& paper = "A4");

}  // namespace seitwerk::testing
