#include "support/pcl_interpreter.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {

std::string pclInterpreter() {
  namespace fs = std::filesystem;
  const fs::path root = SEITWERK_SOURCE_DIR;
  // A worktree under wt/ of the project's directory finds the tools two levels up.
  for (const fs::path& tools : {root.parent_path() / "shared/tools", root.parent_path().parent_path() / "shared/tools"}) {
    const fs::path gpcl6 = tools / "gpcl6";
    if (::access(gpcl6.c_str(), X_OK) == 0) return gpcl6.string();
  }
  return {};
}

int pclPageCount(const std::string& bytes, const std::string& paper) {
  const std::string gpcl6 = pclInterpreter();
  if (gpcl6.empty()) return -1;
  TemporaryDirectory directory;
  directory.write("job.pcl", bytes);
  int status = 0;
  const std::string output =
      commandOutput("'" + gpcl6 + "' -dNOPAUSE -dBATCH -sDEVICE=bbox -J\"@PJL SET PAPER=" + paper + "\" '" +
                        directory.file("job.pcl") + "' 2>&1",
                    &status);
  if (status != 0) return -1;
  int pages = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) pages += line.starts_with("%%BoundingBox");
  return pages;
}

}  // namespace seitwerk::testing
