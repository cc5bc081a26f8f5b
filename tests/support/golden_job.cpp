// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/golden_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace seitwerk::testing {

namespace {

// Builds a fixed German sample text and compares produced bytes with reference files in the source
// tree. expectGolden() reads the reference through readGolden(), or rewrites it when
// SEITWERK_UPDATE_GOLDEN is set. afterSides() finds positions in line-based output.
std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(SEITWERK_SOURCE_DIR) / "tests" / "e2e" / "golden" / name;
}

}  // namespace

std::string reportText() {
  std::string text;
  for (int line = 1; line <= 150; ++line) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d", line);
    // The special lines bring in a tab, a form feed, CP437 umlauts and 100 digits without a space.
    // Literals are split after a hex escape because it would swallow a following hex digit, such
    // as the c of "ckt".
    if (line == 10)
      text +=
          "\tEinger\x81"
          "ckt";
    else if (line == 20)
      text += "Vor dem Vorschub\fdanach";
    else if (line == 30)
      text +=
          "Umlaute: Gr\x81\xE1"
          "e aus M\x81nchen, \x84\x94\x8E";
    else if (line == 40)
      for (int i = 0; i < 100; ++i) text += static_cast<char>('0' + i % 10);
    else
      text += "Zeile " + std::string(number) + ": Der schnelle braune Fuchs springt.";
    text += "\r\n";
  }
  return text;
}

std::string readGolden(const std::string& name) {
  std::ifstream in(goldenPath(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void expectGolden(const std::string& actual, const std::string& name) {
  // Any value counts, even an empty one, and nothing is compared in this mode.
  if (std::getenv("SEITWERK_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(goldenPath(name), std::ios::binary) << actual;
    return;
  }
  const std::string golden = readGolden(name);
  // A file that can't be opened reads as empty, so both cases stop here.
  ASSERT_FALSE(golden.empty()) << goldenPath(name) << " is missing";
  if (actual == golden) return;
  // If one text is the start of the other, this ends at the shorter length and that excerpt is
  // empty.
  std::size_t at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  ADD_FAILURE() << name << ": " << actual.size() << " bytes, golden " << golden.size()
                << "; first difference at byte " << at << ": \"" << actual.substr(at, 40) << "\" against \""
                << golden.substr(at, 40) << "\"";
}

// Skips whole CRLF-ended lines and returns the offset after the last; npos if the lines run out,
// from itself for 0 sides.
std::size_t afterSides(const std::string& bytes, std::size_t from, int sides) {
  std::size_t at = from;
  for (int line = 0; line < sides * kLinesPerSide; ++line) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) return std::string::npos;
    at = end + 2;
  }
  return at;
}

}  // namespace seitwerk::testing
