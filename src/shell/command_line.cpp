// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "platform/os/visible_text.h"
#include "platform/text/ascii_text.h"
#include "platform/text/translation.h"
#include "shell/choices/page_size_choice.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

namespace {

// Turns the program's arguments into a CommandLine, or into a UsageError whose text is returned
// and not printed here. parseCommandLine scans with getopt_long, sets plain flags itself and hands
// options with a value to takeOption, which checks the value and stores it in a field or, through
// setFromOption, as an environment variable with the option as its origin. After the scan come the
// files and then checkTogether, which weighs the options against each other. applyCommandLine
// later copies the given fields into a JobRequest. The scan's position lives in getopt's globals,
// so two parses must not run at once.
constexpr int kLongestWait = 86400;  // a day, in seconds

// Long options without a short form.
enum LongOnly : int {
  // The ids start at 256, above any character code, so none can be mistaken for a short option's
  // letter in takeOption's switch. The answer to a missing value relies on this too: it turns
  // optopt into a letter only below 256.
  kPcl = 256,
  kPaper,
  kCharacters,
  kFormat,
  kPass,
  kWait,
  kControlCodes,
  kDuplex,
  kStack,
  kTabs,
  kHeader,
  kLineNumbers,
  kWrap,
  kPagesASide,
  kPages,
  kConfig,
  kNoConfig,
  kSides,
  kOverstrike,
  kSyntax,
  kAnsi,
  kColour,
  kFrames,
  kLines,
  kColumns,
};

// A German and an English name for the same option carry the same id, so the code after the scan
// handles both alike. A null flag pointer makes getopt_long return that id. The entry with the
// null name ends the table for getopt_long and for the loop in refusedLongOption, so new options
// go above it. An option with a short letter must also stand in kShortOptions, with a ':' if it
// takes a value.
const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"modus", required_argument, nullptr, 'm'},
    {"tab", required_argument, nullptr, 't'},
    {"rand", required_argument, nullptr, 'r'},
    {"formfeed", no_argument, nullptr, 'f'},
    {"drucker", required_argument, nullptr, 'd'},
    {"drucken", no_argument, nullptr, 'p'},
    {"blatt", required_argument, nullptr, 'b'},
    {"durchgang", required_argument, nullptr, kPass},
    {"warten", required_argument, nullptr, kWait},
    {"seiten", required_argument, nullptr, kPages},
    {"kopien", required_argument, nullptr, 'n'},
    {"pcl", required_argument, nullptr, kPcl},
    {"papier", required_argument, nullptr, kPaper},
    {"zeichen", required_argument, nullptr, kCharacters},
    {"format", required_argument, nullptr, kFormat},
    {"steuerzeichen", no_argument, nullptr, kControlCodes},
    {"duplex", required_argument, nullptr, kDuplex},
    {"ablage", required_argument, nullptr, kStack},
    {"tabs", required_argument, nullptr, kTabs},
    {"kopf", required_argument, nullptr, kHeader},
    {"nummern", no_argument, nullptr, kLineNumbers},
    {"umbruch", optional_argument, nullptr, kWrap},
    {"je-seite", required_argument, nullptr, kPagesASide},
    {"ueberdruck", required_argument, nullptr, kOverstrike},
    {"syntax", required_argument, nullptr, kSyntax},
    {"ansi", required_argument, nullptr, kAnsi},
    {"farbe", no_argument, nullptr, kColour},
    {"rahmen", no_argument, nullptr, kFrames},
    {"zeilen", required_argument, nullptr, kLines},
    {"spalten", required_argument, nullptr, kColumns},
    {"config", required_argument, nullptr, kConfig},
    {"no-config", no_argument, nullptr, kNoConfig},
    // The English names, as enscript, a2ps and lp users would guess them.
    {"mode", required_argument, nullptr, 'm'},
    {"margin", required_argument, nullptr, 'r'},
    {"printer", required_argument, nullptr, 'd'},
    {"print", no_argument, nullptr, 'p'},
    {"sheet", required_argument, nullptr, 'b'},
    {"pass", required_argument, nullptr, kPass},
    {"wait", required_argument, nullptr, kWait},
    {"pages", required_argument, nullptr, kPages},
    {"copies", required_argument, nullptr, 'n'},
    {"paper", required_argument, nullptr, kPaper},
    {"encoding", required_argument, nullptr, kCharacters},
    {"control-codes", no_argument, nullptr, kControlCodes},
    {"output-bin", required_argument, nullptr, kStack},
    {"header", required_argument, nullptr, kHeader},
    {"line-numbers", no_argument, nullptr, kLineNumbers},
    {"wrap", optional_argument, nullptr, kWrap},
    {"colour", no_argument, nullptr, kColour},
    {"color", no_argument, nullptr, kColour},
    {"frame", no_argument, nullptr, kFrames},
    {"lines", required_argument, nullptr, kLines},
    {"columns", required_argument, nullptr, kColumns},
    {"per-side", required_argument, nullptr, kPagesASide},
    {"sides", required_argument, nullptr, kSides},
    {"overstrike", required_argument, nullptr, kOverstrike},
    {"highlight", required_argument, nullptr, kSyntax},
    {nullptr, 0, nullptr, 0},
};
// The leading ':' makes a missing value its own answer.
constexpr const char* kShortOptions = ":hVm:t:r:fd:pb:n:";

// An option whose value picks one of a setting's words, passed on through the environment.
struct WordOption {
  int id;
  // The name a refusal uses when no long name was passed to takeOption.
  const char* name;
  // A reference, not a copy: the setting must live as long as the table does.
  const WordSetting& setting;
};

// The table is built on the first call and shared by later ones. An option listed here needs no
// case in takeOption, whose loop finds it by its id.
const std::vector<WordOption>& wordOptions() {
  static const std::vector<WordOption> options = {
      {kPcl, "--pcl", setting_words::kPcl},
      {kPaper, "--papier", setting_words::kPaper},
      {kCharacters, "--zeichen", setting_words::kCharacters},
      {kFormat, "--format", setting_words::kFormat},
      {kDuplex, "--duplex", setting_words::kDuplex},
      {kStack, "--ablage", setting_words::kStack},
      {kTabs, "--tabs", setting_words::kTabs},
      {kHeader, "--kopf", setting_words::kHeader},
      {kOverstrike, "--ueberdruck", setting_words::kOverstrike},
      {kAnsi, "--ansi", setting_words::kAnsi},
      {kWrap, "--umbruch", setting_words::kWrap},
      {kPagesASide, "--je-seite", setting_words::kPagesASide},
  };
  return options;
}

// A value that an option sets in place of its variable, with the option for its refusal.
void setFromOption(CommandLine& line, const std::string& variable, const std::string& value,
                   const std::string& option) {
  // Both entries are keyed by the variable, so the last option wins with value and origin
  // together: "--duplex ja --sides one-sided" leaves "nein" for the duplex variable and "--sides"
  // as where it came from. Setting only one of the two would make a later refusal name the wrong
  // option.
  line.environment[variable] = value;
  line.origins[variable] = option;
}

// The separator goes in front of every word but the first, which is known by the text still being
// empty: "a" and "b" become "a, b".
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

// The one place that frames a refusal: the program's name goes in front and the short call line
// after it, so callers pass only the bare reason, without a line break at its end.
UsageError usage(const std::string& what) {
  return UsageError{"seitwerk: " + what + "\n" +
                    tr("Aufruf: seitwerk [OPTIONEN] [DATEI]; mehr mit \"seitwerk --help\".\n")};
}

// The allowed values come as finished text, a list of words or a range. For "-t 20" that is "3 bis
// 12", put in brackets after the value and the option.
UsageError badValue(const std::string& option, const std::string& value, const std::string& allowed) {
  return usage(tr("ungültiger Wert ") + quotedWord(value) + tr(" für ") + option + tr(" (erlaubt: ") + allowed +
               ")");
}

// A whole decimal number in [low, high], nothing else around it.
std::optional<int> numberIn(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, and it stops at the first character that is
  // no digit. As stop must reach the end, " 8", "+8" and "8x" are all refused, while "08" is 8. A
  // number too large for an int comes back as an error and not as a wrapped value, so the range
  // check below sees only true values.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// --sides with lp's words for the duplex setting: a job on one side or on both, turned
// on the short edge, as the landscape sheets of this program are.
std::optional<UsageError> takeSides(const std::string& value, CommandLine& line) {
  const std::string sides = lowered(value);
  // lp's words are mapped to the duplex setting's own: "One-Sided" is lowered first and becomes
  // "nein". A word without a counterpart leaves a null pointer, which must be refused before
  // setFromOption makes a string of it.
  const char* duplex = sides == "one-sided"              ? "nein"
                       : sides == "two-sided-short-edge" ? "ja"
                       : sides == "auto"                 ? "auto"
                                                         : nullptr;
  // This word has a null duplex as well, so it is tested before the general refusal; otherwise the
  // user would get the list of words without the reason.
  if (sides == "two-sided-long-edge")
    return usage(
        tr("--sides two-sided-long-edge geht nicht: die Blätter im Querformat werden an der kurzen "
           "Kante gewendet (--sides two-sided-short-edge)"));
  if (duplex == nullptr) return badValue("--sides", value, "auto, one-sided, two-sided-short-edge");
  setFromOption(line, setting_words::kDuplex.variable, duplex, "--sides");
  return std::nullopt;
}

// Takes one option's value into the command line; a UsageError when it is not allowed.
std::optional<UsageError> takeOption(int id, const std::string& value, const std::string& longName,
                                     CommandLine& line) {
  // The cases are the options that fill a field of their own or need a check of their own. They
  // all return, so what leaves the switch through default is --sides, an option from wordOptions
  // or an unknown id.
  switch (id) {
    case 'm': {
      const std::string mode = lowered(value);
      if (mode == "2")
        line.printMode = print_mode::TwoUp;
      else if (mode == "4")
        line.printMode = print_mode::FourUp;
      else if (mode == "buch" || mode == "booklet")
        line.printMode = print_mode::Booklet;
      else if (mode == "heft" || mode == "folded")
        line.printMode = print_mode::Folded;
      else
        return badValue(tr("-m/--modus"), value, tr("2, 4, buch, heft"));
      return std::nullopt;
    }
    case 't': {
      const auto width = numberIn(value, 3, 12);
      if (!width) return badValue("-t/--tab", value, tr("3 bis 12"));
      // numberIn has already kept the number within 3 to 12, so the narrowing cast loses nothing.
      // The same holds for the other casts here; a wider range must still fit the field's type, as
      // 32767 just does for the sheet.
      line.tabWidth = static_cast<std::uint8_t>(*width);
      return std::nullopt;
    }
    case 'r': {
      const auto trim = numberIn(value, 0, 9);
      if (!trim) return badValue(tr("-r/--rand"), value, tr("0 bis 9"));
      line.marginTrim = static_cast<std::uint8_t>(*trim);
      return std::nullopt;
    }
    case 'b': {
      const auto sheet = numberIn(value, 1, 32767);
      if (!sheet) return badValue(tr("-b/--blatt"), value, tr("1 bis 32767"));
      line.sheet = static_cast<std::int16_t>(*sheet);
      // A sheet number means printing without the menu, so "-b 5" needs no -p beside it.
      // checkTogether relies on this: its tests ask for the Print action, not for -p.
      line.action = ProgramAction::Print;
      return std::nullopt;
    }
    case 'n': {
      const auto copies = numberIn(value, 1, 999);
      if (!copies) return badValue(tr("-n/--kopien"), value, tr("1 bis 999"));
      line.copies = static_cast<std::int16_t>(*copies);
      return std::nullopt;
    }
    case kPass: {
      const auto pass = numberIn(value, 1, 2);
      if (!pass) return badValue(tr("--durchgang"), value, "1, 2");
      line.passes = *pass == 1 ? PassChoice::FirstOnly : PassChoice::SecondOnly;
      return std::nullopt;
    }
    case kWait: {
      const auto seconds = numberIn(value, 0, kLongestWait);
      if (!seconds) return badValue(tr("--warten"), value, tr("0 bis ") + std::to_string(kLongestWait));
      line.waitSeconds = *seconds;
      return std::nullopt;
    }
    case kPages: {
      // The list is parsed right here, so a malformed one is refused as a usage error before any
      // source is touched.
      auto pages = PageList::parse(value);
      if (!pages) return badValue(tr("--seiten"), value, tr("Seiten und Bereiche wie 9-24, 1-4,17 oder 30-"));
      line.pages = std::move(pages);
      return std::nullopt;
    }
    case kConfig:
      if (value.empty()) return usage(tr("der Name der Konfigurationsdatei ist leer"));
      line.configFile = value;
      return std::nullopt;
    // The printer's name is passed on unchecked. Its origin "-d" is kept so that a later refusal
    // can say where the name came from.
    case 'd': setFromOption(line, "SEITWERK_PRINTER", value, "-d"); return std::nullopt;
    case kColour: setFromOption(line, setting_words::kColour.variable, "1", "--farbe"); return std::nullopt;
    case kFrames: setFromOption(line, setting_words::kFrames.variable, "1", "--rahmen"); return std::nullopt;
    case kLineNumbers:
      setFromOption(line, setting_words::kLineNumbers.variable, "1", "--nummern");
      return std::nullopt;
    case kLines:
    case kColumns: {
      // Both options share one path and differ only in their setting and fallback name. A third id
      // added to these labels would be taken for the columns, as the test asks only for kLines.
      const NumberSetting& setting = id == kLines ? page_size_settings::kLines : page_size_settings::kColumns;
      const std::string name = longName.empty() ? std::string(id == kLines ? "--zeilen" : "--spalten")
                                                : "--" + longName;
      // The number is only checked here. The text itself goes on as the variable's value, so an
      // option and a variable take the same path afterwards.
      if (!numberOf(setting, value)) return badValue(name, value, allowedRange(setting));
      setFromOption(line, setting.variable, value, name);
      return std::nullopt;
    }
    case kSyntax: {
      // A language's name is known once the highlighting is loaded (syntax_choice.h).
      const std::string name = "--" + (longName.empty() ? std::string("syntax") : longName);
      // chooseSyntax treats an empty variable like an unset one. Without this refusal, "--syntax="
      // would quietly fall back to the default instead of being reported.
      if (value.empty()) return badValue(name, value, tr("aus, auto oder eine Sprache wie c oder python"));
      setFromOption(line, setting_words::kSyntax.variable, value, name);
      return std::nullopt;
    }
    default: break;
  }
  // --sides is kept out of wordOptions because its words are lp's and not those of the setting it
  // fills; the loop below would look them up in the wrong list.
  if (id == kSides) return takeSides(value, line);
  for (const WordOption& word : wordOptions()) {
    if (word.id != id) continue;
    // A refusal names the option as it was written, in either language.
    const std::string name = longName.empty() ? std::string(word.name) : "--" + longName;
    // A wrong word is refused at once, with the setting's words as the allowed ones. A good one is
    // stored as it was typed and not as its index, so whoever reads the variable has to look the
    // word up again.
    if (!wordIndex(word.setting, value)) return badValue(name, value, joined(shownWords(word.setting)));
    setFromOption(line, word.setting.variable, value, name);
    return std::nullopt;
  }
  return usage(tr("unbekannte Option"));
}

// What getopt_long refused in a word that begins with "--": a name that no option
// has, a beginning that several share, or a value given to an option that takes none.
UsageError refusedLongOption(const std::string& written) {
  const std::size_t equals = written.find('=');
  // Cuts off the leading dashes and anything from "=" on: "--formfeed=1" gives "formfeed". With
  // "--=x" the count is 0 and the name is empty; it then matches nothing below and ends as an
  // unknown option.
  const std::string name = written.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  std::vector<std::string> matches;
  for (const option* o = kOptions; o->name != nullptr; ++o) {
    const std::string candidate = o->name;
    if (candidate == name) {
      // A full name beats the options it merely begins, and it replaces what was collected before
      // it. For "--print=1" the table has "printer" first, which starts with "print"; without this
      // step two matches would remain and the answer would be "ambiguous" instead of "takes no
      // value".
      matches = {candidate};
      break;
    }
    if (!name.empty() && candidate.starts_with(name)) matches.push_back(candidate);
  }
  // getopt_long has already refused the word, so a single match with an "=" means that the option
  // takes no value. The message gives the full name even if it was shortened: "--formf=1" is
  // answered with "--formfeed".
  if (matches.size() == 1 && equals != std::string::npos)
    return usage(tr("die Option \"--") + matches.front() + tr("\" nimmt keinen Wert"));
  // For "--he" both "help" and "header" match, and the message lists them as "--help, --header".
  // The typed name is quoted, while the candidates come from the table and need no quoting.
  if (matches.size() > 1) {
    std::string names;
    for (const std::string& match : matches) names += (names.empty() ? "--" : ", --") + match;
    return usage(tr("die Option ") + quotedWord("--" + name) + tr(" ist mehrdeutig (") + names + ")");
  }
  return usage(tr("unbekannte Option ") + quotedWord("--" + name));
}

// What getopt_long refused in a word of short options. An "=" is no option: it follows
// one that takes no value ("-f=1"), as "--formfeed=1" would.
UsageError refusedShortOption(int refused, const std::vector<std::string>& words) {
  if (refused == '=')
    for (const std::string& word : words)
      if (word.size() > 2 && word[0] == '-' && word[1] != '-' && word.find('=') != std::string::npos)
        return usage(tr("die Option \"-") + std::string(1, word[word.find('=') - 1]) + tr("\" nimmt keinen Wert"));
  return usage(tr("unbekannte Option \"-") + std::string(1, static_cast<char>(refused)) + "\"");
}

// What the options say together, once each is known to be good on its own.
std::optional<UsageError> checkTogether(const CommandLine& line) {
  // These tests run after the whole scan because options may come in any order: in "--seiten 9-24
  // -p" the Print action is set only after the list was read. The first conflict found is the one
  // reported, so a pass without -p or -b is answered with the missing print option before its mode
  // is looked at.
  if (line.action != ProgramAction::Print && line.passes != PassChoice::Both)
    return usage(tr("--durchgang gilt nur beim Drucken ohne Menü (-p oder -b)"));
  if (line.action != ProgramAction::Print && line.waitSeconds)
    return usage(tr("--warten gilt nur beim Drucken ohne Menü (-p oder -b)"));
  if (line.passes != PassChoice::Both && !line.twoPassMode())
    return usage(tr("--durchgang verlangt einen Modus mit zwei Durchgängen (-m 4, -m buch oder -m heft)"));
  // Only a duplex value set by an option is seen here, not one that comes from the environment or
  // a configuration file. As --sides fills the same variable, "--sides two-sided-short-edge" with
  // --durchgang is refused just like "--duplex ja".
  const auto duplex = line.environment.find(setting_words::kDuplex.variable);
  if (line.passes != PassChoice::Both && duplex != line.environment.end() &&
      wordIndex(setting_words::kDuplex, duplex->second) == 1)
    return usage(tr("--durchgang druckt einen Durchgang von Hand, --duplex ja beide Seiten in einem Auftrag"));
  if (line.configFile && line.noConfig) return usage(tr("--config und --no-config schließen einander aus"));
  if (line.pages && line.action != ProgramAction::Print)
    return usage(tr("--seiten gilt nur beim Drucken ohne Menü (-p)"));
  // -b has set the Print action itself, so this pair passes the test above and needs one of its
  // own.
  if (line.pages && line.sheet) return usage(tr("--seiten und -b/--blatt schließen einander aus"));
  if (line.copies && line.action != ProgramAction::Print)
    return usage(tr("-n/--kopien gilt nur beim Drucken ohne Menü (-p oder -b)"));
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& arguments) {
  // getopt_long permutes the pointers it is given: it gets copies of its own.
  std::vector<std::string> words = arguments.empty() ? std::vector<std::string>{"seitwerk"} : arguments;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // Each pointer leads into the buffer of a string in words. The vector must not grow and its
  // strings must not be changed while argv is in use, or the pointers would dangle. getopt_long
  // reorders only argv; words keeps the order of the call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  CommandLine line;
  optind = 0;  // a fresh scan, whatever an earlier call left
  opterr = 0;  // the messages are ours, in German
  for (;;) {
    // getopt_long writes the index only for a long option. Starting at -1 in every round keeps a
    // short option from inheriting the name of the long one before it.
    int longIndex = -1;
    const int id = getopt_long(argc, argv.data(), kShortOptions, kOptions, &longIndex);
    if (id == -1) break;
    // Help ends the scan at once, so what follows it is not read and checkTogether does not run. A
    // bad option in front of it still wins: "-t 99 -h" is refused, "-h -t 99" shows the help. The
    // version below behaves the same way.
    if (id == 'h') {
      line.action = ProgramAction::Help;
      return line;
    }
    if (id == 'V') {
      line.action = ProgramAction::Version;
      return line;
    }
    if (id == '?') {
      const std::string written = argv[optind - 1];
      if (written.starts_with("--")) return refusedLongOption(written);
      return refusedShortOption(optopt, words);
    }
    if (id == ':') {
      const std::string written = argv[optind - 1];
      // A long option is shown as it was typed. For a short one the letter is taken from optopt,
      // as it may stand at the end of a group: "-fm" without a value is reported as "-m". The
      // bounds keep a long option's id from being cast to a character.
      const std::string given = written.starts_with("--") || optopt <= 0 || optopt >= 256
                                    ? written
                                    : std::string("-") + static_cast<char>(optopt);
      return usage(tr("die Option ") + quotedWord(given) + tr(" verlangt einen Wert"));
    }
    if (id == 'p') {
      line.action = ProgramAction::Print;
      continue;
    }
    if (id == 'f') {
      line.formFeed = true;
      continue;
    }
    if (id == kNoConfig) {
      line.noConfig = true;
      continue;
    }
    if (id == kControlCodes) {
      setFromOption(line, setting_words::kControlCodes.variable, "roh", "--steuerzeichen");
      continue;
    }
    // The table's name is the full one even when the option was shortened, and it tells which
    // language was used, so a refused "--header" is not reported as "--kopf".
    const std::string longName = longIndex >= 0 ? kOptions[longIndex].name : "";
    // With an optional value getopt_long fills optarg only for the form with "=", so
    // "--umbruch=aus" takes the common way below and only the bare option comes in here.
    if (id == kWrap && optarg == nullptr) {
      // "--umbruch" alone wraps whole, as it did before it took a word; the word may
      // follow as the next argument.
      const bool wordFollows = optind < argc && wordIndex(setting_words::kWrap, argv[optind]).has_value();
      const std::string word = wordFollows ? argv[optind++] : "ganz";
      if (auto error = takeOption(id, word, longName, line)) return *error;
      continue;
    }
    // Options without a value leave optarg null, which must not become a std::string. They get an
    // empty text, and their cases in takeOption do not look at it.
    if (auto error = takeOption(id, optarg != nullptr ? optarg : "", longName, line)) return *error;
  }
  // From optind on argv holds what the scan did not take as an option or its value: the files. The
  // count is checked only now, since a -p or -b may stand behind the files.
  if (argc - optind > 1 && line.action != ProgramAction::Print)
    return usage(tr("mehrere Dateien werden nur ohne Menü gedruckt: bitte -p angeben (gegeben: ") +
                 quotedWord(argv[optind]) + ", " + quotedWord(argv[optind + 1]) + ")");
  if (optind < argc) line.file = argv[optind];
  for (int k = optind + 1; k < argc; ++k) line.moreFiles.emplace_back(argv[k]);
  // applyCommandLine uses an empty name for the standard input. An empty argument, as from an
  // unset shell variable in quotes, would therefore read from there without a word, so it is
  // refused here and for the further files below.
  if (line.file && line.file->empty()) return usage(tr("der Dateiname ist leer"));
  if (std::find(line.moreFiles.begin(), line.moreFiles.end(), "") != line.moreFiles.end())
    return usage(tr("der Dateiname ist leer"));
  // The sum counts "-" over all files, the first one included: "- a -" gives 1 + 1 and is refused.
  // The standard input can be read through only once, so a second "-" would have nothing left to
  // print.
  if (line.file && std::count(line.moreFiles.begin(), line.moreFiles.end(), "-") + (*line.file == "-") > 1)
    return usage(tr("\"-\" (die Standardeingabe) steht nur einmal"));
  if (auto error = checkTogether(line)) return *error;
  return line;
}

// Only what the call gave is written, so the other settings keep the values they came with. The
// form feed can be turned on here but not off. The sheet, the passes, the wait and the variables
// set by options are not copied; they stay in the CommandLine for the caller.
void applyCommandLine(const CommandLine& commandLine, bool standardInputIsSource, JobRequest& settings) {
  if (commandLine.printMode) settings.PrintMode = *commandLine.printMode;
  if (commandLine.tabWidth) settings.TabWidth = *commandLine.tabWidth;
  if (commandLine.marginTrim) settings.MarginTrim = *commandLine.marginTrim;
  if (commandLine.formFeed) settings.FormFeed = true;
  if (commandLine.pages) settings.Pages = *commandLine.pages;
  if (commandLine.copies) settings.Copies = *commandLine.copies;
  // Three cases: a named file replaces the name; "-", or no file while the standard input is a
  // source, clears it; no file and no such input leaves the name that settings already had.
  if (commandLine.file && *commandLine.file != "-")
    settings.FileName = *commandLine.file;
  else if (commandLine.file || standardInputIsSource)
    settings.FileName.clear();  // the standard input
  // Cleared even when the call names no further files, so none left in the request is printed
  // along. "-" becomes an empty name here too, the same sign for the standard input as in
  // FileName.
  settings.FurtherFiles.clear();
  for (const std::string& file : commandLine.moreFiles) settings.FurtherFiles.push_back(file == "-" ? "" : file);
}

bool isSourceDescriptor(int fd) {
  struct stat info {};
  // A descriptor that cannot be examined, such as a closed one, counts as no source.
  if (::fstat(fd, &info) != 0) return false;
  // Pipes, sockets and regular files can carry a text to print. A terminal and /dev/null are
  // character devices and give false, so a plain call from a shell does not take the keyboard for
  // a source.
  return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode);
}

std::string versionText() { return std::string("seitwerk ") + SEITWERK_VERSION + "\n"; }

std::string helpText(std::string_view manualPage) {
  // The ranges and defaults in this text are written out by hand and have to follow takeOption: 3
  // to 12 for the tab width, 0 to 9 for the margin, 1 to 999 for the copies. The raw string ends
  // at the first closing bracket directly followed by a quotation mark, so that pair must not
  // occur within the text. The manual page's path is added at the end, inside the quoted man
  // command.
  return tr(R"(Aufruf: seitwerk [OPTIONEN] [DATEI]
        seitwerk -p|-b N [OPTIONEN] DATEI...

Druckt Textdateien im Querformat, zwei Seiten zu 64 Zeilen mit 80 Zeichen
nebeneinander auf jeder Blattseite. Ohne -p und -b öffnet sich das Menü; DATEI
ist dann schon gewählt. Ohne DATEI wird eine Pipe oder Datei auf der
Standardeingabe gedruckt; "-" steht ausdrücklich für die Standardeingabe.

Einstellungen:
  -m, --modus 2|4|buch|heft
                         2 Seiten/Blatt, 4 Seiten/Blatt, Buchmodus (zum
                         Schneiden) oder Heftmodus (zum Falten in der Mitte),
                         die drei letzten in zwei Durchgängen; Vorgabe: 2
  -t, --tab N            Zeichen pro Tabulator, 3 bis 12; Vorgabe: 8
  -r, --rand N           links abzuschneidende Zeichen, 0 bis 9; Vorgabe: 0
  -f, --formfeed         Seitenvorschübe der Datei beenden eine Seite
  -d, --drucker ZIEL     der Drucker, wie SEITWERK_PRINTER
      --pcl auto|deskjet|laser     Druckersprache, wie SEITWERK_PCL; Vorgabe
                                   auto: laser für einen LaserJet oder
                                   PCL-5-Drucker, sonst deskjet
      --papier a4|letter           Papierformat, wie SEITWERK_PAPIER
      --zeichen auto|utf-8|latin1|latin9|cp1252|cp850|cp437
                                   Zeichensatz der Datei, wie SEITWERK_ZEICHEN
      --format pcl|pdf|auto        Ausgabeformat, wie SEITWERK_FORMAT
      --steuerzeichen              Steuerzeichen der Datei unverändert senden
                                   (SEITWERK_STEUERZEICHEN=roh); sonst druckt
                                   der Drucker ihr Zeichen, kein Druckerbefehl
      --duplex auto|ja|nein        4 S/Blatt, Buch- und Heftmodus beidseitig in
                                   einem Auftrag, wie SEITWERK_DUPLEX; auto:
                                   auf einer CUPS-Warteschlange, die es an der
                                   kurzen Kante kann, und in eine PDF-Datei
      --ablage auto|oben|unten     Schrift oben: das letzte Blatt zuerst,
                                   unten: das erste; wie SEITWERK_ABLAGE
      --tabs stopp|fest            ein Tabulator geht zum nächsten Tabstopp
                                   (Vorgabe) oder ist fest N Leerzeichen
      --nummern                    jede Zeile mit ihrer Nummer in 5 Stellen
      --umbruch [ganz|wort|aus]    eine lange Zeile geht auf den nächsten
                                   Zeilen weiter, mit einem Pfeil am Rand:
                                   ganz (Vorgabe, auch --umbruch allein),
                                   beim letzten Leerzeichen im letzten
                                   Viertel der Zeile (wort); aus: einmal nach
                                   80 Zeichen geteilt, nach 160 gekürzt
      --je-seite 1|2|4             Seiten je Blattseite: 2 nebeneinander im
                                   Querformat (Vorgabe), 1 im Hochformat, 4 zu
                                   2 x 2 im Querformat; wie SEITWERK_JE_SEITE
      --zeilen N, --spalten M      Zeilen und Spalten einer Seite, 8 bis 250
                                   und 40 bis 300; Vorgabe: 64 und 80; die
                                   Schrift füllt den Platz der Seite, nicht
                                   kleiner als 5 Punkt; wie SEITWERK_ZEILEN
                                   und SEITWERK_SPALTEN
      --ueberdruck betont|schlicht Überdruck (Zeichen, Rückschritt, Zeichen)
                                   fett und unterstrichen (Vorgabe) oder nur
                                   das letzte Zeichen; wie SEITWERK_UEBERDRUCK
      --ansi stile|roh             Farbsequenzen der Datei (ESC [ ... m, wie
                                   von git diff --color) als fett, kursiv,
                                   unterstrichen und Farbe (Vorgabe) oder als
                                   ihre Zeichen; wie SEITWERK_ANSI
      --farbe                      die Farben des Textes in einer PDF-Datei
                                   drucken (SEITWERK_FARBE=1); sonst schwarz
      --rahmen                     ein dünner Rahmen um den Text jeder Seite
                                   (SEITWERK_RAHMEN=1); nicht auf dem DeskJet
      --kopf nummer|datei          Seitenkopf "-- n --" (Vorgabe) oder Datei,
                                   Datum und "Seite p/q" der Datei
      --syntax auto|SPRACHE|aus    Quelltext hervorheben: Schlüsselwörter
                                   fett, Kommentare kursiv (Source-highlight);
                                   auto: die Sprache nach dem Dateinamen oder
                                   der ersten Zeile; Vorgabe: aus
      --config DATEI               die Einstellungen aus DATEI statt aus den
                                   Konfigurationsdateien (unten)
      --no-config                  keine Konfigurationsdatei lesen

Drucken ohne Menü:
  -p, --drucken          DATEI (oder die Standardeingabe) ganz drucken; mehrere
                         Dateien ("-" einmal) sind ein Auftrag, jede ab einer
                         neuen Seite
  -b, --blatt N          nur das Blatt drucken, dessen kleinste Seite N ist
      --seiten LISTE     nur die Blätter drucken, die eine der Seiten tragen,
                         etwa 9-24, 1-4,17 oder 30- (ganze Blätter, im Modus)
  -n, --kopien N         N Kopien, 1 bis 999, jede ganz für sich; nicht in
                         einem Modus mit zwei Durchgängen von Hand
      --durchgang 1|2    nur den ersten oder nur den zweiten Durchgang eines
                         Modus mit zwei Durchgängen drucken, jeden für sich
      --warten SEKUNDEN  ohne Terminal höchstens so lange auf einen Drucker
                         warten, der nicht bereit ist, dann mit dessen
                         Laufzeitfehler enden; 0 = gar nicht; Vorgabe: 60
  Zwischen zwei Durchgängen fragt seitwerk auf dem Terminal und wartet auf die
  Eingabetaste. Ohne Terminal wird ein solcher Auftrag nur mit --durchgang
  gedruckt, es sei denn, der Drucker druckt beidseitig (--duplex). Meldet der
  Drucker einen Fehler, wiederholt die Eingabetaste den Versuch, "q" gibt auf
  (Status 160). Eine angehaltene CUPS-Warteschlange, die Aufträge annimmt,
  nimmt ohne Terminal den Auftrag, wie bei lp. Nach dem Druck nennt eine Zeile
  auf der Standardfehlerausgabe Seiten, Blätter, Durchgänge, Drucker, Sprache
  und Profil.

  Beispiel, ein Listing mit Dateikopf und Zeilennummern:
    seitwerk -p --kopf datei --nummern src/*.c

  -h, --help             diese Hilfe
  -V, --version          die Version

Umgebung:
  SEITWERK_PRINTER  Drucker: leer oder "cups:" die CUPS-Standardwarteschlange,
                    "cups:NAME" oder ein bloßes Wort eine CUPS-Warteschlange,
                    ein Pfad unter /dev/ oder "device:PFAD" ein Druckergerät,
                    "pdf:PFAD" eine PDF-Datei (jeder Druck schreibt sie neu),
                    "file:PFAD" oder ein anderer Pfad eine Datei
  PRINTER, LPDEST   die CUPS-Warteschlange, wenn SEITWERK_PRINTER fehlt
  CUPS_SERVER       der CUPS-Server
  SEITWERK_PCL, SEITWERK_PAPIER, SEITWERK_ZEICHEN, SEITWERK_FORMAT,
  SEITWERK_STEUERZEICHEN (zeichen oder roh), SEITWERK_DUPLEX, SEITWERK_ABLAGE,
  SEITWERK_TABS, SEITWERK_KOPF, SEITWERK_NUMMERN=1, SEITWERK_UMBRUCH,
  SEITWERK_UEBERDRUCK, SEITWERK_ANSI, SEITWERK_SYNTAX, SEITWERK_FARBE=1,
  SEITWERK_JE_SEITE, SEITWERK_RAHMEN=1, SEITWERK_ZEILEN, SEITWERK_SPALTEN
                    wie die Optionen oben; eine Option geht vor
  TEMP              Verzeichnis der Seitendateien (sonst ein eigenes des Laufs)

Konfigurationsdateien:
  die des Benutzers, $XDG_CONFIG_HOME/seitwerk/seitwerk.conf (Vorgabe:
  ~/.config/seitwerk/seitwerk.conf), dann die des Systems, /etc/seitwerk.conf.
  Zeilen "NAME = Wert" mit den Namen der Variablen ohne SEITWERK_ (etwa
  "DUPLEX = ja"); "#" beginnt einen Kommentar. Eine Option geht vor der
  Variablen, die Variable vor der Datei des Benutzers, diese vor der des
  Systems. Gelesen wird nur eine eigene Datei, die sonst niemand ändern darf.

Exit-Status: 0 erfolgreich, 1 kein Terminal oder eines, das zu klein war
(Esc, q oder Strg+C verlassen es), 2 fehlerhafter Aufruf oder abgelehnter
Drucker oder Auftrag, 160 Abbruch am Drucker, sonst die Nummer des
Laufzeitfehlers.
)") + std::string(tr("Mehr in \"man seitwerk\" oder \"man -l ")) +
         std::string(manualPage) + "\".\n";
}

}  // namespace seitwerk
