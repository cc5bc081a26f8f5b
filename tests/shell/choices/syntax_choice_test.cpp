// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax highlighting as the call and the variables choose it: off unless asked for,
// auto, or a language of the library's; an unknown name refused with every name it knows,
// a missing module with where it was looked for.

#include "shell/choices/syntax_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/os/environment.h"
#include "shell/command_line.h"
#include "support/doubles/map_environment.h"
#include "support/program_end_capture.h"

namespace seitwerk {
namespace {

// What the choice makes of the call and the variables, built as the program builds it:
// "aus", "auto", the definition of a language named, or the refusal.
std::string chosen(const std::vector<std::string>& options, const std::map<std::string, std::string>& variables) {
  // The first word stands for the program's name, as in argv; the options start after it.
  std::vector<std::string> arguments{"seitwerk"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto parsed = parseCommandLine(arguments);
  // A refusal by the parser comes back bare, without the "status" in front that an ended program
  // gets below, so a row shows which of the two steps refused.
  if (const auto* refused = std::get_if<UsageError>(&parsed)) return refused->message;
  const CommandLine& line = std::get<CommandLine>(parsed);
  const MapEnvironment process(variables);
  // The options lie over the variables: --syntax AUS with SEITWERK_SYNTAX=python gives "aus".
  const OverlayEnvironment environment(process, line.environment, line.origins);
  SourceSyntax syntax;
  // syntax is declared outside the lambda so that the value outlives the call; when chooseSyntax
  // ends the program, the end is turned into text instead of leaving the test.
  if (const auto end = testing::endOf([&] { syntax = chooseSyntax(environment); }))
    return "status " + std::to_string(end->status()) + ": " + end->consoleText();
  // "aus, loaded" and "not loaded" are results no test expects: they show up as a mismatch when
  // the mode and the loaded library disagree.
  if (syntax.mode == SyntaxMode::Off) return syntax.highlighting ? "aus, loaded" : "aus";
  if (!syntax.highlighting) return "not loaded";
  return syntax.mode == SyntaxMode::Auto ? "auto" : syntax.definition;
}

TEST(SyntaxChoice, OffUnlessAskedForElseAutoOrALanguageOfTheLibrarys) {
  struct Case {
    std::vector<std::string> options;
    std::map<std::string, std::string> variables;
    std::string result;
  };
  // An empty variable counts as off, but an empty value given to --syntax is a usage error. The
  // words aus and auto are taken in any case, a language's name is not: c gives c.lang and C gives
  // cpp.lang.
  const Case cases[] = {
      {{}, {}, "aus"},
      {{}, {{"SEITWERK_SYNTAX", ""}}, "aus"},
      {{"--syntax", "AUS"}, {{"SEITWERK_SYNTAX", "python"}}, "aus"},
      {{"--highlight", "off"}, {}, "aus"},
      {{"--syntax", "Auto"}, {}, "auto"},
      {{}, {{"SEITWERK_SYNTAX", "auto"}}, "auto"},
      {{"--syntax", "python"}, {}, "python.lang"},
      {{"--highlight=py"}, {}, "python.lang"},
      {{}, {{"SEITWERK_SYNTAX", "c"}}, "c.lang"},
      {{}, {{"SEITWERK_SYNTAX", "C"}}, "cpp.lang"},
      {{"--syntax", ""},
       {},
       "seitwerk: ungültiger Wert \"\" für --syntax (erlaubt: aus, auto oder eine Sprache wie c oder python)\n"
       "Aufruf: seitwerk [OPTIONEN] [DATEI]; mehr mit \"seitwerk --help\".\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chosen(c.options, c.variables), c.result)
        << (c.options.empty() ? "" : c.options.front()) << " " << c.variables.size();
}

TEST(SyntaxChoice, AnUnknownLanguageIsRefusedWithEveryNameTheLibraryKnows) {
  // The names come in character-code order, capitals first, hence H before ac.
  const std::string front =
      "status 2: seitwerk: --syntax \"klingon\" ist nicht verwendbar: erlaubt sind aus, auto und "
      "die Sprachen C, F77, F90, H, ac, ada, ";
  const std::string refused = chosen({"--syntax", "klingon"}, {});
  EXPECT_EQ(refused.substr(0, front.size()), front) << refused;
  // The commas around a name make it match a whole entry: a bare "c" would be found inside "ac".
  for (const char* name : {", c, ", ", cpp, ", ", python, ", ", sh, "})
    EXPECT_NE(refused.find(name), std::string::npos) << name;
  EXPECT_TRUE(refused.ends_with(", zsh.\n")) << refused;
  // At the front of the message klingon is followed by a quotation mark, so with a comma it could
  // be found as a list entry alone.
  EXPECT_EQ(refused.find("klingon,"), std::string::npos) << "the name refused is no language of the list";
  const std::string fromVariable = chosen({}, {{"SEITWERK_SYNTAX", "Python"}});
  // rfind from position 0 can match at the very start and nowhere else, so this tests a prefix.
  EXPECT_EQ(
      fromVariable.rfind("status 2: seitwerk: SEITWERK_SYNTAX=\"Python\" ist nicht verwendbar: erlaubt sind aus, "
                         "auto und die Sprachen ",
                         0),
      0u)
      << "a language's name is the library's, in its case: " << fromVariable;
}

TEST(SyntaxChoice, TheModuleIsLoadedOnlyWhenAskedForAndAMissingOneIsRefused) {
  const std::string missing = "/nonexistent/seitwerk-syntax.so";
  // The same missing path is harmless here and refused below; the one difference is that --syntax
  // asks for highlighting.
  EXPECT_EQ(chosen({}, {{"SEITWERK_SYNTAX_MODUL", missing}}), "aus") << "off: no module looked for";
  EXPECT_EQ(chosen({"--syntax", "auto"}, {{"SEITWERK_SYNTAX_MODUL", missing}}),
            "status 2: seitwerk: Für --syntax fehlt das Modul seitwerk-syntax.so (gesucht: " + missing +
                "). Es braucht das Debian-Paket libsource-highlight4v5 (ab Debian 13 "
                "libsource-highlight4t64); ohne --syntax geht der Druck ohne es.\n");
}

}  // namespace
}  // namespace seitwerk
