// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/syntax_choice.h"

#include <string>
#include <vector>

#include "platform/syntax/syntax_module_loader.h"
#include "platform/text/translation.h"
#include "shell/choices/setting_refusal.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

namespace {

// Turns the syntax setting into a SourceSyntax. chooseSyntax goes by the index of the setting's
// word: 0 returns the default choice before any module is loaded, 1 loads the module and leaves
// the language to each source, and a value that is neither is looked up as a language in the
// loaded module. The load has to come before that lookup, as the module supplies the names.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::shared_ptr<const SyntaxHighlighting> loadModule(const Environment& environment) {
  const std::string module = environment.value("SEITWERK_SYNTAX_MODUL");
  return module.empty() ? loadSyntaxHighlighting() : loadSyntaxHighlighting({module});
}

}  // namespace

SourceSyntax chooseSyntax(const Environment& environment) {
  const WordSetting& setting = setting_words::kSyntax;
  const std::string value = environment.value(setting.variable);
  const std::optional<std::size_t> word = value.empty() ? setting.unset : wordIndex(setting, value);
  SourceSyntax syntax;
  if (word == 0) return syntax;
  syntax.highlighting = loadModule(environment);
  if (word == 1) {
    syntax.mode = SyntaxMode::Auto;
    return syntax;
  }
  syntax.mode = SyntaxMode::Named;
  // The value goes in as written, not lowered: "c" and "C" are two different languages.
  syntax.definition = syntax.highlighting->definitionNamed(value);
  if (syntax.definition.empty())
    refuseSetting(environment, setting.variable,
                  tr("erlaubt sind ") + joined(shownWords(setting)) + tr(" und die Sprachen ") +
                      joined(syntax.highlighting->languageNames()));
  return syntax;
}

}  // namespace seitwerk
