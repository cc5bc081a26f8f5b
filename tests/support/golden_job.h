// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report that the printing tests print, and the golden printer files it gives in
// each mode (tests/e2e/golden), with the sizes of the setup and the reset around them.

#include <cstddef>
#include <string>

namespace seitwerk::testing {

inline const std::string kGoldenSetup = "\x1b(s3T\x1b&l1O\x1b(s5V\x1b(s16.67H\x1b&l9D\x1b(s2Q";
inline const std::string kGoldenReset =
    "\x1b&l0H\x1b"
    "E";
constexpr int kLinesPerSide = 67;

// 150 source lines (151 page lines once the long one is split: three pages and a blank
// one) with a tab, a form feed (removed, FormFeed is off), CP437 umlauts (bytes 81, E1,
// 84, 94, 8E) and a line of 100 characters.
std::string reportText();

// The golden file's bytes; empty when it is missing.
std::string readGolden(const std::string& name);
// Compares with the golden file (a test failure naming the first difference);
// SEITWERK_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const std::string& actual, const std::string& name);

// The offset after `sides` sheet sides of 67 lines that begin at `from`; npos when the
// bytes hold fewer lines.
std::size_t afterSides(const std::string& bytes, std::size_t from, int sides);

}  // namespace seitwerk::testing
