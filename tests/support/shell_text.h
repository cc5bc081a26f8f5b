// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts the end-to-end tests build their shell commands from and read their files
// back as: a word quoted for sh, and a file's whole bytes.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace seitwerk::testing {

// The word in single quotes, a quote inside it closed, escaped and opened again.
inline std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// The file's bytes as they are; empty for a file that cannot be read.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace seitwerk::testing
