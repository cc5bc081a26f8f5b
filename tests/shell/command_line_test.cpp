// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace seitwerk {
namespace {

// Sends word lists through parseCommandLine and checks which of its two results comes back: a
// CommandLine for a good call, a UsageError with a message for a bad one. parsed and refusal each
// unwrap one of the two and record a test failure on the other, and summary writes a CommandLine
// as one line of text that a table can state. Further tests apply a CommandLine to a JobRequest,
// and search the help text and the help file for the options and variables they have to name.
CommandLine parsed(const std::vector<std::string>& words) {
  std::vector<std::string> arguments{"seitwerk"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  auto result = parseCommandLine(arguments);
  if (auto* error = std::get_if<UsageError>(&result)) {
    // ADD_FAILURE records the failure and goes on, whereas FAIL would return without a value and
    // does not compile in a function that returns one. The empty line returned next lets the table
    // run to its last row.
    ADD_FAILURE() << "refused: " << error->message;
    return {};
  }
  return std::get<CommandLine>(result);
}

// The counterpart of parsed: here the message is what is wanted and an accepted call is the
// failure. The empty text returned then also misses whatever the caller searches for.
std::string refusal(const std::vector<std::string>& words) {
  std::vector<std::string> arguments{"seitwerk"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  auto result = parseCommandLine(arguments);
  if (auto* error = std::get_if<UsageError>(&result)) return error->message;
  ADD_FAILURE() << "accepted";
  return {};
}

// What a call chose, in one line, so that a table can say it.
std::string summary(const CommandLine& line) {
  std::string text;
  // The names stand in the order of the action's enumerators, because the cast below uses the
  // enumerator's value as the index. An enumerator added or moved needs the same change here, or
  // the index picks a wrong name or runs past the end.
  const char* actions[] = {"menu", "print", "help", "version"};
  text += actions[static_cast<int>(line.action)];
  // From here on a part is written when it was chosen and left out otherwise, so an expected text
  // also states that nothing else was set.
  if (line.file) text += " file=" + *line.file;
  for (const std::string& more : line.moreFiles) text += " +" + more;
  // The mode is a single character and is appended as such, so buch shows as mode=B; the numbers
  // below need to_string.
  if (line.printMode) text += std::string(" mode=") + *line.printMode;
  if (line.tabWidth) text += " tab=" + std::to_string(*line.tabWidth);
  if (line.marginTrim) text += " trim=" + std::to_string(*line.marginTrim);
  if (line.formFeed) text += " ff";
  if (line.sheet) text += " sheet=" + std::to_string(*line.sheet);
  if (line.pages) {
    text += " pages=";
    // A single page is a range with equal ends: "1-4,17" is written as 1..4;17..17; and the open
    // "30-" as 30..32767;.
    for (const PageList::Range& range : line.pages->ranges())
      text += std::to_string(range.first) + ".." + std::to_string(range.last) + ";";
  }
  if (line.copies) text += " copies=" + std::to_string(*line.copies);
  // When neither pass was singled out, nothing is written.
  if (line.passes == PassChoice::FirstOnly) text += " pass=1";
  if (line.passes == PassChoice::SecondOnly) text += " pass=2";
  if (line.waitSeconds) text += " wait=" + std::to_string(*line.waitSeconds);
  if (line.configFile) text += " config=" + *line.configFile;
  if (line.noConfig) text += " no-config";
  // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a test's text
  for (const auto& [name, value] : line.environment) text += " " + name + "=" + value;
  return text;
}

// Each row is parsed, summed up and compared as a whole, so a setting that slips in unasked fails
// the row just as a missing one does.
TEST(CommandLine, GoodCalls) {
  struct Case {
    std::vector<std::string> words;
    std::string chosen;
  };
  // "-pm2" is -p and -m with its value attached. -b prints even without -p. --umbruch takes the
  // next word if it is one of its own: before wort it becomes wort, before a.c it becomes ganz and
  // a.c stays the file. BUCH is folded to the letter B, but values kept as variables stay as
  // typed, as in SEITWERK_DUPLEX=JA. Those variables appear sorted by name, whatever their order
  // in the call.
  const Case cases[] = {
      {{}, "menu"},
      {{"bericht.txt"}, "menu file=bericht.txt"},
      {{"-"}, "menu file=-"},
      {{"--", "-p"}, "menu file=-p"},
      {{"-p", "-m", "4", "-t", "12", "-r", "0", "-f", "a.txt"}, "print file=a.txt mode=4 tab=12 trim=0 ff"},
      {{"--drucken", "--modus=buch", "--tab=3", "--rand=9", "--formfeed"}, "print mode=B tab=3 trim=9 ff"},
      {{"a.txt", "-p", "-m", "BUCH"}, "print file=a.txt mode=B"},  // options after DATEI
      {{"-p", "--modus=Heft", "--durchgang", "1", "a.txt"}, "print file=a.txt mode=H pass=1"},
      {{"-pm2"}, "print mode=2"},
      {{"-b", "5", "x"}, "print file=x sheet=5"},
      {{"-p", "a.c", "-", "b.c"}, "print file=a.c +- +b.c"},
      {{"a.c", "b.c", "-b", "3"}, "print file=a.c +b.c sheet=3"},
      {{"--blatt", "32767", "x"}, "print file=x sheet=32767"},
      {{"-p", "-m", "4", "--durchgang", "1", "x"}, "print file=x mode=4 pass=1"},
      {{"-b1", "-mbuch", "--durchgang=2", "x"}, "print file=x mode=B sheet=1 pass=2"},
      {{"-p", "--warten", "0", "x"}, "print file=x wait=0"},
      {{"-b", "1", "--warten=86400", "x"}, "print file=x sheet=1 wait=86400"},
      {{"-p", "--seiten", "1-4,17", "x"}, "print file=x pages=1..4;17..17;"},
      {{"-p", "-n", "999", "--seiten", "9-16", "x"}, "print file=x pages=9..16; copies=999"},
      {{"--kopien=1", "-b", "3", "x"}, "print file=x sheet=3 copies=1"},
      {{"-p", "--seiten=30-", "-m", "4", "--durchgang", "2"}, "print mode=4 pages=30..32767; pass=2"},
      {{"-d", "cups:Q", "--pcl", "Laser", "--papier", "letter", "--zeichen", "utf-8", "--format", "pdf"},
       "menu SEITWERK_FORMAT=pdf SEITWERK_PAPIER=letter SEITWERK_PCL=Laser SEITWERK_PRINTER=cups:Q "
       "SEITWERK_ZEICHEN=utf-8"},
      {{"--drucker", ""}, "menu SEITWERK_PRINTER="},
      {{"--zeichen=cp850"}, "menu SEITWERK_ZEICHEN=cp850"},
      {{"-p", "--steuerzeichen"}, "print SEITWERK_STEUERZEICHEN=roh"},
      {{"-p", "-m", "4", "--duplex", "JA", "--ablage", "unten", "x"},
       "print file=x mode=4 SEITWERK_ABLAGE=unten SEITWERK_DUPLEX=JA"},
      {{"-p", "-m", "4", "--duplex", "nein", "--durchgang", "1", "x"},
       "print file=x mode=4 pass=1 SEITWERK_DUPLEX=nein"},
      {{"-p", "--tabs", "FEST", "--kopf", "datei", "--nummern", "--umbruch", "a.c"},
       "print file=a.c SEITWERK_KOPF=datei SEITWERK_NUMMERN=1 SEITWERK_TABS=FEST SEITWERK_UMBRUCH=ganz"},
      {{"--tab", "4", "--tabs=stopp"}, "menu tab=4 SEITWERK_TABS=stopp"},
      // The word of --umbruch may follow it; a file of another name is the file.
      {{"-p", "--umbruch", "wort", "a.c"}, "print file=a.c SEITWERK_UMBRUCH=wort"},
      {{"-p", "--wrap=OFF", "a.c"}, "print file=a.c SEITWERK_UMBRUCH=OFF"},
      {{"-p", "a.c", "--umbruch", "aus"}, "print file=a.c SEITWERK_UMBRUCH=aus"},
      {{"-h", "--bogus"}, "help"},
      {{"--version"}, "version"},
      {{"--mod", "4"}, "menu mode=4"},  // an unambiguous beginning of a long option
      {{"-p", "--config", "eigene.conf", "x"}, "print file=x config=eigene.conf"},
      {{"--no-config"}, "menu no-config"},
  };
  // The words are joined just for the failure message, to show which call went wrong.
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += " " + w;
    EXPECT_EQ(summary(parsed(c.words)), c.chosen) << words;
  }
}

// A message quotes at most the first 60 characters of a word, cut at a character's end.
TEST(CommandLine, ALongWordIsQuotedCut) {
  // The word starts with a character of two bytes, so that counting bytes and counting characters
  // give different cuts.
  const std::string huge = "\xC3\xA4" + std::string(128 * 1024, 'x');
  // One ä and 59 x make 60 characters in 61 bytes; the ellipsis follows inside the quotation
  // marks. A cut after 60 bytes would leave one x fewer.
  const std::string quote = "\"\xC3\xA4" + std::string(59, 'x') + "…\"";
  // The long word comes as a value, as an unknown option and as a second file. substr(2) drops the
  // two bytes of the ä, so the option consists of "--" and x alone.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"-t", huge}, {"--" + huge.substr(2)}, {"a", huge}}) {
    const std::string message = refusal(words);
    // The limit is in bytes and covers the whole message, far below the 128 KiB that went in.
    EXPECT_LT(message.size(), 300u) << message.substr(0, 100);
    // The call of one word is the option: its two dashes count towards the 60 characters, which
    // leaves 58 x.
    EXPECT_NE(message.find(words.size() == 1 ? "\"--" + std::string(58, 'x') + "…\"" : quote), std::string::npos)
        << message.substr(0, 200);
  }
  // The limit itself: exactly 60 characters are quoted without an ellipsis. The 60 digits are also
  // far too large for any integer type and still have to come back as a refused value.
  EXPECT_NE(refusal({"-t", std::string(60, '9')}).find("\"" + std::string(60, '9') + "\""), std::string::npos)
      << "60 characters stay whole";
}

// A row names just the part of the message that tells its error from the others; the start and the
// pointer to --help are the same for all rows and are checked in the loop.
TEST(CommandLine, BadCallsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> words;
    std::string says;
  };
  // A shortened option is resolved before its value is looked at: --druc=ja fits --drucker and
  // --drucken and is ambiguous, while --formf=ja fits --formfeed alone and is refused for its
  // value under the full name. In a bundle the bad letter is named, so -pq reports -q. Numbers are
  // refused with a sign, a blank or a letter around them, just outside their limits (2 and 13 for
  // --tab), and when they overflow: twenty nines exceed 64 bits. Other rows hold options that are
  // good alone but not together or not without -p.
  const Case cases[] = {
      {{"--bogus"}, "unbekannte Option \"--bogus\""},
      {{"-x"}, "unbekannte Option \"-x\""},
      {{"--bogus=1"}, "unbekannte Option \"--bogus\""},
      {{"-pq"}, "unbekannte Option \"-q\""},
      {{"--duplex", "vielleicht"}, "ungültiger Wert \"vielleicht\" für --duplex (erlaubt: auto, ja, nein)"},
      {{"--ablage", "links"}, "ungültiger Wert \"links\" für --ablage (erlaubt: auto, oben, unten)"},
      {{"--umbruch=halb"}, "ungültiger Wert \"halb\" für --umbruch (erlaubt: ganz, wort, aus)"},
      {{"--wrap=half"}, "ungültiger Wert \"half\" für --wrap (erlaubt: ganz, wort, aus)"},
      {{"-p", "-m", "4", "--duplex", "ja", "--durchgang", "2", "x"}, "--durchgang druckt einen Durchgang von Hand"},
      {{"--d", "x"}, "die Option \"--d\" ist mehrdeutig (--drucker, --drucken, --durchgang, --duplex)"},
      {{"--drucken=ja", "x"}, "die Option \"--drucken\" nimmt keinen Wert"},
      {{"--druc=ja", "x"}, "die Option \"--druc\" ist mehrdeutig (--drucker, --drucken)"},
      {{"--form=ja"}, "die Option \"--form\" ist mehrdeutig (--formfeed, --format)"},
      {{"--formf=ja"}, "die Option \"--formfeed\" nimmt keinen Wert"},
      {{"-f=1"}, "die Option \"-f\" nimmt keinen Wert"},
      {{"-pf=1", "x"}, "die Option \"-f\" nimmt keinen Wert"},
      {{"--help=1"}, "die Option \"--help\" nimmt keinen Wert"},
      {{"--config", "a.conf", "--no-config"}, "--config und --no-config schließen einander aus"},
      {{"--config="}, "der Name der Konfigurationsdatei ist leer"},
      {{"--no-config=1"}, "die Option \"--no-config\" nimmt keinen Wert"},
      {{"-m"}, "die Option \"-m\" verlangt einen Wert"},
      {{"--tab"}, "die Option \"--tab\" verlangt einen Wert"},
      {{"-m", "3"}, "ungültiger Wert \"3\" für -m/--modus (erlaubt: 2, 4, buch, heft)"},
      {{"-t", "2"}, "ungültiger Wert \"2\" für -t/--tab (erlaubt: 3 bis 12)"},
      {{"-t", "13"}, "ungültiger Wert \"13\""},
      {{"-t", "8x"}, "ungültiger Wert \"8x\""},
      {{"-t", " 8"}, "ungültiger Wert \" 8\""},
      {{"-t", "+8"}, "ungültiger Wert \"+8\""},
      {{"-r", "10"}, "ungültiger Wert \"10\" für -r/--rand (erlaubt: 0 bis 9)"},
      {{"-r", "-1"}, "ungültiger Wert \"-1\""},
      {{"-b", "0", "x"}, "ungültiger Wert \"0\" für -b/--blatt"},
      {{"-b", "32768", "x"}, "ungültiger Wert \"32768\""},
      {{"-b", "99999999999999999999", "x"}, "ungültiger Wert"},
      {{"-p", "-m4", "--durchgang", "3"}, "ungültiger Wert \"3\" für --durchgang (erlaubt: 1, 2)"},
      {{"--pcl", "inkjet"}, "ungültiger Wert \"inkjet\" für --pcl (erlaubt: auto, deskjet, laser)"},
      {{"--papier", "a3"}, "(erlaubt: a4, letter)"},
      {{"--zeichen", "utf8"}, "(erlaubt: auto, utf-8, latin1, latin9, cp1252, cp850, cp437)"},
      {{"--format", "ps"}, "(erlaubt: pcl, pdf, auto)"},
      {{"--tabs", "weich"}, "ungültiger Wert \"weich\" für --tabs (erlaubt: stopp, fest)"},
      {{"--kopf", "name"}, "(erlaubt: nummer, datei)"},
      {{"--nummern=1"}, "die Option \"--nummern\" nimmt keinen Wert"},
      {{"a", "b"}, "mehrere Dateien werden nur ohne Menü gedruckt: bitte -p angeben (gegeben: \"a\", \"b\")"},
      {{"-p", "-", "a", "-"}, "\"-\" (die Standardeingabe) steht nur einmal"},
      {{"-p", "a", ""}, "der Dateiname ist leer"},
      {{""}, "der Dateiname ist leer"},
      {{"-m", "4", "--durchgang", "1", "x"}, "--durchgang gilt nur beim Drucken"},
      {{"-p", "--durchgang", "1", "x"}, "--durchgang verlangt einen Modus mit zwei Durchgängen"},
      {{"-p", "--warten", "-1", "x"}, "ungültiger Wert \"-1\" für --warten (erlaubt: 0 bis 86400)"},
      {{"-p", "--warten", "86401", "x"}, "ungültiger Wert \"86401\""},
      {{"--warten", "5", "x"}, "--warten gilt nur beim Drucken ohne Menü (-p oder -b)"},
      {{"-p", "--seiten", "4-2", "x"}, "ungültiger Wert \"4-2\" für --seiten (erlaubt: Seiten und Bereiche"},
      {{"-p", "--seiten", "", "x"}, "ungültiger Wert \"\" für --seiten"},
      {{"--seiten", "3", "x"}, "--seiten gilt nur beim Drucken ohne Menü"},
      {{"-b", "3", "--seiten", "3", "x"}, "--seiten und -b/--blatt schließen einander aus"},
      {{"-p", "-n", "0", "x"}, "ungültiger Wert \"0\" für -n/--kopien (erlaubt: 1 bis 999)"},
      {{"-p", "--kopien", "1000", "x"}, "ungültiger Wert \"1000\" für -n/--kopien"},
      {{"-n", "2", "x"}, "-n/--kopien gilt nur beim Drucken ohne Menü"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += " " + w;
    const std::string message = refusal(c.words);
    // The prefix is tested at position 0, so a message with anything before the program's name
    // fails.
    EXPECT_EQ(message.rfind("seitwerk: ", 0), 0u) << words << ": " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << words << ": " << message;
    EXPECT_NE(message.find("seitwerk --help"), std::string::npos) << words;
  }
}

// Odd words, alone and in pairs, in either order: each call gives a command line or a
// message, never a crash, and a message always names the program.
TEST(CommandLine, OddWordsGiveAnAnswer) {
  // The words are broken on purpose: lone dashes, a name that is empty before "=", a byte that is
  // not valid UTF-8, options whose value is missing. With 21 words the loops make 441 pairs, in
  // which the second word may also be swallowed as the value of the first.
  const std::vector<std::string> odd = {
      "",    "-",    "--",          "--=", "-=",         "---", "-\xff",    "--modus=", "-m=", "--blatt=-1", "-b",
      "-mm", "-ppp", "--durchgang", "-d",  "--drucker=", "-V",  "--help=1", "x",        "-:",  "-?"};
  for (const std::string& first : odd) {
    for (const std::string& second : odd) {
      const auto result = parseCommandLine({"seitwerk", first, second});
      // Either result is fine here; a refusal is checked for its beginning, and an accepted call
      // passes as it is.
      if (const auto* error = std::get_if<UsageError>(&result)) {
        EXPECT_EQ(error->message.rfind("seitwerk: ", 0), 0u) << first << " " << second;
      }
    }
  }
  // The list is quite empty, without even a program name, so the parser must not rely on a first
  // element. It counts as a good call.
  EXPECT_TRUE(std::holds_alternative<CommandLine>(parseCommandLine({})));
}

// Guards against parser state that outlives a call, as the global variables of getopt would. If
// something stayed behind, mode=4 or the file x would turn up in the second summary.
TEST(CommandLine, EachCallIsReadAfresh) {
  EXPECT_EQ(summary(parsed({"-p", "-m", "4", "x"})), "print file=x mode=4");
  EXPECT_EQ(summary(parsed({"y"})), "menu file=y");
}

// The second argument of applyCommandLine says whether a pipe stands on standard input. The test
// applies several calls to the same job to show what a later call overwrites and what it leaves
// alone.
TEST(CommandLine, SettingsGoIntoTheJobOverItsDefaults) {
  JobRequest settings;
  // The default is read from a new job rather than written out, so the check holds for whatever
  // name a job starts with.
  const std::string unchosen = settings.FileName;
  applyCommandLine(parsed({}), false, settings);
  EXPECT_EQ(settings.FileName, unchosen) << "no file and no pipe: nothing chosen";
  EXPECT_EQ(settings.TabWidth, 8);

  // The same words as above; the pipe alone makes the difference.
  applyCommandLine(parsed({}), true, settings);
  EXPECT_EQ(settings.FileName, "") << "a pipe on standard input is the source";

  JobRequest other;
  // A file named in the call wins over the pipe, although the flag is true.
  applyCommandLine(parsed({"-m", "buch", "-t", "4", "-r", "2", "-f", "a b.txt"}), true, other);
  EXPECT_EQ(other.FileName, "a b.txt");
  EXPECT_TRUE(other.FurtherFiles.empty());
  // "-" is turned into the empty name, which stands for standard input, and replaces the "a b.txt"
  // of the call before.
  applyCommandLine(parsed({"-p", "-", "b.c", "c.c"}), true, other);
  EXPECT_EQ(other.FileName, "");
  EXPECT_EQ(other.FurtherFiles, (std::vector<std::string>{"b.c", "c.c"}));
  // The further files are replaced and not appended to: b.c and c.c are gone, and the one entry
  // left is the "-" as an empty name.
  applyCommandLine(parsed({"-p", "a.c", "-"}), true, other);
  EXPECT_EQ(other.FileName, "a.c");
  EXPECT_EQ(other.FurtherFiles, (std::vector<std::string>{""})) << "the standard input";
  // The two calls before this gave no mode, tab, margin or form feed, so the values of the first
  // call are still there: an option that is not given leaves its setting as it was.
  EXPECT_EQ(other.PrintMode, print_mode::Booklet);
  EXPECT_EQ(other.TabWidth, 4);
  EXPECT_EQ(other.MarginTrim, 2);
  EXPECT_TRUE(other.FormFeed);

  JobRequest dash;
  // "-" means standard input even when no pipe was found there.
  applyCommandLine(parsed({"-"}), false, dash);
  EXPECT_EQ(dash.FileName, "");
}

// Fails when an option or variable in the list is missing from the help, and when a line gets too
// wide. An option added to the program has to be added to this list by hand.
TEST(CommandLine, HelpNamesEveryOptionAndVariable) {
  const std::string help = helpText("/usr/share/man/man1/seitwerk.1");
  // The short options are searched with their comma, because "-m" alone would already be found
  // inside "--modus".
  for (const char* word : {"--modus",
                           "-m,",
                           "--tab",
                           "-t,",
                           "--rand",
                           "-r,",
                           "--formfeed",
                           "-f,",
                           "--drucker",
                           "-d,",
                           "--pcl",
                           "--papier",
                           "--zeichen",
                           "--format",
                           "--drucken",
                           "-p,",
                           "--blatt",
                           "-b,",
                           "--durchgang",
                           "--warten",
                           "--seiten",
                           "--help",
                           "-h,",
                           "--version",
                           "-V,",
                           "SEITWERK_PRINTER",
                           "PRINTER",
                           "LPDEST",
                           "CUPS_SERVER",
                           "SEITWERK_PCL",
                           "SEITWERK_PAPIER",
                           "SEITWERK_ZEICHEN",
                           "SEITWERK_FORMAT",
                           "--duplex",
                           "SEITWERK_DUPLEX",
                           "--ablage",
                           "SEITWERK_ABLAGE",
                           "TEMP",
                           "160",
                           "cups:NAME",
                           "device:PFAD",
                           "pdf:PFAD",
                           "file:PFAD",
                           "--steuerzeichen",
                           "SEITWERK_STEUERZEICHEN",
                           "--tabs",
                           "--nummern",
                           "--umbruch",
                           "--kopf",
                           "SEITWERK_TABS",
                           "SEITWERK_NUMMERN",
                           "SEITWERK_UMBRUCH",
                           "SEITWERK_KOPF",
                           "--syntax auto|SPRACHE|aus",
                           "SEITWERK_SYNTAX",
                           "seitwerk -p --kopf datei --nummern src/*.c",
                           "--config DATEI",
                           "--no-config",
                           "~/.config/seitwerk/seitwerk.conf",
                           "/etc/seitwerk.conf"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // Walks the text line by line; end is the position of the newline, which is not part of the
  // line.
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    const std::string line = help.substr(start, end - start);
    std::size_t cells = 0;
    // Counts characters instead of bytes: in UTF-8 every byte after a character's first has the
    // form 10xxxxxx and is skipped. "ü" is C3 BC and adds one, not two.
    for (unsigned char c : line) cells += (c & 0xC0) != 0x80;
    // 79 keeps a line within a terminal of 80 columns with one to spare.
    EXPECT_LE(cells, 79u) << line;
    start = end + 1;
  }
  EXPECT_EQ(versionText(), "seitwerk 2.0\n");
}

}  // namespace
}  // namespace seitwerk

namespace seitwerk {
namespace {

// The help file is held to the same kind of list as the help text, and its description of the two
// booklet modes is checked on top.
TEST(HelpFileOnTheCall, NamesEveryOptionAndHowTheBookletIsMade) {
  // The path is built from the source directory that the build passes in, so the test does not
  // depend on where it is started. Binary mode keeps the bytes as they are for the conversion.
  std::ifstream in(std::string(SEITWERK_SOURCE_DIR) + "/data/seitwerk.doc", std::ios::binary);
  std::ostringstream bytes;
  // If the file cannot be opened, nothing is copied, the text stays empty and the searches below
  // fail.
  bytes << in.rdbuf();
  // The file is in code page 437, where ä is the single byte 84; the words below are UTF-8, where
  // it is C3 A4. Without the conversion "rechten Hälften" would not be found.
  const std::string help = cp437ToUtf8(bytes.str());
  for (const char* word : {"--modus",
                           "--tab",
                           "--rand",
                           "--syntax",
                           "--formfeed",
                           "--drucker",
                           "--pcl",
                           "--papier",
                           "--zeichen",
                           "--format",
                           "--steuerzeichen",
                           "--drucken",
                           "--blatt",
                           "--seiten",
                           "--kopien",
                           "--durchgang",
                           "--warten",
                           "--help",
                           "--version",
                           "PRINTER",
                           "LPDEST",
                           "k und h+k",
                           "Mitte durchschneiden",
                           "rechten Hälften unter die linken",
                           "--duplex",
                           "SEITWERK_DUPLEX",
                           "--ablage",
                           "SEITWERK_ABLAGE",
                           "an der kurzen Kante",
                           "eigenen Verzeichnis des Laufs",
                           "--tabs",
                           "--nummern",
                           "--umbruch",
                           "--kopf",
                           "seitwerk -p --kopf datei --nummern src/*.c",
                           "--config DATEI",
                           "--no-config",
                           "~/.config/seitwerk/seitwerk.conf",
                           "/etc/seitwerk.conf"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // The formula gives the two pages side by side on sheet side j of n pages: with n = 8, j = 1
  // gives 8 and 1, the outermost pair the last phrase speaks of, and j = 2 gives 6 and 3.
  for (const char* word :
       {"Heftmodus", "n-2j+2 und 2j-1", "einmal in der Mitte gefaltet", "mit den Seiten n und 1 kommt nach außen"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // The two blanks on either side pick the heading and not a mention of the word in running text.
  const std::size_t booklet = help.find("  Buchmodus  ");
  const std::size_t folded = help.find("  Heftmodus  ");
  // The order matters, as the difference is used as a length below. A missing Buchmodus heading
  // gives npos, the largest value, and fails here too.
  ASSERT_LT(booklet, folded);
  // The stem "falt" covers faltet as well as gefaltet, and the search ends where the part on the
  // Heftmodus begins.
  EXPECT_EQ(help.substr(booklet, folded - booklet).find("falt"), std::string::npos)
      << "the booklet's sheets are cut, not folded";
}

}  // namespace
}  // namespace seitwerk
