// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/setting_words.h"

#include <algorithm>

#include "platform/text/ascii_text.h"
#include "platform/text/translation.h"
#include "shell/choices/setting_refusal.h"

namespace seitwerk {

// Matches a setting's value against its words and words the refusal when none fits. readWord takes
// the value from the environment, lets wordIndex find it, and otherwise hands the text of
// allowedWords to refuseSetting, which does not return. The index is the only result the choosers
// see, so a word's position is its meaning, and the German and English lists must stay in step.
const std::vector<const WordSetting*>& setting_words::all() {
  static const std::vector<const WordSetting*> settings = {
      &kPcl,    &kPaper,       &kCharacters, &kFormat,     &kControlCodes, &kDuplex, &kStack,  &kTabs,
      &kHeader, &kLineNumbers, &kWrap,       &kPagesASide, &kOverstrike,   &kAnsi,   &kColour, &kFrames};
  return settings;
}

std::string settingName(const std::string& variable) {
  constexpr std::string_view kPrefix = "SEITWERK_";
  return variable.starts_with(kPrefix) ? variable.substr(kPrefix.size()) : variable;
}

std::optional<std::size_t> wordIndex(const WordSetting& setting, std::string_view value) {
  // Only the value is lowered, so a word, English word or alias written with a capital in the
  // tables would never match.
  const std::string word = lowered(value);
  // An empty English slot must not match an empty value: without the test for it, "" would be
  // taken as index 0 of kDuplex.
  for (std::size_t k = 0; k < setting.words.size(); ++k)
    if (setting.words[k] == word || (k < setting.english.size() && !word.empty() && setting.english[k] == word))
      return k;
  // Aliases carry their own index: for kWrap "0" gives 2, the same as "aus".
  for (const auto& [alias, index] : setting.aliases)
    if (alias == word) return index;
  return std::nullopt;
}

std::vector<std::string> shownWords(const WordSetting& setting) {
  // The catalogue names its language by this text.
  const bool english = std::string_view(tr("Sprache", "de")) == "en";
  std::vector<std::string> words = setting.words;
  // With German messages the loop ends before its first step and the German words stay; an empty
  // English slot keeps the German word too.
  for (std::size_t k = 0; english && k < words.size() && k < setting.english.size(); ++k)
    if (!setting.english[k].empty()) words[k] = setting.english[k];
  return words;
}

std::string allowedWords(const WordSetting& setting) {
  const std::vector<std::string> words = shownWords(setting);
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k)
    text += (k == 0 ? "" : k + 1 == words.size() ? tr(" und ") : ", ") + words[k];
  return text;
}

std::size_t readWord(const Environment& environment, const WordSetting& setting) {
  const std::string value = environment.value(setting.variable);
  if (value.empty()) return setting.unset;
  if (const auto index = wordIndex(setting, value)) return *index;
  refuseSetting(environment, setting.variable, tr("erlaubt sind ") + allowedWords(setting));
}

}  // namespace seitwerk
