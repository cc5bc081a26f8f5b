// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_options.h"

#include <cctype>
#include <utility>

namespace seitwerk {

namespace {

// Splits an argument into option flags and a file name. The option words are cut out of one
// working copy of the text, WRAP=n first and then the table of plain words, and what remains is
// trimmed to the file name. A word counts only after a blank, so an argument that is just PLAIN
// names a file. Only the text is folded to capitals, so the words searched for must be given in
// capitals.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool matchesAt(const std::string& text, std::size_t at, std::string_view word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upper(text[at + i]) != word[i]) return false;
  return true;
}

// Takes every " WORD" that ends at a blank or the end of the text out of it.
bool takeWord(std::string& text, std::string_view word) {
  bool found = false;
  for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
    const std::size_t start = blank + 1;
    const std::size_t end = start + word.size();
    // The test for a blank or the end keeps longer words whole: "a PLAINTEXT" loses nothing.
    while (matchesAt(text, start, word) && (end == text.size() || text[end] == ' ')) {
      text.erase(start, word.size());
      found = true;
    }
  }
  return found;
}

// " WRAP=n": takes the word with its digits out and gives n.
std::optional<int> takeWrapColumn(std::string& text) {
  static constexpr std::string_view kWord = "WRAP=";
  std::optional<int> column;
  for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
    const std::size_t start = blank + 1;
    if (!matchesAt(text, start, kWord)) continue;
    std::size_t end = start + kWord.size();
    int value = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
      // Digits stop counting once the value has reached 10000, so a long number cannot overflow:
      // 1234567 gives 12345.
      if (value < 10000) value = value * 10 + (text[end] - '0');
      ++end;
    }
    // WRAP=70x stays in the text as part of the name. WRAP= without digits is taken and gives 0;
    // of several, the last counts.
    if (end < text.size() && text[end] != ' ') continue;
    text.erase(start, end - start);
    column = value;
  }
  return column;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

EditorOptions parseEditorOptions(std::string_view argument) {
  std::string text(argument);
  EditorOptions options;
  options.wrapColumn = takeWrapColumn(text);
  const std::pair<std::string_view, bool EditorOptions::*> words[] = {
      {"PLAIN", &EditorOptions::plain},
      {"NOSTATUS", &EditorOptions::noStatus},
      {"FULLSCREEN", &EditorOptions::fullScreen},
      {"NOBACKUP", &EditorOptions::noBackup},
      {"AUTOSAVE", &EditorOptions::autoSave},
      {"NOEDIT", &EditorOptions::noEdit},
      {"NORESIZE", &EditorOptions::noResize},
      {"NORESTORE", &EditorOptions::noRestore},
      {"NOCREATE", &EditorOptions::noCreate},
      {"RULER", &EditorOptions::ruler},
      {"SHOW", &EditorOptions::show},
      {"NOHELP", &EditorOptions::noHelp},
      {"WRAP", &EditorOptions::wrap},
  };
  for (const auto& [word, flag] : words) options.*flag = takeWord(text, word);
  // Must follow the loop, which assigns each flag and would put wrap back to false for WRAP=70
  // alone. The same holds for the two flags PLAIN switches on.
  if (options.wrapColumn) options.wrap = true;
  if (options.plain) options.noEdit = options.noCreate = true;
  options.fileName = trimmed(text);
  return options;
}

}  // namespace seitwerk
