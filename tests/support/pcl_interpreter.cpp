// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pcl_interpreter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/other_user.h"
#include "support/poppler.h"
#include "support/temporary_directory.h"

namespace seitwerk::testing {

namespace {

namespace fs = std::filesystem;

// Runs gpcl6 on a job's bytes from a temporary file, with the bbox device to count pages or the
// text device to read them. The file names built here must match the page%03d.txt pattern handed
// to gpcl6, so page 7 is page007.txt. Each text page then goes through turnedPage(), which puts
// its rows back in print order.
std::string pageName(int page) {
  char name[32];
  std::snprintf(name, sizeof name, "page%03d.txt", page);
  return name;
}

// UTF-8 characters, so that a glyph is one cell.
std::vector<std::string> charactersOf(const std::string& line) {
  std::vector<std::string> characters;
  for (const char c : line) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and join the cell before; one at the
    // start of a line gets a cell of its own.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !characters.empty())
      characters.back().push_back(c);
    else
      characters.emplace_back(1, c);
  }
  return characters;
}

// The text device writes a landscape page turned: each printed row is a column, read
// from the last line up, and the first printed row is the rightmost column.
std::vector<std::string> turnedPage(const std::vector<std::string>& lines) {
  // The lines "dB" and "cA" give the rows "AB" and "cd": the last column first, each read from the
  // bottom line up.
  std::vector<std::vector<std::string>> cells;
  std::size_t width = 0;
  for (const std::string& line : lines) {
    cells.push_back(charactersOf(line));
    width = std::max(width, cells.back().size());
  }
  std::vector<std::string> rows;
  // The test comes before the decrement, so the unsigned index runs from width - 1 down to 0, and
  // a page of width 0 gives no rows.
  for (std::size_t column = width; column-- > 0;) {
    std::string row;
    for (auto line = cells.rbegin(); line != cells.rend(); ++line)
      if (column < line->size() && (*line)[column] != " ") row += (*line)[column];
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// A worktree under wt/ of the project's directory finds the tools two levels up.
std::vector<fs::path> interpreterPlaces() {
  const fs::path root = SEITWERK_SOURCE_DIR;
  return {root.parent_path() / "shared/tools/gpcl6", root.parent_path().parent_path() / "shared/tools/gpcl6"};
}

}  // namespace

std::string pclInterpreter() {
  // The first executable candidate wins, so the order of interpreterPlaces() is the order of
  // preference.
  for (const fs::path& gpcl6 : interpreterPlaces())
    if (::access(gpcl6.c_str(), X_OK) == 0) return gpcl6.string();
  return {};
}

std::string pclInterpreterMissing() {
  if (!pclInterpreter().empty()) return {};
  std::string places;
  for (const fs::path& gpcl6 : interpreterPlaces()) places += (places.empty() ? "" : " or ") + gpcl6.string();
  return "needs gpcl6 (GhostPCL, a PCL 5 interpreter that Debian does not package), looked for at " + places;
}

bool pclInterpreterRequired() {
  // Only the exact value "1" counts; unset, "0" or "yes" leave the interpreter optional.
  const char* required = std::getenv("SEITWERK_REQUIRE_PCL_INTERPRETER");
  return required != nullptr && std::string(required) == "1";
}

int pclPageCount(const std::string& bytes, const std::string& paper) {
  const std::string gpcl6 = pclInterpreter();
  if (gpcl6.empty()) return -1;
  TemporaryDirectory directory;
  directory.write("job.pcl", bytes);
  int status = 0;
  // The bbox device reports on standard error, so 2>&1 is needed to get its lines into the output.
  const std::string output = commandOutput("'" + gpcl6 + "' -dNOPAUSE -dBATCH -sDEVICE=bbox -J\"@PJL SET PAPER=" +
                                               paper + "\" '" + directory.file("job.pcl") + "' 2>&1",
                                           &status);
  if (status != 0) return -1;
  int pages = 0;
  std::istringstream lines(output);
  // Counts one line a page: the %%HiResBoundingBox line that the device also writes does not begin
  // with this prefix.
  for (std::string line; std::getline(lines, line);) pages += line.starts_with("%%BoundingBox");
  return pages;
}

// The text device writes every page into a file of its own.
std::vector<std::vector<std::string>> pclLandscapeText(const std::string& bytes, const std::string& paper) {
  TemporaryDirectory directory;
  directory.write("job.pcl", bytes);
  commandOutput(shellQuoted(pclInterpreter()) + " -dNOPAUSE -dBATCH -dQUIET -sDEVICE=txtwrite -J'@PJL SET PAPER=" +
                paper + "' -o " + shellQuoted(directory.file("page%03d.txt")) + " " +
                shellQuoted(directory.file("job.pcl")) + " 2>&1");
  std::vector<std::vector<std::string>> pages;
  // Pages are numbered from 1, and the first missing file ends the list; when gpcl6 wrote none,
  // the result is empty.
  for (int page = 1; fs::exists(directory.file(pageName(page))); ++page)
    pages.push_back(turnedPage(linesOf(directory.read(pageName(page)))));
  return pages;
}

}  // namespace seitwerk::testing
