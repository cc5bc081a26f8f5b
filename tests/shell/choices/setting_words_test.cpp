// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/setting_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/os/environment.h"
#include "platform/paper/paper_size.h"
#include "platform/text/ascii_text.h"
#include "shell/choices/listing_choice.h"
#include "shell/choices/paper_path_choice.h"
#include "shell/choices/printer_choice.h"
#include "shell/choices/source_encoding_choice.h"
#include "shell/choices/source_reading_choice.h"
#include "shell/command_line.h"
#include "support/doubles/map_environment.h"
#include "support/program_end_capture.h"

namespace seitwerk {
namespace {

using Choice = std::function<std::string(const Environment&)>;
using Variables = std::map<std::string, std::string>;

// What a choice makes of the call and the variables, with the environment built as the
// program builds it: the options in front of the variables.
std::string chosen(const std::vector<std::string>& options, const Variables& variables, const Choice& choice) {
  // The parser expects the program's name in front, as in the arguments of main.
  std::vector<std::string> arguments{"seitwerk"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto parsed = parseCommandLine(arguments);
  // The parser's refusal, a ProgramEnd's console text and the choice's result all come back as one
  // string, so the tests compare them in the same way.
  if (const auto* refused = std::get_if<UsageError>(&parsed)) return refused->message;
  const CommandLine& line = std::get<CommandLine>(parsed);
  const MapEnvironment process(variables);
  // line.origins carries what a refusal calls the source of a word: a word given as an option is
  // reported as --duplex "JA" and not as SEITWERK_DUPLEX="JA".
  const OverlayEnvironment environment(process, line.environment, line.origins);
  // The choice runs once to see whether it ends the program and again for its result, so a choice
  // passed in here must give the same answer twice and have no side effects.
  if (const auto end = testing::endOf([&] { choice(environment); })) return end->consoleText();
  return choice(environment);
}

const PrinterProfile& laserProfile() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const PrinterProfile profile = printerProfile(PclProfile::Laser, PaperSize::A4);
  return profile;
}

PaperPath pdfFilePath(const Environment& environment) {
  // A PDF file is duplex without any setting, so NEIN has something to change; with another output
  // the word might equal the default and prove nothing.
  return choosePaperPath(environment, {PrinterTargetKind::PdfFile, true, {}, {}}, laserProfile());
}

struct WordCase {
  std::string variable;
  std::vector<std::string> option;  // the option that gives the same word
  std::string word;                 // in upper case, as neither the default nor its word
  // Gives the result as text, whether it is a flag, an enumerator or a name, so that settings of
  // different types fit into one table.
  Choice choice;
};

// Returned by reference to a single vector. The search further down takes begin() and end() from
// separate calls, which would not belong together if each call made a copy.
const std::vector<WordCase>& wordCases() {
  // A new row needs a word whose result differs from the default, since the first test insists on
  // that. For SEITWERK_PCL the result is only whether a profile was asked for: 1 for LASER, 0 when
  // nothing is set. The options --steuerzeichen and --nummern stand without a word and must match
  // ROH and 1.
  static const std::vector<WordCase> cases = {
      {"SEITWERK_PCL",
       {"--pcl", "LASER"},
       "LASER",
       [](const Environment& e) { return std::to_string(requestedPclProfile(e).has_value()); }},
      {"SEITWERK_PAPIER",
       {"--papier", "LETTER"},
       "LETTER",
       [](const Environment& e) { return std::string(paperSizeName(choosePaper(e))); }},
      {"SEITWERK_ZEICHEN",
       {"--zeichen", "CP850"},
       "CP850",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseSourceEncoding(e))); }},
      {"SEITWERK_FORMAT",
       {"--format", "PDF"},
       "PDF",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseOutputFormat(e))); }},
      {"SEITWERK_STEUERZEICHEN",
       {"--steuerzeichen"},
       "ROH",
       [](const Environment& e) { return std::to_string(passesControlCodesRaw(e)); }},
      {"SEITWERK_DUPLEX",
       {"--duplex", "NEIN"},
       "NEIN",
       [](const Environment& e) { return std::to_string(pdfFilePath(e).duplex); }},
      {"SEITWERK_ABLAGE",
       {"--ablage", "OBEN"},
       "OBEN",
       [](const Environment& e) { return std::to_string(static_cast<int>(pdfFilePath(e).order)); }},
      {"SEITWERK_TABS",
       {"--tabs", "FEST"},
       "FEST",
       [](const Environment& e) { return std::to_string(chooseListingOptions(e).TabStops); }},
      {"SEITWERK_KOPF",
       {"--kopf", "DATEI"},
       "DATEI",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseListingOptions(e).Header)); }},
      {"SEITWERK_NUMMERN",
       {"--nummern"},
       "1",
       [](const Environment& e) { return std::to_string(chooseListingOptions(e).LineNumbers); }},
      {"SEITWERK_UMBRUCH",
       {"--umbruch", "WORT"},
       "WORT",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseListingOptions(e).Wrap)); }},
      {"SEITWERK_UEBERDRUCK",
       {"--ueberdruck", "SCHLICHT"},
       "SCHLICHT",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseSourceReading(e).overstrike)); }},
      {"SEITWERK_ANSI",
       {"--ansi", "ROH"},
       "ROH",
       [](const Environment& e) { return std::to_string(static_cast<int>(chooseSourceReading(e).escapes)); }},
  };
  return cases;
}

// Every setting that takes a word takes it in any case, from its option and from its
// variable alike, and the word chooses what it names in lower case.
TEST(SettingWords, EachWordInUpperCaseChoosesTheSameFromTheOptionAndTheVariable) {
  for (const WordCase& c : wordCases()) {
    const std::string byDefault = chosen({}, {}, c.choice);
    // The yardstick for the comparisons below: for SEITWERK_PAPIER, "letter" in the variable sets
    // the result that LETTER must reach from the variable and from --papier.
    const std::string lower = chosen({}, {{c.variable, lowered(c.word)}}, c.choice);
    // Without this check a setting that ignored its word would pass all the equalities below. A
    // refusal would differ from the default too, but its text quotes the word, so for a word with
    // letters the next comparison would then fail.
    EXPECT_NE(lower, byDefault) << c.variable << ": the word must choose something";
    EXPECT_EQ(chosen({}, {{c.variable, c.word}}, c.choice), lower) << c.variable;
    EXPECT_EQ(chosen(c.option, {}, c.choice), lower) << c.variable;
    // The option stands in front of the variable, whatever the variable says.
    EXPECT_EQ(chosen(c.option, {{c.variable, "unsinn"}}, c.choice), lower) << c.variable;
  }
}

// A word that no setting knows is refused with where it came from: the call names the
// option, the variable itself.
TEST(SettingWords, AnUnknownWordIsRefusedNamingTheOptionOrTheVariable) {
  // An empty option means that the refusal of the call is not tried for this setting, and listed
  // is then empty too.
  struct Case {
    std::string variable;
    std::string option;
    std::string allowed;  // as the variable's refusal lists the words
    std::string listed;   // as the call's refusal lists them
  };
  const Case cases[] = {
      {"SEITWERK_PCL", "--pcl", "auto, deskjet und laser", "auto, deskjet, laser"},
      {"SEITWERK_PAPIER", "--papier", "a4 und letter", "a4, letter"},
      {"SEITWERK_ZEICHEN", "--zeichen", "auto, utf-8, latin1, latin9, cp1252, cp850 und cp437",
       "auto, utf-8, latin1, latin9, cp1252, cp850, cp437"},
      {"SEITWERK_FORMAT", "--format", "pcl, pdf und auto", "pcl, pdf, auto"},
      {"SEITWERK_DUPLEX", "--duplex", "auto, ja und nein", "auto, ja, nein"},
      {"SEITWERK_ABLAGE", "--ablage", "auto, oben und unten", "auto, oben, unten"},
      {"SEITWERK_TABS", "--tabs", "stopp und fest", "stopp, fest"},
      {"SEITWERK_KOPF", "--kopf", "nummer und datei", "nummer, datei"},
      {"SEITWERK_STEUERZEICHEN", "", "zeichen und roh", ""},
      {"SEITWERK_NUMMERN", "", "0 und 1", ""},
      // "--umbruch" followed by another word takes it as the file.
      {"SEITWERK_UMBRUCH", "", "ganz, wort und aus", ""},
      {"SEITWERK_UEBERDRUCK", "--ueberdruck", "betont und schlicht", "betont, schlicht"},
      {"SEITWERK_ANSI", "--ansi", "stile und roh", "stile, roh"},
  };
  for (const Case& c : cases) {
    // Borrows the choice from the table above, so a variable listed here must have a row there;
    // the assertion stops before end() is dereferenced.
    const auto choice = std::find_if(wordCases().begin(), wordCases().end(),
                                     [&](const WordCase& w) { return w.variable == c.variable; });
    ASSERT_NE(choice, wordCases().end()) << c.variable;
    // One word serves all rows because no setting knows it, not even SEITWERK_ZEICHEN, which wants
    // utf-8 with its hyphen.
    EXPECT_EQ(chosen({}, {{c.variable, "UTF8"}}, choice->choice),
              "seitwerk: " + c.variable + "=\"UTF8\" ist nicht verwendbar: erlaubt sind " + c.allowed + ".\n");
    if (c.option.empty()) continue;
    // The refusal of the call has a form of its own: it names the option, separates the allowed
    // words by commas alone and adds the usage line.
    EXPECT_EQ(chosen({c.option, "UTF8"}, {}, choice->choice),
              "seitwerk: ungültiger Wert \"UTF8\" für " + c.option + " (erlaubt: " + c.listed +
                  ")\nAufruf: seitwerk [OPTIONEN] [DATEI]; mehr mit \"seitwerk --help\".\n");
  }
  // Near words are no words.
  for (const std::string bad : {" auto", "auto ", "utf8", "latin-1", "a5", "A 4", "ja!", "01"}) {
    // Words are neither trimmed nor read as numbers: " auto" is not auto, and 01 is not the 1 of
    // SEITWERK_NUMMERN. All eight words go to all thirteen settings, so a word close to one
    // setting must be refused by the others too. Only the common part of the message is searched
    // for, as the allowed words differ.
    for (const WordCase& c : wordCases())
      EXPECT_NE(chosen({}, {{c.variable, bad}}, c.choice).find("ist nicht verwendbar"), std::string::npos)
          << c.variable << "=" << bad;
  }
}

// A word that the setting knows but the output cannot follow is refused with where it
// came from, quoted as it was given.
TEST(SettingWords, AWordTheOutputCannotFollowIsRefusedNamingItsOrigin) {
  // The word ja is valid, but the DeskJet profile prints one side only for this output; "chosen"
  // comes back only if nothing was refused.
  const Choice deskJetDuplex = [](const Environment& e) {
    choosePaperPath(e, {}, printerProfile(PclProfile::DeskJet, PaperSize::A4));
    return std::string("chosen");
  };
  // The reason is the same for both origins and only the front differs: an option is followed by a
  // blank and the quoted word, a variable by an equals sign.
  const std::string why =
      " ist nicht verwendbar: das Druckerprofil deskjet druckt nur einseitig (beidseitig: --pcl "
      "laser).\n";
  EXPECT_EQ(chosen({"--duplex", "JA"}, {}, deskJetDuplex), "seitwerk: --duplex \"JA\"" + why);
  // The variable's nein could be followed, but the choice must not fall back to it once the
  // option's word turns out to be unusable.
  EXPECT_EQ(chosen({"--duplex", "ja"}, {{"SEITWERK_DUPLEX", "nein"}}, deskJetDuplex),
            "seitwerk: --duplex \"ja\"" + why);
  EXPECT_EQ(chosen({}, {{"SEITWERK_DUPLEX", "Ja"}}, deskJetDuplex), "seitwerk: SEITWERK_DUPLEX=\"Ja\"" + why);
  // With this output and the laser profile duplex would be possible, so the refusal can only come
  // from the last argument, which marks a pass by hand.
  const Choice byHand = [](const Environment& e) {
    choosePaperPath(e, {PrinterTargetKind::PdfFile, true, {}, {}}, laserProfile(), true);
    return std::string("chosen");
  };
  // The parser has to accept -m 4 together with --duplex, but the pass by hand comes from the true
  // that byHand hands over itself.
  EXPECT_EQ(chosen({"-m", "4", "--duplex", "JA"}, {}, byHand),
            "seitwerk: --duplex \"JA\" ist nicht verwendbar: --durchgang druckt einen Durchgang von Hand.\n");
}

}  // namespace
}  // namespace seitwerk
