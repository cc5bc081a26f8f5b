// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/poppler.h"

#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>

namespace seitwerk::testing {

namespace {

// Runs the poppler command line tools through the shell and turns their printed text into values.
// Paths are put in single quotes for the shell, commandOutput() collects what the tool prints, and
// linesOf() cuts it into lines for the parsers. A tool that prints nothing leaves the parsers with
// zeros or empty lists.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline yields no extra line after a final LF: "a\r\nb\n" gives "a" and "b".
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string commandOutput(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  // Reads until end of file before pclose, so that the command can write all its output. Only
  // standard output comes through the pipe; a caller that wants errors adds 2>&1.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int result = ::pclose(pipe);
  // A command ended by a signal has no exit status and is reported as -1.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

std::string popplerMissing() {
  for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext"}) {
    int status = 0;
    commandOutput(std::string("command -v ") + tool + " >/dev/null 2>&1", &status);
    if (status != 0) return std::string(tool) + " (poppler-utils) is not installed";
  }
  return "";
}

PdfInfo pdfInfo(const std::string& path) {
  PdfInfo info;
  for (const std::string& line : linesOf(commandOutput("pdfinfo " + quoted(path) + " 2>/dev/null"))) {
    // The label is 6 characters long, and stoi skips the blanks that follow: "Pages:   3" gives 3.
    if (line.starts_with("Pages:")) info.pages = std::stoi(line.substr(6));
    // "Page size:" takes 10 characters; from "Page size: 595 x 842 pts" the scan takes 595 and 842
    // and ignores the rest.
    if (line.starts_with("Page size:")) std::sscanf(line.c_str() + 10, " %lf x %lf", &info.width, &info.height);
  }
  return info;
}

// pdffonts prints two heading lines, then one line a font whose last columns are
// emb, sub, uni, the object number and the generation.
std::vector<PdfFontRow> pdfFonts(const std::string& path) {
  std::vector<PdfFontRow> fonts;
  const std::vector<std::string> lines = linesOf(commandOutput("pdffonts " + quoted(path) + " 2>/dev/null"));
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream words(lines[i]);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    // The type can be several words, as in "CID TrueType", so the columns are counted from the
    // end. With 9 words, emb, sub and uni are words 4, 5 and 6, before the object number and the
    // generation. Shorter lines are skipped, which keeps those indexes clear of the name.
    if (word.size() < 6) continue;
    const std::size_t n = word.size();
    fonts.push_back({word[0], word[n - 5] == "yes", word[n - 4] == "yes", word[n - 3] == "yes"});
  }
  return fonts;
}

std::vector<std::string> pdfFixedText(const std::string& path, int page, double pitch) {
  const std::string p = std::to_string(page);
  std::vector<std::string> lines = linesOf(commandOutput("pdftotext -q -layout -fixed " + std::to_string(pitch) +
                                                         " -f " + p + " -l " + p + " " + quoted(path) + " -"));
  // The page break (a form feed) that ends the page.
  while (!lines.empty() && (lines.back().empty() || lines.back() == "\f")) lines.pop_back();
  return lines;
}

std::string pdfSides(const std::string& path) {
  static const std::regex kHeader("-- +([0-9]+) --");
  std::string sides;
  // Each page is converted by itself, so that its headers stay together. A page without any gives
  // "[]" and keeps its place in the sequence.
  for (int page = 1; page <= pdfInfo(path).pages; ++page) {
    const std::string text = commandOutput("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                           std::to_string(page) + " '" + path + "' -");
    std::string numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kHeader); it != std::sregex_iterator(); ++it)
      numbers += (numbers.empty() ? "" : " | ") + (*it)[1].str();
    sides += (sides.empty() ? "[" : ", [") + numbers + "]";
  }
  return sides;
}

}  // namespace seitwerk::testing
